#pragma once
// The level descriptor on the root of each environment template (tagged "env"): where the player
// starts, where the first enemies and each wave's cursor stand, which enemies come first, and whether
// the gunship hovers.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/data/type_registry.h"

namespace game {

class array_start_pos : public engine::Component {
 public:
  std::vector<engine::ObjectRef> array_enemy_pos;
  std::vector<int> level_elements;
  engine::ObjectRef player_start_pos;
  bool is_static = false;
  bool should_not_fog = false;
  engine::ObjectRef cameraPath;
  engine::ObjectRef gizmoToFollow;

  // Moves the player to the start point as soon as the environment exists.
  void awake();

  static void describe(engine::TypeInfo<array_start_pos>& t);
};

}  // namespace game
