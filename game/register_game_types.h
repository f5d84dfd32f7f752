#pragma once
// The game's component types, one registration function per subsystem folder; the program and the
// tests call register_game_types once at start-up.
#include "engine/data/type_registry.h"

namespace game {

void register_profile_types(engine::Registry& registry);
void register_mission_types(engine::Registry& registry);
void register_hud_types(engine::Registry& registry);
void register_player_types(engine::Registry& registry);
void register_enemies_types(engine::Registry& registry);
void register_menus_types(engine::Registry& registry);
void register_localisation_types(engine::Registry& registry);
void register_audio_types(engine::Registry& registry);
void register_ads_types(engine::Registry& registry);
void register_devtools_types(engine::Registry& registry);

void register_game_types(engine::Registry& registry);

}  // namespace game
