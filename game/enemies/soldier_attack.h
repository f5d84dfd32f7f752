#pragma once
// What the four soldier attack components share (enemy_attacking_1, enemy_attacking_tower,
// enemy_attacking_active_sol, enemy_attacking_wave): the run to the attack point, attacks of m + 1
// shooting passes and a crouch, the wait for named animation states, the firing window of each pass,
// and the hit reactions. Each member is its own component type; these classes are only their common
// code, in the two firing styles: bursts (a bullet in every frame of a pass) and single shots (one
// bullet per pass).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_ref.h"
#include "engine/data/type_registry.h"
#include "game/enemies/dest_positions.h"

namespace engine {
class Animator;
}

namespace game {

class soldier_attack : public engine::Component {
 public:
  static constexpr float kArrival = 0.2f;
  static constexpr int kArrivalFrames = 4;  // the arrival check runs when the counter exceeds this
  static constexpr float kHitFlag = 0.2f;   // "being_hit" while shooting lasts this long

  float speed = 5;
  engine::ObjectRef anim_controller;  // object carrying the soldier's Animator; its first one when empty
  engine::ObjectRef bullet_prefab;
  engine::ObjectRef bullet_fire_pos;
  engine::ObjectRef cam_transform;
  engine::ObjectRef player_transform;
  engine::ComponentRef<dest_positions> attacking_pos_class;
  engine::ObjectRef target_transform;
  bool is_running = false;
  int counter = 0;
  std::vector<std::string> states{"shooting_state", "crouch_state", "hit_state"};
  std::string current_state_name;
  bool waiting_end_state = false;
  bool wait_for_anim_start = false;
  int max_shooting_allowed = 5;
  int shoot_counter = 0;
  int bullet_count = 0;
  int my_spawn_id_is = -1;

  void update();

  void play_hit_2();
  void stop_movement() { is_running = false; }
  void make_hit_false();
  void my_spawn_id(int id) { my_spawn_id_is = id; }

  engine::Animator* animator() const;

 protected:
  // Looks up the attack-point container tagged `tag`.
  void find_container(std::string_view tag);
  // Runs to the first point of this soldier's spawn route in the container; without one, attacks where
  // it stands.
  void run_to_attack_point();
  void find_player_and_camera();
  void start_running(const engine::ObjectRef& target);
  void start_attack();
  void wait_for(std::string_view state);
  void face(engine::vec3 point);
  void face_player();
  engine::vec3 camera_position() const;
  // Creates a bullet aimed at `aim` (every fifth at the player instead) and sends the shot's sound.
  void fire_bullet(engine::vec3 aim);
  void set_bool(std::string_view p, bool v) const;
  bool get_bool(std::string_view p) const;
  bool in_state(std::string_view state) const;

  // What the members change.
  virtual bool stops_when_mission_ended() const { return false; }
  virtual int draw_burst_length() = 0;
  virtual void on_start_running() {}
  virtual void firing_window() = 0;
  virtual void on_last_pass_ended() {}
  virtual void on_crouch_ended() { start_attack(); }

  template <class T>
  static void describe_soldier_attack(engine::TypeInfo<T>& t) {
    auto f = []<class M>(M soldier_attack::*m) { return static_cast<M T::*>(m); };
    t.field("speed", f(&soldier_attack::speed))
        .field("anim_controller", f(&soldier_attack::anim_controller))
        .field("bullet_prefab", f(&soldier_attack::bullet_prefab))
        .field("bullet_fire_pos", f(&soldier_attack::bullet_fire_pos))
        .field("target_transform", f(&soldier_attack::target_transform))
        .field("is_running", f(&soldier_attack::is_running))
        .field("states", f(&soldier_attack::states))
        .field("max_shooting_allowed", f(&soldier_attack::max_shooting_allowed))
        .field("shoot_counter", f(&soldier_attack::shoot_counter))
        .field("bullet_count", f(&soldier_attack::bullet_count))
        .field("my_spawn_id_is", f(&soldier_attack::my_spawn_id_is))
        .operation("play_hit_2", f(&soldier_attack::play_hit_2))
        .operation("stop_movement", f(&soldier_attack::stop_movement))
        .operation("make_hit_false", f(&soldier_attack::make_hit_false));
  }
  // The members whose spawn index arrives as "my_spawn_id".
  template <class T>
  static void describe_spawn_id(engine::TypeInfo<T>& t) {
    t.operation("my_spawn_id", static_cast<void (T::*)(int)>(&soldier_attack::my_spawn_id));
  }

 private:
  void run_step();
  void run_wait_machine();
  void check_end_state();
  mutable engine::ComponentRef<engine::Animator> animator_;
};

// Bursts: the muzzle flashes and a bullet leaves in every frame of a shooting pass that finds `wait`
// set; "true_bool" sets it again a moment later while "attack" is on.
class burst_attack : public soldier_attack {
 public:
  engine::ObjectRef muzzle;
  engine::vec3 temp_pos{0};
  bool pos_bool = true;
  int temp = 0;
  bool wait = false;

  void true_bool();

 protected:
  static constexpr float kBurstPlaybackSpeed = 0.7f;
  static constexpr float kTrueBoolDelay = 0.005f;

  virtual float muzzle_flash_seconds() const = 0;
  void firing_window() override;
  void on_last_pass_ended() override { wait = false; }
  void choose_aim_point();

  template <class T>
  static void describe_burst_attack(engine::TypeInfo<T>& t) {
    describe_soldier_attack(t);
    auto f = []<class M>(M burst_attack::*m) { return static_cast<M T::*>(m); };
    t.field("muzzle", f(&burst_attack::muzzle)).operation("true_bool", f(&burst_attack::true_bool));
  }

 private:
  engine::Routine flash_muzzle(float seconds);
};

// Single shots: one bullet near the camera per shooting pass.
class single_shot_attack : public soldier_attack {
 protected:
  void firing_window() override;
  template <class T>
  static void describe_single_shot_attack(engine::TypeInfo<T>& t) {
    describe_soldier_attack(t);
  }
};

}  // namespace game
