/*
 * Reads and writes component fields as JSON, finding the component by type name on the object and
 * the field through its type info. A missing object, component or field ends quietly: set_field
 * returns false and get_field gives JSON null.
 */
#include "game/common/ui_access.h"

#include <vector>

#include "engine/core/world.h"
#include "engine/data/load_context.h"

namespace game {

namespace {
const engine::FieldAccessorBase* field_of(const engine::Component* c, std::string_view field) {
  return c ? c->type().find_field(field) : nullptr;
}
}  // namespace

bool set_field(engine::GameObject* obj, std::string_view type, std::string_view field,
               const nlohmann::json& value) {
  engine::Component* c = obj ? obj->get_component(type) : nullptr;
  const engine::FieldAccessorBase* f = field_of(c, field);
  if (!f) return false;
  std::vector<std::string> errors;
  engine::LoadContext ctx;
  ctx.file = obj->name();
  ctx.errors = &errors;
  f->read(value, nullptr, ctx);  // validate first so a bad value leaves the field untouched
  // Only the first error is logged, under the object's name, and the component has not been
  // touched yet.
  if (!errors.empty()) {
    obj->world().log().warning(errors.front());
    return false;
  }
  // The same read, now with the real component as its target, stores the value.
  f->read(value, c, ctx);
  return true;
}

nlohmann::json get_field(const engine::GameObject* obj, std::string_view type, std::string_view field) {
  engine::Component* c = obj ? obj->get_component(type) : nullptr;
  const engine::FieldAccessorBase* f = field_of(c, field);
  if (!f) return nullptr;
  return f->write(c, engine::SaveContext{});
}

}  // namespace game
