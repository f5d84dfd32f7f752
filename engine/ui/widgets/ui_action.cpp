/*
 * Runs widget actions as messages, and reads and writes them as JSON. run_actions resolves each
 * target when the action fires, so one lost target does not stop the rest. The codec maps an
 * action to an object with a target, a call and at most one argument, whose key names its type;
 * write produces the same shape that read accepts.
 */
#include "engine/ui/widgets/ui_action.h"

#include <algorithm>
#include <iterator>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/field_codec.h"

namespace engine {

void run_actions(const Component& widget, const std::vector<ButtonAction>& actions,
                 const Value* override_arg) {
  // Copied: a handler may edit the widget (and so this list) while it runs.
  const std::vector<ButtonAction> list = actions;
  for (const ButtonAction& a : list) {
    GameObject* target = a.target.get();
    if (!target) {
      widget.log("'" + widget.game_object().name() + "': the target of \"" + a.call + "\" is gone");
      continue;
    }
    // The override wins for the whole list, even over an action that carries its own argument.
    widget.world().send_message(*target, a.call, override_arg ? *override_arg : a.argument);
  }
}

// Has to be declared before the instantiation of field_codec below, which would otherwise use the
// general template.
template <>
struct Codec<ButtonAction> {
  static constexpr bool has_refs = true;
  static void read(const nlohmann::json& j, ButtonAction* out, LoadContext& c);
  static nlohmann::json write(const ButtonAction& a, const SaveContext& c);
  static void visit(ButtonAction& a, const RefVisitor& v) { v(a.target); }
};
// The one instantiation behind the header's extern template declaration; without it, users of the
// codec would not link.
template const FieldCodec& field_codec<ButtonAction>();

namespace {
constexpr const char* kArgKeys[] = {"int", "float", "string", "bool"};

// A value of the wrong type yields an empty Value. \"int\" refuses 3.0, which JSON parsing stores
// as a float, while \"float\" also takes 3. The last branch is \"bool\", the only key left.
Value read_argument(const std::string& key, const nlohmann::json& v, LoadContext& c) {
  if (key == "int") {
    if (codec_detail::expect(v, v.is_number_integer(), "an integer", c)) return Value(v.get<int32_t>());
  } else if (key == "float") {
    if (codec_detail::expect(v, v.is_number(), "a number", c)) return Value(v.get<float>());
  } else if (key == "string") {
    if (codec_detail::expect(v, v.is_string(), "a string", c)) return Value(v.get<std::string>());
  } else if (codec_detail::expect(v, v.is_boolean(), "a boolean", c)) {
    return Value(v.get<bool>());
  }
  return {};
}
}  // namespace

void Codec<ButtonAction>::read(const nlohmann::json& j, ButtonAction* out, LoadContext& c) {
  if (!codec_detail::expect(j, j.is_object(), "an action {\"target\", \"call\", argument}", c)) return;
  bool has_call = false;
  const char* arg_key = nullptr;
  for (const auto& [key, value] : j.items()) {
    auto scope = c.key(key);
    const auto arg = std::find(std::begin(kArgKeys), std::end(kArgKeys), key);
    if (key == "target") {
      // `out` may be null: the input is then checked in full but nothing is stored.
      Codec<ObjectRef>::read(value, out ? &out->target : nullptr, c);
    } else if (key == "call") {
      has_call = codec_detail::expect(value, value.is_string() && !value.get<std::string>().empty(),
                                      "an operation name", c);
      if (has_call && out) out->call = value.get<std::string>();
    } else if (arg != std::end(kArgKeys)) {
      if (arg_key) {
        c.error(std::string("only one argument allowed, already given as \"") + arg_key + "\"");
        continue;
      }
      // Set before the value is read, so a second argument is reported even when the first one was
      // malformed.
      arg_key = *arg;
      Value v = read_argument(key, value, c);
      if (out) out->argument = std::move(v);
    } else {
      c.error("unknown action key \"" + key + "\" (expected target, call, int, float, string or bool)");
    }
  }
  // Asks for the key's presence, not for a good value, so a malformed target is not also called
  // missing.
  if (!j.contains("target")) c.error("missing \"target\"");
  if (!j.contains("call")) c.error("missing \"call\"");
}

nlohmann::json Codec<ButtonAction>::write(const ButtonAction& a, const SaveContext& c) {
  nlohmann::json o = {{"target", Codec<ObjectRef>::write(a.target, c)}, {"call", a.call}};
  // At most one of these matches, as the storage holds a single alternative; an action without an
  // argument gets no argument key.
  const Value::Storage& s = a.argument.storage();
  if (auto* i = std::get_if<int32_t>(&s)) o["int"] = *i;
  if (auto* f = std::get_if<float>(&s)) o["float"] = *f;
  if (auto* t = std::get_if<std::string>(&s)) o["string"] = *t;
  if (auto* b = std::get_if<bool>(&s)) o["bool"] = *b;
  return o;
}

}  // namespace engine
