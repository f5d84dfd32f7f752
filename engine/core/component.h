#pragma once
// Base of every engine and game component. Lifecycle hooks are not virtual: a component type simply
// declares the ones it needs (awake, on_enable, start, fixed_update, update, late_update, on_disable,
// on_destroy, on_trigger_enter/stay/exit(const Contact&), on_collision_enter/stay/exit(const Contact&),
// on_scene_loaded(const std::string&), on_application_focus(bool) when the window gains or loses focus,
// on_application_pause(bool) when it is minimised or hidden and back), and its TypeInfo records which
// exist, so the frame loop only visits components that have work.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/value.h"

namespace engine {

class GameObject;
class Transform;
class World;
class TypeInfoBase;

class Component {
 public:
  Component() = default;
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& game_object() const { return *owner_; }
  Transform& transform() const;
  World& world() const;
  const TypeInfoBase& type() const { return *type_; }
  ObjectRef object_ref() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  bool is_active_and_enabled() const;
  bool is_destroyed() const { return destroyed_; }

  // Named operations of this component after `seconds` of game time. Scheduling twice runs twice.
  void invoke(std::string_view operation, float seconds);
  void invoke_repeating(std::string_view operation, float seconds, float rate);
  void cancel_invoke(std::string_view operation);
  void cancel_invoke();
  bool is_invoking(std::string_view operation) const;
  bool is_invoking() const;

  // Runs the routine at once until its first wait. Routines stop when the object is deactivated or
  // destroyed.
  void start_routine(Routine routine, std::string name = {});
  void stop_routine(std::string_view name);
  void stop_all_routines();

  // Shorthands for the owning object.
  void send_message(std::string_view name, const Value& arg = {}) const;
  void log(std::string_view line) const;

 private:
  friend class World;
  friend class GameObject;
  GameObject* owner_ = nullptr;
  const TypeInfoBase* type_ = nullptr;
  uint64_t serial_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool start_queued_ = false;
  bool enable_called_ = false;  // on_enable ran without a matching on_disable
  bool destroyed_ = false;
  // Positions in the world's lists, so leaving them is O(1); -1 when not listed.
  int32_t type_list_ = -1;               // the world's list for this component's type
  int32_t type_slot_ = -1;               // among the live components of that type on active objects
  int32_t hook_slot_[3] = {-1, -1, -1};  // in the fixed_update, update and late_update lists (world.cpp)
  int32_t start_slot_ = -1;              // in the start queue
};

}  // namespace engine
