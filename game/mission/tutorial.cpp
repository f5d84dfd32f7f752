#include "game/mission/tutorial.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/names.h"
#include "game/common/ui_access.h"
#include "game/mission/enemy_spawner.h"
#include "game/mission/game_manager.h"

namespace game {

int tutorial::step() const {
  return world().prefs().get_int(names::key::tut, not_started);
}

const engine::ObjectRef* tutorial::panel_of(int s) const {
  switch (s) {
    case assult_shoot:
      return &assult_shoot_panel;
    case sniper_switch:
      return &sniper_panel;
    case sniper_shoot:
      return &sniper_shoot_panel;
    case rpg_switch:
      return &rpg_panel;
    case rpg_shoot:
      return &rpg_shoot_panel;
    default:
      return nullptr;
  }
}

void tutorial::hide_all() {
  for (int s = assult_shoot; s <= rpg_shoot; ++s) set_shown(*panel_of(s), false);
}

void tutorial::start() {
  const int s = step();
  // The tutorial belongs to the first mission: a later level (reached on a fresh profile only by the
  // developer's level switch) leaves it, and its stored step, for when level 1 is played.
  if (s >= finished || GameManager::level_no > 1) {
    is_tut_running = false;
    game_object().set_active(false);
    return;
  }
  hide_all();
  // A tutorial left at a step resumes there: its instruction shows again and the mission is held
  // as it was, rather than leaving the player at a step with no word of what it waits for.
  if (const engine::ObjectRef* p = panel_of(s)) {
    set_shown(*p, true);
    is_tut_running = true;
  }
  // The spawner takes its spawn points before its first frame too: the helicopter comes a frame later.
  if (s == rpg_shoot) start_routine(bring_helicopter_next_frame());
}

engine::Routine tutorial::bring_helicopter_next_frame() {
  co_await engine::next_frame();
  bring_helicopter();
}

// The first mission has no helicopter of its own: the last step has the spawner make one, at its next
// helicopter spawn point.
void tutorial::bring_helicopter() {
  if (step() != rpg_shoot) return;
  if (auto* spawner = world().find_object_of_type<enemy_spawner>())
    spawner->make_heli();
  else
    log("tutorial: no enemy_spawner to bring the helicopter");
}

bool tutorial::advance(int from, int to, const engine::ObjectRef& hide, const engine::ObjectRef* show) {
  if (step() != from) return false;
  set_shown(hide, false);
  if (show) set_shown(*show, true);
  world().prefs().set_int(names::key::tut, to);
  return true;
}

void tutorial::make_tutoral_true() {
  if (step() != not_started) return;
  set_shown(assult_shoot_panel, true);
  world().prefs().set_int(names::key::tut, assult_shoot);
  is_tut_running = true;
}

void tutorial::enemy_dead_with_assult() {
  advance(assult_shoot, sniper_switch, assult_shoot_panel, &sniper_panel);
}

void tutorial::shoot_with_sniper() {
  advance(sniper_switch, sniper_shoot, sniper_panel, &sniper_shoot_panel);
}

void tutorial::hide_sniper() {
  if (step() == sniper_shoot) set_shown(sniper_shoot_panel, false);
}

void tutorial::enemy_dead_with_sniper() {
  advance(sniper_shoot, rpg_switch, sniper_shoot_panel, &rpg_panel);
}

void tutorial::shoot_with_rpg() {
  if (advance(rpg_switch, rpg_shoot, rpg_panel, &rpg_shoot_panel)) bring_helicopter();
}

void tutorial::complete_tut() {
  world().prefs().set_int(names::key::tut, finished);
  hide_all();
  is_tut_running = false;
  game_object().set_active(false);
}

void tutorial::describe(engine::TypeInfo<tutorial>& t) {
  using S = tutorial;
  t.field("assult_shoot_panel", &S::assult_shoot_panel)
      .field("sniper_panel", &S::sniper_panel)
      .field("sniper_shoot_panel", &S::sniper_shoot_panel)
      .field("rpg_panel", &S::rpg_panel)
      .field("rpg_shoot_panel", &S::rpg_shoot_panel)
      .operation("make_tutoral_true", &S::make_tutoral_true)
      .operation("enemy_dead_with_assult", &S::enemy_dead_with_assult)
      .operation("shoot_with_sniper", &S::shoot_with_sniper)
      .operation("hide_sniper", &S::hide_sniper)
      .operation("enemy_dead_with_sniper", &S::enemy_dead_with_sniper)
      .operation("shoot_with_rpg", &S::shoot_with_rpg)
      .operation("complete_tut", &S::complete_tut)
      .operation("Zoom_tut", &S::Zoom_tut)
      .operation("move_tut", &S::move_tut)
      .operation("zoom_move_tut", &S::zoom_move_tut);
}

}  // namespace game
