#pragma once
// The player's health on the object tagged "Player": the damage taken in this life, a short
// invulnerability window after each accepted hit, the red damage flash, the camera shake, the HUD's
// health, and death at 100 points of damage. A player down in cover (`DuckManager`) takes no hits.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/data/type_registry.h"

namespace game {

class player_damage_controller : public engine::Component {
 public:
  // Totals of the whole run (every life, every mission), for the run summary.
  static inline double run_damage_taken = 0;
  static inline int run_deaths = 0;

  float overall_damage = 0;
  bool can_damage = true;
  bool is_player_dead = false;
  float r = 1, g = 0, b = 0;
  engine::ObjectRef gui_obj;
  int level_no = 0;
  float healed_time = 1.2f;
  engine::ObjectRef damage_shower_texture;  // a full-screen image; its Image's enabled flag shows it
  engine::ObjectRef scraths;
  engine::ObjectRef ingame_panel;
  engine::ObjectRef ragdol_player;
  engine::ObjectRef camera_shake;
  std::vector<engine::ObjectRef> pos_to_shoot_heli;

  void start();
  void update();

  void make_damage(float current_damage);
  void use_medic_kit();
  void Respwan_The_Player();
  void kill_the_player();
  void show_damage();

  static void describe(engine::TypeInfo<player_damage_controller>& t);
  static void reset_statics();

 private:
  // A hit, whether or not the player is in cover.
  void take_damage(float current_damage);
  engine::Routine heal_timer();
  engine::Routine fall_and_die();
  void hide_overlay_reset();
  void shake_camera();
};

}  // namespace game
