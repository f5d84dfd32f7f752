#pragma once
// The settings of one waypoint of the gunship's circuit or of the assault route: how fast to fly to it
// and what arriving there does.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class speed_giver : public engine::Component {
 public:
  float speed = 5;
  bool interjection_point = false;
  bool can_alert = false;       // arriving alarms every soldier
  bool can_fail_level = false;  // arriving loses the mission
  float xTemp = 0;              // aim yaw to face at this cover point (assault route)
  bool duck_point = false;      // the gunship's gunner ducks while flying to this point

  static void describe(engine::TypeInfo<speed_giver>& t) {
    t.field("speed", &speed_giver::speed)
        .field("interjection_point", &speed_giver::interjection_point)
        .field("can_alert", &speed_giver::can_alert)
        .field("can_fail_level", &speed_giver::can_fail_level)
        .field("xTemp", &speed_giver::xTemp)
        .field("duck_point", &speed_giver::duck_point);
  }
};

}  // namespace game
