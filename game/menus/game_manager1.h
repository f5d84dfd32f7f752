#pragma once
// Settings shared with the mission scene; no behaviour of its own.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class GameManager1 : public engine::Component {
 public:
  static inline float music_volume = 0;
  static inline float sound_volume = 0;
  static inline float sensitivity_value = 0;
  static inline bool revive_ads = false;
  static inline bool make_weapon_selection = false;

  static void describe(engine::TypeInfo<GameManager1>&) {}
  static void reset_statics();
};

}  // namespace game
