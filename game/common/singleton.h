/*
 * Caches one component per type T in a static reference. get_Instance returns the held one, else
 * adopts the scene's single instance, else has make_instance build one; both store it through
 * set_Instance, so later calls skip the search.
 */
#pragma once
// One live instance per component kind, found in the scene or made on demand. A made instance survives
// scene loads; a found one stays with its scene.
#include <string>
#include <vector>

#include "engine/core/component_ref.h"
#include "engine/core/world.h"

namespace game {

template <class T>
class Singleton {
 public:
  static T* get_Instance(engine::World& world);
  static void set_Instance(T* value) { instance_ = engine::ComponentRef<T>(value); }
  // Drops only the reference; the object stays in its world, so the next get_Instance can adopt it
  // again.
  static void reset_statics() { instance_ = {}; }

 private:
  static T* make_instance(engine::World& world, const std::string& type_name);
  static inline engine::ComponentRef<T> instance_;
};

template <class T>
T* Singleton<T>::get_Instance(engine::World& world) {
  // A held component already marked destroyed counts as none, which leads to a new search.
  if (T* held = instance_.get(); held && !held->is_destroyed()) return held;
  const engine::TypeInfoBase* info = world.registry().template find<T>();
  const std::string type_name = info ? info->name() : "Singleton";
  std::vector<T*> found = world.template find_objects_of_type<T>();
  if (found.size() == 1) {
    found[0]->game_object().set_name(type_name);
    set_Instance(found[0]);
    return found[0];
  }
  if (found.size() > 1) {
    world.log().error("You have more than one " + type_name +
                      " in the scene. You only need 1, it's a singleton!");
    // No duplicate is kept: with two in the scene, both whole objects are destroyed and a third is
    // made.
    for (T* t : found) world.destroy(t->game_object());
  }
  return make_instance(world, type_name);
}

template <class T>
T* Singleton<T>::make_instance(engine::World& world, const std::string& type_name) {
  engine::GameObject& obj = world.create_object(type_name);
  T& made = world.template add_component<T>(obj);
  world.keep_alive(obj);
  set_Instance(&made);
  return &made;
}

}  // namespace game
