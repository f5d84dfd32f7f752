#pragma once
// A widget's action as data: a named message to a target object, with an optional argument.
//   {"target": {"ref": "hud"}, "call": "mission_btn_pressed", "int": 1}
// One of "int", "float", "string" or "bool" may give the argument; none means no argument.
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/value.h"
#include "engine/data/field_list.h"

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

extern template const FieldCodec& field_codec<ButtonAction>();  // in ui_action.cpp

}  // namespace engine
