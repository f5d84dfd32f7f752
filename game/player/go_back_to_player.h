#pragma once
// The golden shot's ride-along camera on its way home: once the bullet lets it go it keeps the bullet
// in view while it lasts, flies to the player and, arriving, ends the golden shot and removes itself.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class goBack_to_player : public engine::Component {
 public:
  static constexpr float kArrivalRadius = 5;

  bool start_going_back = false;
  float speed = 300;
  engine::ObjectRef target_obj;
  engine::ObjectRef player_trans;  // the object tagged "Player"

  void start();
  void update();
  void start_backing(engine::ObjectRef target);

  static void describe(engine::TypeInfo<goBack_to_player>& t);

 private:
  void arrive();
};

}  // namespace game
