#pragma once
// An armoured humvee: drives on its navigation agent to the end point its spawn index picks, stops a
// few metres short and opens fire with its mounted gun; a projectile's blast ("explode") leaves a
// wreck in its place and counts it once towards the mission's humvee quota. Bullets, grenades and air
// strikes wear its health down ("damage_is"), so a level whose rockets have run out stays winnable.
#include "engine/core/component.h"
#include "engine/core/component_ref.h"
#include "engine/data/type_registry.h"
#include "engine/nav/nav_components.h"

namespace game {

class humvee_controller : public engine::Component {
 public:
  static constexpr int kArrivalCheckFrames = 5;
  static constexpr float kMinSpeed = 7, kMaxSpeed = 9;
  static constexpr int kMinStop = 5, kMaxStop = 15;  // stopping distance, whole metres in [5, 15)

  engine::ObjectRef start_pos_script;  // the containers tagged "humvee_spawn_pos" and "humvee_end_pos"
  engine::ObjectRef end_pos_script;
  int max_start_pos = 0;
  int max_end_pos = 0;
  engine::ComponentRef<engine::NavMeshAgent> agent;
  int my_pos_id = -1;
  engine::vec3 target_point{0};
  float stopping_distance = 0;
  bool is_moving = false;
  int counter = 0;
  int total_health = 100;
  bool is_destroyed = false;
  engine::ObjectRef weapon;
  engine::ObjectRef destroyed_car;
  engine::ObjectRef air_strike_explosion;

  // Humvees destroyed over the whole run (every mission of it), for the run's summary.
  static inline int run_destroyed = 0;
  static void reset_statics() { run_destroyed = 0; }

  void start();
  void update();
  void set_spawn_id(int id) { my_pos_id = id; }
  void explode();
  void damage(int amount);
  // What every shot and blast sends an "Enemy" target: the same wear as `damage`.
  void damage_is(int amount) { damage(amount); }

  static void describe(engine::TypeInfo<humvee_controller>& t);
};

}  // namespace game
