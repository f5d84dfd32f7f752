#pragma once
// The first mission's tutorial on the object tagged "tutorial": five steps (rifle shot, switch to the
// sniper, sniper shot, switch to the rocket launcher, destroy a helicopter) kept in the profile key
// "tut" so a mission left half way resumes at its step. While it runs the gunship holds still and, on
// level 1, the player cannot be hurt. The last step brings the helicopter to destroy.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/data/type_registry.h"

namespace game {

class tutorial : public engine::Component {
 public:
  // "tut" values.
  static constexpr int not_started = 0;
  static constexpr int assult_shoot = 1;
  static constexpr int sniper_switch = 2;
  static constexpr int sniper_shoot = 3;
  static constexpr int rpg_switch = 4;
  static constexpr int rpg_shoot = 5;
  static constexpr int finished = 6;

  static inline bool is_tut_running = false;

  engine::ObjectRef assult_shoot_panel;
  engine::ObjectRef sniper_panel;
  engine::ObjectRef sniper_shoot_panel;
  engine::ObjectRef rpg_panel;
  engine::ObjectRef rpg_shoot_panel;

  void start();

  void make_tutoral_true();
  void enemy_dead_with_assult();
  void shoot_with_sniper();
  void hide_sniper();
  void enemy_dead_with_sniper();
  void shoot_with_rpg();
  void complete_tut();
  // Aim and zoom prompts the senders still send; the steps do not wait on them.
  void Zoom_tut() {}
  void move_tut() {}
  void zoom_move_tut() {}

  static void describe(engine::TypeInfo<tutorial>& t);
  static void reset_statics() { is_tut_running = false; }

 private:
  int step() const;
  // Moves from step `from` to `to`, swapping the panels; a message for another step changes nothing,
  // so a late or repeated notice never winds the tutorial back.
  bool advance(int from, int to, const engine::ObjectRef& hide, const engine::ObjectRef* show);
  const engine::ObjectRef* panel_of(int step) const;
  void hide_all();
  void bring_helicopter();
  engine::Routine bring_helicopter_next_frame();
};

}  // namespace game
