#pragma once
// Fire control of a vehicle's gun: turns toward the player, starts firing once the player is in range
// (or on "start_firing"), then fires bullets at a fixed rate, or alternates between 50-bullet bursts
// and single rockets when it has rockets. Acts only while the mission is being played (HUD mode 0).
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class enemy_weapon_controller : public engine::Component {
 public:
  static constexpr int kRangeCheckFrames = 5;
  static constexpr int kBulletsPerBurst = 50;  // bullet-mode shots before the mode is drawn again
  static constexpr int kRocketsPerVolley = 1;

  float fire_rate = 0.04f;
  float min_distance = 0;
  engine::ObjectRef bullet_prefab;
  engine::ObjectRef rocket_prefab;
  std::vector<engine::ObjectRef> bullet_pos;
  bool has_rocket = false;
  engine::ObjectRef player;
  engine::vec3 player_pos{0};
  bool can_fire = false;
  float next_fire_time = 0;
  float simple_fire_rate = 0;
  float rocket_fire_rate = 3;
  bool fire_rocket_on = false;
  int number_of_fire = 0;
  int bullet_counter = 0;
  int counter = 0;
  engine::ObjectRef gui_script;  // the HUD object ("ingamegui")

  void start();
  void update();
  void start_firing() { can_fire = true; }
  void get_player_pos();

  static void describe(engine::TypeInfo<enemy_weapon_controller>& t);

 private:
  void shoot();
  void pick_mode();
  void redraw_mode_after(int shots);
};

}  // namespace game
