#pragma once
// Ducking behind cover on the assault route: each press of the duck button moves the soldier once,
// down to the ducked position or back up to the standing one. On the gunship only the gunner's view
// moves (`view`, between the markers' places in the gunship), since the gunship itself flies on.
// Once all the way down the player is in cover: enemy fire no longer reaches him (the player's health
// asks `in_cover`), and he comes back up to shoot.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class DuckManager : public engine::Component {
 public:
  static constexpr float kArrivalDistance = 0.1f;

  engine::ObjectRef up;    // standing position
  engine::ObjectRef down;  // ducked position
  engine::ObjectRef view;  // when set, this object ducks in its parent's space instead of the player
  float speed = 5;
  engine::vec3 upPosition{0};
  engine::vec3 downPosition{0};
  bool isDucking = false;
  bool canUpdateRun = false;

  void start() { UpdateDuckPositions(); }
  void update();
  void DuckBehavior() { canUpdateRun = true; }
  void UpdateDuckPositions();
  // Down behind the cover and not on the way up or down.
  bool in_cover() const { return isDucking && !canUpdateRun; }

  static void describe(engine::TypeInfo<DuckManager>& t);
};

}  // namespace game
