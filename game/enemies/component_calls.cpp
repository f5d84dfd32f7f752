/*
 * Reaches components through their type descriptions, by the names of types, operations and
 * fields, so a caller needs no concrete class. A missing name comes back as false instead of
 * stopping the program.
 */
#include "game/enemies/component_calls.h"

#include "engine/core/world.h"
#include "engine/data/load_context.h"

namespace game {

// True means the operation was found and called; whatever the operation itself returns is dropped.
bool call_component(engine::GameObject& obj, std::string_view type, std::string_view op,
                    const engine::Value& arg, bool require_enabled) {
  engine::Component* c = obj.get_component(type);
  if (!c || (require_enabled && !c->is_active_and_enabled())) return false;
  const engine::Operation* operation = c->type().op(obj.world().registry().message_id(op));
  if (!operation) return false;
  operation->call(*c, arg);
  return true;
}

bool write_field(engine::Component& c, std::string_view field, const nlohmann::json& value) {
  const engine::FieldAccessorBase* f = c.type().find_field(field);
  std::vector<std::string> errors;
  if (f) {
    engine::LoadContext ctx;
    ctx.file = c.type().name();
    ctx.errors = &errors;
    ctx.world = &c.world();
    f->read(value, &c, ctx);
  }
  // The accessor reports a bad value through `errors`, so an unknown field and a rejected value
  // end in the same log line.
  if (!f || !errors.empty()) {
    c.log("cannot set " + c.type().name() + "." + std::string(field));
    return false;
  }
  return true;
}

// False also stands for an unknown field or a value that isn't boolean, so callers can't tell
// these from a false flag.
bool read_bool_field(const engine::Component& c, std::string_view field) {
  const engine::FieldAccessorBase* f = c.type().find_field(field);
  if (!f) return false;
  const nlohmann::json v = f->write(&c, engine::SaveContext{});
  return v.is_boolean() && v.get<bool>();
}

}  // namespace game
