#pragma once
// Plain position lists found by tag: spawn and end points of vehicles (one list per container) and
// per-spawn-index wandering routes for soldiers.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/data/type_registry.h"

namespace game {

class class_of_trans : public engine::Component {
 public:
  std::vector<engine::ObjectRef> trasn;
  static void describe(engine::TypeInfo<class_of_trans>& t) { t.field("trasn", &class_of_trans::trasn); }
};

// One entry of a route table: the same shape as class_of_trans, as nested data.
struct trans_list {
  std::vector<engine::ObjectRef> trasn;
  static void describe(engine::StructInfo<trans_list>& s) { s.field("trasn", &trans_list::trasn); }
};

class array_class_of_trans : public engine::Component {
 public:
  std::vector<trans_list> class_of_trans_array;
  static void describe(engine::TypeInfo<array_class_of_trans>& t) {
    t.field("class_of_trans_array", &array_class_of_trans::class_of_trans_array);
  }
};

}  // namespace game
