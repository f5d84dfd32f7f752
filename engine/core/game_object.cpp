/*
 * Forwards calls made on an object or a component to the world, which does the work for tags,
 * active state, messages, timers and routines. A component reaches the world through its owner, so
 * most component calls need one that is already attached to an object. Handles resolve through the
 * world as well, by looking up their id on each use.
 */
#include "engine/core/game_object.h"

#include "engine/core/world.h"

namespace engine {

// The transform receives a reference to an object still under construction: the component list is
// declared after it and does not exist yet at that point.
GameObject::GameObject(World& world, ObjectId id, std::string name)
    : world_(&world), id_(id), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

// Goes through the world because tag_id_ and tag_slot_ must stay in step with its tag table and
// lists.
void GameObject::set_tag(std::string_view tag) {
  world_->set_tag(*this, tag);
}
void GameObject::set_layer(int layer) {
  // Layers stay within 0 to 31: -3 becomes 0 and 40 becomes 31.
  layer_ = layer < 0 ? 0 : layer > 31 ? 31 : layer;
}
void GameObject::set_active(bool active) {
  world_->set_active(*this, active);
}

// Matches the exact type name, so asking for a base class finds nothing here, unlike the template
// version, which casts.
Component* GameObject::get_component(std::string_view type_name) const {
  for (const auto& c : components_)
    if (!c->is_destroyed() && c->type().name() == type_name) return c.get();
  return nullptr;
}

void GameObject::send_message(std::string_view name, const Value& arg) {
  world_->send_message(*this, name, arg);
}
void GameObject::send_message_upwards(std::string_view name, const Value& arg) {
  world_->send_message_upwards(*this, name, arg);
}
void GameObject::broadcast_message(std::string_view name, const Value& arg) {
  world_->broadcast_message(*this, name, arg);
}

ObjectRef::ObjectRef(GameObject* obj) {
  // A null pointer leaves the default members, a null world and generation 0, which get() reads as
  // empty.
  if (obj) *this = obj->ref();
}

GameObject* ObjectRef::get() const {
  return world_ ? world_->get(id_) : nullptr;
}

// ---------------------------------------------------------------- Component

Transform& Component::transform() const {
  return owner_->transform();
}
World& Component::world() const {
  return owner_->world();
}
ObjectRef Component::object_ref() const {
  return owner_ ? owner_->ref() : ObjectRef();
}
void Component::set_enabled(bool on) {
  // Without an owner there is no world to tell, so just the flag changes.
  if (owner_)
    world().set_enabled(*this, on);
  else
    enabled_ = on;
}
bool Component::is_active_and_enabled() const {
  return owner_ && enabled_ && !destroyed_ && owner_->active_in_hierarchy();
}
void Component::invoke(std::string_view op, float seconds) {
  // Rate 0 means no repeat, so invoke_repeating with rate 0 makes the same world call as this.
  world().invoke(*this, op, seconds, 0);
}
void Component::invoke_repeating(std::string_view op, float seconds, float rate) {
  world().invoke(*this, op, seconds, rate);
}
void Component::cancel_invoke(std::string_view op) {
  world().cancel_invoke(*this, op, false);
}
void Component::cancel_invoke() {
  // The flag, not the empty name, selects every operation.
  world().cancel_invoke(*this, {}, true);
}
bool Component::is_invoking(std::string_view op) const {
  return world().is_invoking(*this, op, false);
}
bool Component::is_invoking() const {
  return world().is_invoking(*this, {}, true);
}
void Component::start_routine(Routine routine, std::string name) {
  world().start_routine(*this, std::move(routine), std::move(name));
}
void Component::stop_routine(std::string_view name) {
  world().stop_routines(*this, name, false);
}
void Component::stop_all_routines() {
  world().stop_routines(*this, {}, true);
}
void Component::send_message(std::string_view name, const Value& arg) const {
  world().send_message(*owner_, name, arg);
}
void Component::log(std::string_view line) const {
  world().log().info(line);
}

const char* to_string(Value::Kind kind) {
  switch (kind) {
    case Value::Kind::none:
      return "no argument";
    case Value::Kind::int32:
      return "an integer";
    case Value::Kind::float32:
      return "a float";
    case Value::Kind::boolean:
      return "a boolean";
    case Value::Kind::string:
      return "a string";
    case Value::Kind::vec3:
      return "a vector";
    case Value::Kind::object:
      return "an object";
    case Value::Kind::transform:
      return "a transform";
  }
  // Reached just for a value outside the enum; leaving out a default case lets compilers warn when
  // a new kind is not handled.
  return "?";
}

}  // namespace engine
