#pragma once
// Health of a state-machine soldier: takes damage, forwards the alarm and the golden-shot pause to the
// soldier's behaviours, pulses its glow, shows a far marker, and dies into a ragdoll.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_ref.h"
#include "engine/core/math.h"
#include "engine/data/type_registry.h"

namespace engine {
class Animator;
class Ragdoll;
}  // namespace engine

namespace game {

// A shot's ray, as the gun records it on the soldier it hit.
struct shot_ray {
  engine::vec3 origin{0};
  engine::vec3 direction{0, 0, 1};
  static void describe(engine::StructInfo<shot_ray>& s) {
    s.field("origin", &shot_ray::origin).field("direction", &shot_ray::direction);
  }
};

// What any soldier's death does to the mission: it stops counting as an enemy (tag "dead_soldier"),
// the kill count rises and the HUD is told.
void count_soldier_death(engine::GameObject& soldier);

class enemy_damage : public engine::Component {
 public:
  int health_value = 100;
  bool is_dead = false;
  float ragdoll_force_value = 20;
  engine::ObjectRef blood_prefab;
  engine::ObjectRef explosion_prefeb;
  engine::ObjectRef barrel_explosion;
  std::vector<engine::ObjectRef> glow;  // objects whose MeshRenderer "_Brightness" pulses
  shot_ray ray;
  std::vector<int> parts;
  float brighet_speed = 1;
  float brightness = 0;
  bool direction_is_positive = true;
  engine::ObjectRef hud;
  int frame_counter = 0;
  bool once = true;
  engine::ObjectRef player;

  void start();
  void update();

  void damage_is(int amount);
  void die_with_building();
  void die_with_air_strike();
  void die_with_barrel_explosion();
  void start_shooting();
  void golden_shot_stop_navmesh_agent();
  void my_spawn_id(int) {}
  void died_actions();
  void destroy_me();

  engine::Animator* animator() const;
  engine::Ragdoll* ragdoll() const;

  static void describe(engine::TypeInfo<enemy_damage>& t);

 private:
  void pulse_glow();
  void check_far_marker();
  void spawn_at_self(const engine::ObjectRef& prefab);
  engine::ComponentRef<engine::Animator> animator_;
  engine::ComponentRef<engine::Ragdoll> ragdoll_hum_script_;
};

}  // namespace game
