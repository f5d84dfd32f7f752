#pragma once
// How the game plugs into the program: its types, its first scene, its flags and its summary.
#include "engine/app/app.h"

namespace game {

engine::GameHooks make_game_hooks();

}  // namespace game
