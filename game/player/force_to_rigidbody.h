#pragma once
// A piece of debris: pushed to its right every frame, it settles and freezes a few seconds later.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class force_to_rigidbody : public engine::Component {
 public:
  static constexpr float kPush = -7;
  static constexpr float kFreezeAfter = 2.5f;
  static constexpr float kFreezeDelay = 1.5f;

  float force = 5;

  void start();
  void update();
  void make_kinematics();

  static void describe(engine::TypeInfo<force_to_rigidbody>& t);

 private:
  void push();
  engine::Routine freeze();
};

}  // namespace game
