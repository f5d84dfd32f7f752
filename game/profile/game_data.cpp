/*
 * Reads the selected weapon's upgrade levels from the profile. Each getter goes through stat,
 * which looks up the selected weapon number and builds that weapon's key from it. setvalues copies
 * the four levels into the fields, so after set_ist_weapon_no the fields describe the earlier
 * weapon until setvalues runs again.
 */
#include "game/profile/game_data.h"

#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/names.h"
#include "game/common/pref_defaults.h"

namespace game {

int game_data::get_ist_weapon_no() {
  engine::PrefStore& prefs = world().prefs();
  // Stores weapon 0 as the selection on a new profile, so even this getter can write.
  set_int_if_missing(prefs, names::key::weapon_sel_1, 0);
  return prefs.get_int(names::key::weapon_sel_1);
}

void game_data::set_ist_weapon_no(int weapon_number) {
  world().prefs().set_int(names::key::weapon_sel_1, weapon_number);
}

std::string game_data::stat_key(int weapon_number, const char* suffix) {
  // Weapon 3 with "_damage" gives "weapon_3_damage".
  return "weapon_" + std::to_string(weapon_number) + suffix;
}

int game_data::stat(const char* suffix) {
  // A level that was never stored reads as 1, the same as the fields' initial value.
  return world().prefs().get_int(stat_key(get_ist_weapon_no(), suffix), 1);
}

void game_data::setvalues() {
  ist_clip_size = get_ist_clipsize();
  ist_damage = get_ist_damage();
  zoom = get_ist_zoom();
  ist_stability = get_ist_stability();
}

void game_data::reset_statics() {
  is_game_end = false;
  // This function hides the base's version, so the singleton's own statics have to be reset
  // explicitly.
  Singleton<game_data>::reset_statics();
}

void game_data::describe(engine::TypeInfo<game_data>& t) {
  t.field("ist_clip_size", &game_data::ist_clip_size)
      .field("ist_damage", &game_data::ist_damage)
      .field("zoom", &game_data::zoom)
      .field("ist_stability", &game_data::ist_stability)
      .operation("get_ist_weapon_no", &game_data::get_ist_weapon_no)
      .operation("set_ist_weapon_no", &game_data::set_ist_weapon_no)
      .operation("get_ist_clipsize", &game_data::get_ist_clipsize)
      .operation("get_ist_damage", &game_data::get_ist_damage)
      .operation("get_ist_zoom", &game_data::get_ist_zoom)
      .operation("get_ist_stability", &game_data::get_ist_stability)
      .operation("setvalues", &game_data::setvalues);
}

}  // namespace game
