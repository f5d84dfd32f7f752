#pragma once
// The mini-map camera: stays at its own height straight above the player, looking down, turned with
// the player's heading.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class Mini_map_follow : public engine::Component {
 public:
  engine::ObjectRef player;  // empty: the object tagged "Player"

  void start();
  void late_update();

  static void describe(engine::TypeInfo<Mini_map_follow>& t);
};

}  // namespace game
