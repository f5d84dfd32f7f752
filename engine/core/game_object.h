/*
 * Finds components by walking an object's ordered list and, for the wider searches, the transform
 * tree above or below it. Tag and active changes go to the world, which is a friend and keeps its
 * own bookkeeping in the private fields. The lookups skip components already marked destroyed,
 * which can still be in the list. ComponentRef gets its bodies here because they need the full
 * GameObject type.
 */
#pragma once
// A scene object: name, tag, layer, own active flag, transform and an ordered list of components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_ref.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/core/value.h"

namespace engine {

class World;

class GameObject {
 public:
  GameObject(World& world, ObjectId id, std::string name);
  // Components and the transform refer back to this object, so it must keep its address; deleting
  // the copy operations also rules out moves.
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  World& world() const { return *world_; }
  ObjectId id() const { return id_; }
  ObjectRef ref() const { return ObjectRef(world_, id_); }

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string_view tag);
  bool compare_tag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void set_layer(int layer);

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool active);
  bool keep_alive() const { return keep_alive_; }
  bool is_prototype() const { return prototype_; }
  bool is_destroy_pending() const { return destroy_pending_; }
  // The id the object had in its data file (empty for objects made by code).
  const std::string& data_id() const { return data_id_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  // May include components marked destroyed, so code that walks this list should test
  // is_destroyed() as the lookups below do.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* get_component() const;
  template <class T>
  std::vector<T*> get_components() const;
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const;
  template <class T>
  std::vector<T*> get_components_in_children(bool include_inactive = false) const;
  template <class T>
  T* get_component_in_parent() const;
  Component* get_component(std::string_view type_name) const;
  template <class T>
  T& add_component();

  // Named messages to this object (or its ancestors, or its subtree).
  void send_message(std::string_view name, const Value& arg = {});
  void send_message_upwards(std::string_view name, const Value& arg = {});
  void broadcast_message(std::string_view name, const Value& arg = {});

 private:
  friend class World;
  friend class Transform;

  World* world_;
  ObjectId id_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::string data_id_;
  int layer_ = 0;
  int tag_id_ = -1;    // index in the world's tag table
  int tag_slot_ = -1;  // position among the active objects with that tag, -1 when not listed
  bool active_self_ = true;
  // Starts false although active_self_ starts true: a new object does not count as active until
  // this is set.
  bool active_in_hierarchy_ = false;
  bool keep_alive_ = false;
  bool prototype_ = false;
  bool destroy_pending_ = false;
  bool finalized_ = false;
  bool had_routine_ = false;  // a routine was started on it: destruction must look for its routines  // its
                              // destroy hooks have run: handles read empty until its slot is freed
  Transform transform_;
  // Destroyed before transform_, since members go in reverse order, so a component's destructor
  // can still read the transform. The unique_ptr keeps each component's address stable when the
  // vector grows.
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::get_component() const {
  // The cast accepts derived types, so T may be a base class; with several matches the earliest in
  // the list wins.
  for (const auto& c : components_)
    if (!c->is_destroyed())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::get_components() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (!c->is_destroyed())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::get_component_in_children(bool include_inactive) const {
  // An inactive object ends the search for its whole branch unless include_inactive is set.
  // Prototypes are exempt, so they can be searched while inactive. A component's own enabled flag
  // plays no part.
  if (!include_inactive && !active_in_hierarchy_ && !prototype_) return nullptr;
  if (auto* t = get_component<T>()) return t;
  // Depth first: the first child's entire subtree is searched before the second child.
  for (GameObject* c : transform_.children())
    if (auto* t = c->get_component_in_children<T>(include_inactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::get_components_in_children(bool include_inactive) const {
  std::vector<T*> out;
  if (!include_inactive && !active_in_hierarchy_ && !prototype_) return out;
  for (T* t : get_components<T>()) out.push_back(t);
  // Same order as the single lookup. Each level returns its own vector and the parent copies it,
  // so deep trees cost an extra copy per level.
  for (GameObject* c : transform_.children())
    for (T* t : c->get_components_in_children<T>(include_inactive)) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::get_component_in_parent() const {
  // Begins with this object, so its own component wins over an ancestor's. Active flags are not
  // checked, unlike in the child searches.
  for (const GameObject* o = this; o; o = o->transform_.parent_)
    if (auto* t = o->get_component<T>()) return t;
  return nullptr;
}

// Only the object is remembered, not which component: a reference made from the second T on an
// object resolves to the first.
template <class T>
ComponentRef<T>::ComponentRef(T* component) : object_(component ? component->object_ref() : ObjectRef()) {}

template <class T>
T* ComponentRef<T>::get() const {
  // Searches again on each call, so the result follows components being added or destroyed; keep
  // the pointer in a local for repeated use within one step.
  GameObject* o = object_.get();
  return o ? o->get_component<T>() : nullptr;
}

}  // namespace engine
