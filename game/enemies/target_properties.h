#pragma once
// What a firing point is: a blocker to crouch behind, or a pillar to step out from.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class target_properties : public engine::Component {
 public:
  bool is_blocker = false;
  bool is_pillar = false;
  engine::ObjectRef pillar_new_destination;  // the step-out spot of a pillar

  engine::ObjectRef get_pillar_new_destination() const { return pillar_new_destination; }

  static void describe(engine::TypeInfo<target_properties>& t) {
    t.field("is_blocker", &target_properties::is_blocker)
        .field("is_pillar", &target_properties::is_pillar)
        .field("pillar_new_destination", &target_properties::pillar_new_destination);
  }
};

}  // namespace game
