#pragma once
// What the route-walking movement components share (enemy_movement2, enemy_movement_wave,
// enemy_movement_tower, enemy_movement_tower_island): sliding along the soldier's route, idling at each
// point, the wait for named animation states to begin and end, the hit and alarm reactions, and the
// hand-over to the attack component. Each member is its own component type; this is only their common
// code.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_ref.h"
#include "engine/data/type_registry.h"
#include "game/enemies/position_distributor.h"
#include "game/mission/class_of_trans.h"

namespace engine {
class Animator;
}

namespace game {

class route_walker : public engine::Component {
 public:
  float speed = 15;
  engine::ObjectRef anim_controller;  // object carrying the soldier's Animator; its first one when empty
  engine::ComponentRef<array_class_of_trans> wandering_class_trans;
  engine::ComponentRef<position_distributor> normal_pos_distributor;
  engine::ObjectRef target_transform;
  bool is_normal_moving = false;
  std::vector<std::string> states{"idle_state", "hit_state", "first_reaction_state", "hit_state_2"};
  std::string current_state_name;
  bool waiting_end_state = false;
  bool wait_for_anim_start = false;
  bool is_chukanna = false;
  bool is_hitted = false;
  int switcher = -1;
  int counter = 0;
  bool golden_bullet_start = false;
  int my_spawn_id_is = -1;

  void update();

  void request_for_next_pos();
  void next_pos_is(const engine::ObjectRef& point, int index);
  void hit_play_2();
  void stop_movement();
  void my_spawn_id(int id) { my_spawn_id_is = id; }

  engine::Animator* animator() const;

 protected:
  // The alarm of enemy_movement2 and enemy_movement_wave.
  void start_action_walker();
  // The alarm's common start for the tower members: false after a hit (the alarm is ignored);
  // otherwise a walking soldier stops and plays its first reaction (once).
  bool alarm_stops_walk();
  // What ends a wait: the walkers hand over to enemy_attacking_1, the watchtower soldier to
  // enemy_attacking_tower.
  virtual void hand_over();
  // Runs before the golden-shot test every frame (the watchtower soldier's walk to its firing spot).
  virtual void pre_update() {}

  // Finds the route table on "dest_wand" and asks for the first point a little later.
  void find_route_and_schedule();
  void wait_for(std::string_view state);
  void play_first_reaction();
  void start_idling();
  void step_towards(engine::vec3 target, float max_step);
  void face(engine::vec3 target);
  void set_float(std::string_view p, float v) const;
  void set_bool(std::string_view p, bool v) const;
  float get_float(std::string_view p) const;
  // Enables the attack component named `type` (when the object has one) with this soldier's spawn index.
  bool enable_attack(std::string_view type);
  engine::Component* copy_spawn_id(std::string_view type);

  template <class T>
  static void describe_route_walker(engine::TypeInfo<T>& t) {
    auto f = []<class M>(M route_walker::*m) { return static_cast<M T::*>(m); };
    t.field("speed", f(&route_walker::speed))
        .field("anim_controller", f(&route_walker::anim_controller))
        .field("target_transform", f(&route_walker::target_transform))
        .field("is_normal_moving", f(&route_walker::is_normal_moving))
        .field("states", f(&route_walker::states))
        .field("is_chukanna", f(&route_walker::is_chukanna))
        .field("is_hitted", f(&route_walker::is_hitted))
        .field("switcher", f(&route_walker::switcher))
        .field("golden_bullet_start", f(&route_walker::golden_bullet_start))
        .field("my_spawn_id_is", f(&route_walker::my_spawn_id_is))
        .operation("request_for_next_pos", f(&route_walker::request_for_next_pos))
        .operation("stop_movement", f(&route_walker::stop_movement))
        .operation("hit_play_2", f(&route_walker::hit_play_2))
        .operation("my_spawn_id", f(&route_walker::my_spawn_id));
  }

 private:
  void check_end_state();
  void run_wait_machine();
  mutable engine::ComponentRef<engine::Animator> animator_;
};

}  // namespace game
