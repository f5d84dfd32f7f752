/*
 * Places the towers at start, then brings on one wave per enable_next_wave call, with wave_count
 * as the index of the next. Such a call activates the wave's object, swaps prepared soldiers for
 * copies of the two templates and messages the player and sound objects. When no wave is left, it
 * sets the flag that GameManager::update waits for before checking for a win.
 */
#include "game/mission/wave_manager.h"

#include "engine/core/world.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"
#include "game/mission/game_manager.h"

namespace game {

void Wave_manager::start() {
  place_towers();
  player = world().find_with_tag(names::tag::Player);
}

void Wave_manager::place_towers() {
  if (tower_pos.empty()) return;
  // Towers take spots in a ring from a random start: with 3 spots and i = 2 the order is 2, 0, 1.
  // An empty tower entry uses up no spot.
  size_t i = size_t(world().random().range(0, int(tower_pos.size())));
  for (const engine::ObjectRef& t : tower) {
    engine::GameObject* spot = tower_pos[i].get();
    if (t && spot) {
      world().instantiate(*t, spot->transform().position(), spot->transform().rotation());
      ++i;
    }
    if (i >= tower_pos.size()) i = 0;
  }
}

void Wave_manager::enable_next_wave() {
  // Tested ahead of have_wave, so completion does not depend on it. With 3 waves, the call after
  // the third one sets the flag.
  if (wave.empty() || size_t(wave_count) >= wave.size()) {
    GameManager::waves_completed = true;
    return;
  }
  engine::GameObject* next = wave[size_t(wave_count)].get();
  if (!next || !have_wave) return;
  engine::World& w = world();
  // Earlier towers lose the tag before the new wave is activated, so man_towers, which searches by
  // it, does not man them again.
  for (engine::GameObject* wood : w.find_all_with_tag(names::tag::wood)) wood->set_tag(names::tag::Untagged);
  next->set_active(true);
  replace_attackers();
  man_towers();
  if (engine::GameObject* p = player.get()) p->send_message(names::msg::move_to_next_point);
  ++wave_count;
  send_to_tag(w, names::tag::interactive_sound, names::msg::play_wave_sound);
  send_to_tag(w, names::tag::Player, names::msg::increase_speed);
}

void Wave_manager::replace_attackers() {
  engine::GameObject* tmpl = enemyAttacking.get();
  if (!tmpl) return;
  engine::World& w = world();
  for (engine::GameObject* soldier : w.find_all_with_tag(names::tag::enemy_soldier)) {
    // Soldiers without this component stay as they are.
    if (!soldier->get_component(names::type::enemy_attacking_tower)) continue;
    w.instantiate(*tmpl, soldier->transform().position(), soldier->transform().rotation());
    w.destroy(*soldier);
  }
}

// Each tower of the new wave gets fresh occupants in place of its prepared ones, in child order.
void Wave_manager::man_towers() {
  engine::GameObject* tmpl = enemyInTower.get();
  if (!tmpl) return;
  engine::World& w = world();
  for (engine::GameObject* wood : w.find_all_with_tag(names::tag::wood)) {
    if (!wood->get_component(names::type::heli_controller)) continue;
    // Gathered first, because the loop below adds children to the tower and destroys old ones.
    std::vector<engine::GameObject*> occupants;
    for (engine::GameObject* c : wood->transform().children())
      if (c->compare_tag(names::tag::enemy_soldier)) occupants.push_back(c);
    for (engine::GameObject* old : occupants) {
      w.instantiate(*tmpl, old->transform().position(), engine::quat_identity, &wood->transform());
      w.destroy(*old);
    }
  }
}

// Activates the next wave without the retagging, replacements or messages, and sets have_wave,
// without which enable_next_wave will not bring on a wave.
void Wave_manager::show_enemy() {
  if (size_t(wave_count) >= wave.size()) return;
  if (engine::GameObject* next = wave[size_t(wave_count)].get()) next->set_active(true);
  ++wave_count;
  have_wave = true;
}

void Wave_manager::describe(engine::TypeInfo<Wave_manager>& t) {
  t.field("enemyInTower", &Wave_manager::enemyInTower)
      .field("enemyAttacking", &Wave_manager::enemyAttacking)
      .field("wave", &Wave_manager::wave)
      .field("tower", &Wave_manager::tower)
      .field("tower_pos", &Wave_manager::tower_pos)
      .field("player", &Wave_manager::player)
      .field("wave_count", &Wave_manager::wave_count)
      .field("have_wave", &Wave_manager::have_wave)
      .operation("enable_next_wave", &Wave_manager::enable_next_wave)
      .operation("show_enemy", &Wave_manager::show_enemy);
}

}  // namespace game
