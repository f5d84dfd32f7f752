/*
 * Adds Language_Changer and the nine word tables to the engine's registry, each under a string
 * that equals its class name, so renaming a class means deciding whether its registered string
 * changes too.
 */
#include "game/localisation/language_changer.h"
#include "game/localisation/language_tables.h"
#include "game/register_game_types.h"

namespace game {

void register_localisation_types(engine::Registry& registry) {
  registry.add<Language_Changer>("Language_Changer");
  registry.add<English>("English");
  registry.add<Chinese>("Chinese");
  registry.add<Turkey>("Turkey");
  registry.add<Russia>("Russia");
  registry.add<Arabic>("Arabic");
  registry.add<Spanish>("Spanish");
  registry.add<Vietniem>("Vietniem");
  registry.add<Indonesia>("Indonesia");
  registry.add<Japanese>("Japanese");
}

}  // namespace game
