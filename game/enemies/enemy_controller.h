/*
 * Declares the state that the update loop, the shots and the damage calls share: current_animation
 * decides which clip plays and whether bullets leave, is_running and counter pace the time before
 * the fight, and the death flags shut out further damage.
 */
#pragma once
// The clip-list soldier: plays clips by index from a list, fires at the player while the mission is
// played, may enter by parachute, and dies by itself (no ragdoll).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_ref.h"
#include "engine/core/contact.h"
#include "engine/data/type_registry.h"

namespace engine {
class Animation;
class Rigidbody;
}  // namespace engine

namespace game {

class enemy_controller : public engine::Component {
 public:
  // Indices into `animations`.
  static constexpr int kDeathClip = 4, kFiringClip = 5, kBlastDeathClip = 6, kOpeningClip = 7;

  int health_value = 100;
  std::vector<std::string> animations;
  engine::ComponentRef<engine::Animation> anim;
  std::string current_animation;
  bool is_running = false;
  bool is_dead = false;
  // Set together with is_dead in die(); on_trigger_enter tests this one, the other damage calls
  // test is_dead.
  bool is_soldier_dead = false;
  bool is_paratrooper = false;
  engine::ObjectRef parachute_obj;
  // Where a paratrooper comes down, set in awake(); start() zeroes it for other soldiers.
  engine::vec3 target_point{0};
  // Updates counted while is_running holds; back to 0 on each fifth.
  int counter = 0;
  engine::vec3 player_pos{0};
  engine::ObjectRef cam_transform;
  engine::ObjectRef bullet_prefab;
  engine::ObjectRef bullet_fire_pos;
  // Counts the bullets fired, to pick out every fifth.
  int bullet_count = 0;
  engine::ObjectRef blood_prefab;
  engine::ObjectRef blood_ins_pos;
  engine::ObjectRef air_strike_explosion;
  engine::ObjectRef arrow_ptr;
  engine::ObjectRef health_dis_contrl;
  int my_pos_id = -1;

  void awake();
  void start();
  void update();
  void on_trigger_enter(const engine::Contact& contact);

  void damage_is(int amount);
  void explode(engine::vec3 origin);
  void die_with_air_strike();
  void damage();
  void start_shooting();
  void my_spawn_id(int id) { my_pos_id = id; }

  static void describe(engine::TypeInfo<enemy_controller>& t);

 private:
  engine::Routine landing();
  void play_current();
  void fire_once();
  void lose_health(int amount);
  void show_health();
  void bleed();
  void die(int clip, float fade);
  void death_bookkeeping();
  const std::string& clip(int index) const;
  engine::Rigidbody* body() const;
  // True from a shot until the firing clip passes its half or a clip is started anew.
  bool fired_this_pass_ = false;
};

}  // namespace game
