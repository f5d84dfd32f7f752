#pragma once
// The assault player's run from cover point to cover point: each "move_to_next_point" lowers the gun
// and runs the soldier along the environment's camera path to the next point of the route, where the
// gun comes up again and the aim faces the point's own direction.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_ref.h"
#include "engine/data/type_registry.h"

namespace game {

class Gun;
class MouseLook;

class Player_move_assult : public engine::Component {
 public:
  static constexpr float kArrivalDistance = 1;
  static constexpr float kGunReadyDistance = 10;  // the gun is usable again for the last stretch
  static constexpr float kTurnRate = 5;

  bool notTesting = true;
  std::vector<engine::ObjectRef> move_points;  // entry 0 is the container itself
  int current_point = 0;
  bool start_moving = false;
  engine::ComponentRef<Gun> gun;
  engine::ComponentRef<MouseLook> mouse_look_script;
  engine::ObjectRef cameraPath;
  engine::ObjectRef gizmoToFollow;

  void start();
  void update();
  void move_to_next_point();

  static void describe(engine::TypeInfo<Player_move_assult>& t);

 private:
  void arrive();
};

}  // namespace game
