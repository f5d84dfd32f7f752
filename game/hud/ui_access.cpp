/*
 * Reads and writes component fields by type and field name. The text and fill helpers go through
 * set_field and get_field, which find the component first and then its field accessor through
 * field_of. The shown helpers act on the object itself.
 */
#include "game/hud/ui_access.h"

#include <vector>

#include "engine/core/world.h"

namespace game {

namespace {
const engine::FieldAccessorBase* field_of(const engine::Component* c, std::string_view field) {
  return c ? c->type().find_field(field) : nullptr;
}
}  // namespace

// False means nothing was written: silently if the object, component or field is missing, with the
// first error logged if the value does not fit.
bool set_field(engine::GameObject* obj, std::string_view type, std::string_view field,
               const nlohmann::json& value) {
  engine::Component* c = obj ? obj->get_component(type) : nullptr;
  const engine::FieldAccessorBase* f = field_of(c, field);
  // An accessor exists only if the component, and so the object, does; obj needs no further check
  // below.
  if (!f) return false;
  std::vector<std::string> errors;
  engine::LoadContext ctx;
  ctx.file = obj->name();
  ctx.errors = &errors;
  f->read(value, nullptr, ctx);  // validate first so a bad value leaves the field untouched
  if (!errors.empty()) {
    obj->world().log().warning(errors.front());
    return false;
  }
  f->read(value, c, ctx);
  return true;
}

nlohmann::json get_field(const engine::GameObject* obj, std::string_view type, std::string_view field) {
  engine::Component* c = obj ? obj->get_component(type) : nullptr;
  const engine::FieldAccessorBase* f = field_of(c, field);
  // This becomes a JSON null, which text_of turns into an empty string and fill_of into 0.
  if (!f) return nullptr;
  return f->write(c, engine::SaveContext{});
}

void set_text(const engine::ObjectRef& obj, const std::string& text) {
  set_field(obj.get(), "Text", "text", text);
}

std::string text_of(const engine::ObjectRef& obj) {
  nlohmann::json j = get_field(obj.get(), "Text", "text");
  // The type is checked first because get throws on a mismatch.
  return j.is_string() ? j.get<std::string>() : std::string();
}

void set_fill(const engine::ObjectRef& obj, float amount) {
  set_field(obj.get(), "Image", "fill_amount", amount);
}

float fill_of(const engine::ObjectRef& obj) {
  nlohmann::json j = get_field(obj.get(), "Image", "fill_amount");
  return j.is_number() ? j.get<float>() : 0.f;
}

void set_shown(const engine::ObjectRef& obj, bool on) {
  if (engine::GameObject* o = obj.get()) o->set_active(on);
}

bool is_shown(const engine::ObjectRef& obj) {
  engine::GameObject* o = obj.get();
  return o && o->active_self();
}

}  // namespace game
