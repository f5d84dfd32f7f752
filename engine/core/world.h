#pragma once
// The explicit world: every object, the tag index, the clocks, delayed calls, routines, the frame loop
// and the systems (physics, navigation, animation, UI, render) plugged into it. One frame runs:
//   1. input          systems' input()
//   2. fixed steps    fixed_update hooks + systems' fixed_step(), 0.02 s of game time each
//   3. start, update
//   4. routines, delayed calls
//   5. late_update    then systems' after_late_update()
//   6. render         systems' render(), then timed and deferred destruction, then scene changes
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/render_settings.h"
#include "engine/core/slot_pool.h"
#include "engine/core/string_hash.h"
#include "engine/core/time.h"
#include "engine/data/type_registry.h"

namespace engine {

class PrefStore;
class SceneManager;
class DataLoader;

// A subsystem driven by the frame loop. Every hook is optional.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void input(World&) {}
  virtual void fixed_step(World&, float /*dt*/) {}
  virtual void after_update(World&) {}
  virtual void after_late_update(World&) {}
  virtual void render(World&) {}
  // An object is about to leave the world (destroyed or scene unloaded); it still exists.
  virtual void object_destroying(GameObject&) {}
};

class World {
 public:
  World(const Registry& registry, Log& log);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  const Registry& registry() const { return registry_; }
  Log& log() const { return log_; }
  Random& random() { return random_; }
  Input& input() { return input_; }
  const Time& time() const { return time_; }
  float delta_time() const { return time_.delta_time(); }
  void set_time_scale(float s);
  // See Time::target_frame_rate; a game setting sets it.
  void set_target_frame_rate(int fps) { time_.target_frame_rate = fps < 0 ? -1 : fps; }
  RenderSettings& render_settings() { return render_settings_; }

  PrefStore& prefs() const;
  void set_prefs(PrefStore* prefs) { prefs_ = prefs; }
  SceneManager& scenes() const;
  void set_scene_manager(SceneManager* s) { scenes_ = s; }
  DataLoader* data_loader() const { return loader_; }
  void set_data_loader(DataLoader* loader) { loader_ = loader; }

  void add_system(WorldSystem* system) { systems_.push_back(system); }
  void remove_system(WorldSystem* system);
  template <class S>
  S* find_system() const {
    for (auto* s : systems_)
      if (auto* t = dynamic_cast<S*>(s)) return t;
    return nullptr;
  }

  // ---- objects ----
  GameObject& create_object(std::string name = "GameObject", Transform* parent = nullptr);
  GameObject* get(ObjectId id) const;
  template <class T>
  T& add_component(GameObject& obj) {
    const TypeInfoBase* info = registry_.find<T>();
    assert_registered(info, typeid(T).name());
    return static_cast<T&>(add_component(obj, *info));
  }
  Component& add_component(GameObject& obj, const TypeInfoBase& type);
  // Deferred to the end of the frame (or after `seconds` of game time).
  void destroy(GameObject& obj, float seconds = 0);
  void destroy(Component& c);
  void keep_alive(GameObject& root);

  // Deep copy of a live object or a template root, remapping references inside the copied hierarchy.
  // awake and on_enable of the copy run before this returns.
  GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject& instantiate(const GameObject& original, vec3 position, const quat& rotation,
                          Transform* parent = nullptr);
  // The root of a template file under the data folder, loaded on first use; nullptr (and one log line)
  // when it cannot be loaded.
  GameObject* template_root(const std::string& name);
  GameObject* instantiate_template(const std::string& name, vec3 position, const quat& rotation,
                                   Transform* parent = nullptr);
  // A reference to a template that loads it on first use (a level's battlefield among forty); already
  // loaded, the root's own reference. A scene unload empties it.
  ObjectRef template_ref(const std::string& name);

  // ---- lookups ----
  GameObject* find_with_tag(std::string_view tag) const;
  std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
  size_t count_with_tag(std::string_view tag) const;
  GameObject* find(std::string_view name) const;  // an active object by name (slow: scans)
  // Active objects' live components of a type (or a base of registered types), in creation order. The
  // cost follows the live components of matching types, not what is loaded.
  template <class T>
  T* find_object_of_type() const;
  template <class T>
  std::vector<T*> find_objects_of_type() const;
  std::vector<GameObject*> roots() const;
  size_t object_count() const { return live_count_; }
  size_t component_count() const { return component_count_; }  // every live one, templates included

