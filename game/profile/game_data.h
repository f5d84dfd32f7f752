#pragma once
// The selected weapon's four upgrade levels, carried from the weapon screen into the mission, and the
// flag that tells enemies a mission result has been decided.
#include <string>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"
#include "game/common/singleton.h"

namespace game {

class game_data : public engine::Component, public Singleton<game_data> {
 public:
  int ist_clip_size = 1;
  int ist_damage = 1;
  int zoom = 1;
  int ist_stability = 1;

  static inline bool is_game_end = false;

  int get_ist_weapon_no();
  void set_ist_weapon_no(int weapon_number);
  int get_ist_clipsize() { return stat("_clipsize"); }
  int get_ist_damage() { return stat("_damage"); }
  int get_ist_zoom() { return stat("_zoom"); }
  int get_ist_stability() { return stat("_stability"); }
  void setvalues();

  // "weapon_" + number + suffix, the key every upgrade row writes.
  static std::string stat_key(int weapon_number, const char* suffix);

  static void describe(engine::TypeInfo<game_data>& t);
  static void reset_statics();

 private:
  int stat(const char* suffix);
};

}  // namespace game
