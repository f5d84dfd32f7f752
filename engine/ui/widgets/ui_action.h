#pragma once
// A widget's action as data: a named message to a target object, with an optional argument.
//   {"target": {"ref": "hud"}, "call": "mission_btn_pressed", "int": 1}
// One of "int", "float", "string" or "bool" may give the argument; none means no argument.
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/value.h"
#include "engine/data/field_codec.h"

namespace engine {

class Component;

struct ButtonAction {
  ObjectRef target;
  std::string call;
  Value argument;
};

// Sends every action's message to its target. `override_arg`, when given, replaces each action's own
// argument (a slider passes its value). A target that is gone logs one line naming the widget.
void run_actions(const Component& widget, const std::vector<ButtonAction>& actions,
                 const Value* override_arg = nullptr);

template <>
struct Codec<ButtonAction> {
  static constexpr bool has_refs = true;
  static void read(const nlohmann::json& j, ButtonAction* out, LoadContext& c);
  static nlohmann::json write(const ButtonAction& a, const SaveContext& c);
  static void visit(ButtonAction& a, const RefVisitor& v) { v(a.target); }
};

}  // namespace engine