  // ---- named messages ----
  void send_message(GameObject& target, std::string_view name, const Value& arg = {});
  void send_message(GameObject& target, int message_id, const Value& arg);
  void send_message_upwards(GameObject& target, std::string_view name, const Value& arg = {});
  void broadcast_message(GameObject& target, std::string_view name, const Value& arg = {});

  // ---- the frame ----
  void frame(float frame_seconds);
  // Pieces of the frame the application or tests may run themselves.
  void end_of_frame_destruction();

  // Used by Component.
  void invoke(Component& c, std::string_view op, float seconds, float repeat_rate);
  void cancel_invoke(const Component& c, std::string_view op, bool all);
  bool is_invoking(const Component& c, std::string_view op, bool any) const;
  void start_routine(Component& c, Routine r, std::string name);
  void stop_routines(const Component& c, std::string_view name, bool all);
  void set_enabled(Component& c, bool on);
  void set_active(GameObject& obj, bool on);
  void set_tag(GameObject& obj, std::string_view tag);
  void set_parent(GameObject& child, GameObject* parent, bool world_position_stays);

  // Scene plumbing (SceneManager, DataLoader).
  // Objects made between begin_build and end_build wake (awake, on_enable) only at end_build.
  void begin_build();
  void end_build(const std::vector<GameObject*>& roots);
  void abort_build() { --building_; }
  void mark_prototype(GameObject& root);
  void set_data_id(GameObject& obj, std::string id) { obj.data_id_ = std::move(id); }
  // Immediately removes every object that is not kept alive, templates included (scene unload): nothing
  // of the scene stays behind. A template is loaded again when next asked for.
  void unload_scene_objects();
  void notify_scene_loaded(const std::string& scene);
  // The window gained or lost focus, or was minimised / hidden and back: every component on an active
  // object that declares on_application_focus / on_application_pause hears it.
  void notify_application_focus(bool focused) { notify_application(&Hooks::application_focus, focused); }
  void notify_application_pause(bool paused) { notify_application(&Hooks::application_pause, paused); }
  const std::unordered_map<std::string, ObjectRef>& templates() const { return templates_; }
  std::string template_name_of(const GameObject& root) const;

 private:
  struct DelayedCall {
    double due;
    uint64_t seq;
    ObjectId object;
    uint64_t serial;
    int op;
    float repeat;
    bool cancelled = false;
  };
  struct RoutineEntry {
    ObjectId object;
    uint64_t serial;
    std::string name;
    Routine::Handle handle;
    bool stopped = false;
    bool running = false;
  };

  // Per registered type, the live components on active objects (swap-removed; the serial restores
  // creation order where it matters).
  struct TypeList {
    const TypeInfoBase* type;
    std::vector<Component*> live;
    size_t decided = 0;  // queries that know whether this type matches them
  };
  // Which type lists a C++ type (maybe a base) covers. Decided from a live component, the first time a
  // type's list is not empty, since a type's relation to a base cannot be read without an instance.
  struct TypeQuery {
    bool (*is)(const Component&);
    std::vector<uint32_t> matching;
  };
  // The frame loop's hook lists: only enabled components on active objects, in creation order. Leaving
  // leaves a hole; joining waits in `pending` until the next pass merges it in, so a toggle costs O(1).
  // A component that joins during a pass and would have been reached had it never left (created before
  // the pass, after the current one) is reached in this pass through `joiners`.
  struct HookList {
    std::vector<Component*> items;
    size_t holes = 0;
    std::vector<Component*> pending;                     // null where one left again
    std::vector<std::pair<uint64_t, uint32_t>> joiners;  // min-heap of (serial, index in pending)
    bool running = false;
    uint64_t cursor = 0;    // serial of the component the pass is at
    uint64_t pass_end = 0;  // components created from this serial on wait for the next pass
  };
  enum HookKind { kFixed, kUpdate, kLate };

