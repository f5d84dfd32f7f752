#pragma once
// The air strike jet: it lines up behind the player, flies over at 120 units a second and strikes
// once as it sets off: 4000 to every vehicle, then every soldier present dies, one each 0.1 s. Its
// bombs are what the player sees fall.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class air_strike_movement : public engine::Component {
 public:
  static constexpr float kSpeed = 120;
  static constexpr float kBehind = 50;
  static constexpr float kAhead = 150;
  static constexpr float kRunAfter = 1.5f;
  static constexpr float kLifetime = 8;
  static constexpr int kVehicleDamage = 4000;
  static constexpr float kKillInterval = 0.1f;

  engine::ObjectRef player_trans;
  engine::vec3 start_pos{0};
  engine::vec3 final_pos{0};
  bool can_move = false;
  bool call_destruction = false;
  engine::ObjectRef bomb;  // template dropped over each soldier the strike kills; optional

  void start();
  void update();
  void make_runable() { can_move = true; }

  static void describe(engine::TypeInfo<air_strike_movement>& t);

 private:
  engine::Routine kill_soldiers(std::vector<engine::ObjectRef> soldiers);
  void drop_bomb_over(const engine::GameObject& soldier);
};

}  // namespace game