  template <class T>
  const TypeQuery& type_query() const {
    return query(typeid(T), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
  }
  const TypeQuery& query(std::type_index type, bool (*is)(const Component&)) const;
  void decide_queries(const TypeList& list) const;
  std::vector<Component*> collect(const TypeQuery& q) const;
  template <class Has>
  std::vector<Component*> collect_with_hook(Has has) const;  // defined (and used) in world.cpp
  void list_component(Component& c);
  void unlist_component(Component& c);
  void mark_component_destroyed(Component& c);
  void sync_hooks(Component& c);
  void hook_join(HookKind kind, Component& c);
  void hook_leave(HookKind kind, Component& c);
  void merge_pending(HookKind kind);
  Component* next_joiner(HookList& list);

  static void assert_registered(const void* info, const char* type);
  Component* live_component(ObjectId obj, uint64_t serial) const;
  void run_hook(Hooks::Fn Hooks::*hook, HookKind kind);
  void notify_application(Hooks::AppFn Hooks::*hook, bool on);
  void fixed_steps();
  void start_pending();
  void run_routines();
  void run_delayed_calls();
  bool poll_routine(RoutineEntry& e, Routine::Handle h);
  bool wait_ready(RoutineWait& w);
  void arm_wait(RoutineWait& w);
  void resume(RoutineEntry& e, Routine::Handle h);
  void cleanup_routines();
  bool stop_object_routines(GameObject& obj);
  void activate_component(Component& c);
  void deactivate_component(Component& c);
  void propagate_active(GameObject& obj, bool parent_active);
  void tag_index_add(GameObject& obj);
  void tag_index_remove(GameObject& obj);
  int tag_id(std::string_view tag);
  void finalize(GameObject& obj, const GameObject* finalizing_parent);
  void destroy_now(GameObject& obj);
  void mark_destroy(GameObject& obj);
  GameObject& make_object(std::string name, Transform* parent, bool active_self);
  void register_component(Component& c);
  GameObject& copy_hierarchy(const GameObject& original);
  void activate_roots(const std::vector<GameObject*>& roots);
  GameObject& clone_hierarchy(const GameObject& src, Transform* parent,
                              std::unordered_map<const GameObject*, GameObject*>& map);

  const Registry& registry_;
  Log& log_;
  Random random_;
  Input input_;
  Time time_;
  RenderSettings render_settings_;
  PrefStore* prefs_ = nullptr;
  SceneManager* scenes_ = nullptr;
  DataLoader* loader_ = nullptr;
  std::vector<WorldSystem*> systems_;

  SlotPool<std::unique_ptr<GameObject>> slots_;
  size_t live_count_ = 0;
  size_t component_count_ = 0;
  uint64_t next_serial_ = 1;
  uint64_t next_call_seq_ = 1;
  double fixed_accumulator_ = 0;
  int building_ = 0;  // > 0 while a scene or template is being built: activation waits

  StringMap<int> tag_ids_;
  std::vector<std::vector<GameObject*>> tag_members_;

  std::vector<TypeList> type_lists_;
  std::unordered_map<const TypeInfoBase*, int32_t> type_list_ids_;
  mutable std::vector<std::unique_ptr<TypeQuery>> queries_;
  mutable std::unordered_map<std::type_index, TypeQuery*> query_of_;
  HookList hook_lists_[3];
  std::vector<Component*> start_queue_;  // null where a queued component was destroyed
  std::vector<DelayedCall> calls_;       // min-heap on (due, seq)
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::vector<std::pair<double, ObjectId>> timed_destroys_;
  std::vector<ObjectId> destroy_queue_;
  std::vector<std::pair<ObjectId, uint64_t>> component_destroy_queue_;  // (object, component serial)
  std::unordered_map<std::string, ObjectRef> templates_;
  // Reserved object slots standing for templates not loaded yet, by slot index.
  struct LazyTemplate {
    std::string name;
    ObjectRef root;
    bool tried = false;
  };
  mutable std::unordered_map<uint32_t, LazyTemplate> lazy_templates_;
  bool unloading_ = false;  // no template loads while objects are being removed
  GameObject* resolve_lazy(uint32_t index) const;
};

template <class T>
T* World::find_object_of_type() const {
  Component* first = nullptr;
  for (uint32_t k : type_query<T>().matching)
    for (Component* c : type_lists_[k].live)
      if (!first || c->serial_ < first->serial_) first = c;
  return first ? dynamic_cast<T*>(first) : nullptr;
}

template <class T>
std::vector<T*> World::find_objects_of_type() const {
  std::vector<T*> out;
  for (Component* c : collect(type_query<T>())) out.push_back(dynamic_cast<T*>(c));
  return out;
}

template <class T>
T& GameObject::add_component() {
  return world_->add_component<T>(*this);
}

}  // namespace engine
