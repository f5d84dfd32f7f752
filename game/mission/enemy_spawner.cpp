/*
 * Drives a mission's waves as a small state machine stepped by update: wait until few enemies
 * remain, ask the environment for a wave, then count it and release vehicles. can_gen_enemies and
 * wave_active together hold the state, and each step takes its own frame. awake must run before
 * start, because it fixes level_no, which the table lookups depend on.
 */
#include "game/mission/enemy_spawner.h"

#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/names.h"
#include "game/common/pref_defaults.h"
#include "game/common/ui_access.h"
#include "game/mission/array_start_pos.h"
#include "game/mission/class_of_trans.h"
#include "game/mission/game_manager.h"

namespace game {

namespace {
class_of_trans* list_of(const engine::ObjectRef& obj) {
  return obj ? obj->get_component<class_of_trans>() : nullptr;
}
int list_size(const engine::ObjectRef& obj) {
  class_of_trans* l = list_of(obj);
  return l ? int(l->trasn.size()) : 0;
}
}  // namespace

// With the table {0, 3, 5}, level 2 gives 5 and level 9 falls back to slot 1, giving 3; a table of
// one entry or none gives 0 there.
int enemy_spawner::table_at(const std::vector<int>& table, int level) {
  if (level >= 0 && size_t(level) < table.size()) return table[size_t(level)];
  return table.size() > 1 ? table[1] : 0;
}

void enemy_spawner::awake() {
  level_no = GameManager::level_no == 0 ? 1 : GameManager::level_no;
  // Both tables must cover the level, otherwise the allowance becomes a flat 3.
  if (size_t(level_no) < number_of_helis.size() && size_t(level_no) < number_of_humvees.size()) {
    max_rockets = number_of_helis[size_t(level_no)] + number_of_humvees[size_t(level_no)];
  } else {
    max_rockets = 3;
    log("problem is with the level number and array in enemy_spawner");
  }
  engine::PrefStore& prefs = world().prefs();
  set_int_if_missing(prefs, names::key::saved_missiles, 0);
  engine::GameObject* hud = world().find_with_tag(names::tag::ingamegui);
  // The HUD field receives the level's own allowance, before saved missiles are added. With 2
  // helicopters, 3 humvees and 4 saved missiles, the field gets 5 and max_rockets ends at 9.
  if (!set_field(hud, names::type::InGameGUI, "total_level_rockets", max_rockets))
    log("enemy spawner::: issue in finding ingamegui script");
  max_rockets += prefs.get_int(names::key::saved_missiles, 0);
}

void enemy_spawner::start() {
  can_gen_enemies = wave_active = false;
  engine::World& w = world();
  env_ = w.find_with_tag(names::tag::env);
  array_start_pos* env_pos = env_ ? env_->get_component<array_start_pos>() : nullptr;
  max_start_pos = env_pos ? int(env_pos->array_enemy_pos.size()) : 0;
  max_waves = table_at(number_of_waves, level_no);
  current_wave = 0;
  humvee_list_ = w.find_with_tag(names::tag::humvee_spawn_pos);
  heli_list_ = w.find_with_tag(names::tag::heli_spawn_pos);
  max_humvee_start_pos = list_size(humvee_list_);
  max_heli_start_pos = list_size(heli_list_);
  // A random first slot varies where vehicles appear; later ones take the following slots in
  // order.
  humvee_rand_pos = w.random().range(0, max_humvee_start_pos);
  ran_heli_start_pos = w.random().range(0, max_heli_start_pos);
}

bool enemy_spawner::field_thinned() const {
  const engine::World& w = world();
  // The two tags are tested separately, not summed: with min_enemies at 2, two objects of each tag
  // still pass, but three of either hold the wave back.
  return int(w.count_with_tag(names::tag::enemy_soldier)) <= min_enemies &&
         int(w.count_with_tag(names::tag::Enemy)) <= min_enemies;
}

void enemy_spawner::update() {
  if (!can_gen_enemies) {
    // The counter is not reset here, so the first four updates always wait, and from the fifth on
    // only the enemy count matters.
    if (++counter < 5 || !field_thinned()) return;
    wave_active = true;
    start_rand = 0;
    can_gen_enemies = true;
  } else if (wave_active) {
    // The message goes to the root of the environment's hierarchy, which may be a different object
    // from the tagged one.
    if (engine::GameObject* env = env_.get())
      env->transform().root().game_object().send_message(names::msg::enable_next_wave);
    wave_active = false;
    if (++start_rand >= max_start_pos) start_rand = 0;
  } else {
    count_wave();
  }
}

// Clears can_gen_enemies so that update waits again, then releases at most one vehicle of each
// kind. With 3 helicopters, 1 humvee and 2 waves, the first wave brings one of each, and the
// second brings a helicopter and then the last one through the closing loop.
void enemy_spawner::count_wave() {
  can_gen_enemies = false;
  ++current_wave;
  if (heli_generated < helis_of_level()) make_heli();
  if (humvee_generated < humvees_of_level()) make_humvee();
  if (current_wave < max_waves) return;
  while (humvee_generated < humvees_of_level()) make_humvee();
  while (heli_generated < helis_of_level()) make_heli();
}

engine::GameObject* enemy_spawner::make_vehicle(const engine::ObjectRef& prefab,
                                                const engine::ObjectRef& spawn_list, int cursor) {
  engine::GameObject* tmpl = prefab.get();
  if (!tmpl) return nullptr;
  // A missing list, slot or point leaves the vehicle at the world origin; null is returned only
  // when there is no prefab.
  engine::vec3 pos(0);
  class_of_trans* list = list_of(spawn_list);
  if (list && cursor >= 0 && size_t(cursor) < list->trasn.size())
    if (engine::GameObject* p = list->trasn[size_t(cursor)].get()) pos = p->transform().position();
  return &world().instantiate(*tmpl, pos, engine::quat_identity);
}

void enemy_spawner::make_humvee() {
  const int index = humvee_rand_pos;
  engine::GameObject* made = make_vehicle(humvee_prefab, humvee_list_, index);
  // Counted even when nothing was made: the closing loops in count_wave run until this number
  // reaches the level's total and would never end without a prefab.
  ++humvee_generated;
  if (!made) return;
  // The vehicle is told the slot it was placed at, so the index is saved before the cursor moves
  // on and wraps.
  made->send_message(names::msg::set_spawn_id, index);
  if (++humvee_rand_pos >= max_humvee_start_pos) humvee_rand_pos = 0;
}

void enemy_spawner::make_heli() {
  const int index = ran_heli_start_pos;
  engine::GameObject* made = make_vehicle(heli_prefab, heli_list_, index);
  // As with humvees, counting before the null check is what lets the loop in count_wave finish.
  ++heli_generated;
  if (!made) return;
  made->send_message(names::msg::my_spawn_id, index);
  if (++ran_heli_start_pos >= max_heli_start_pos) ran_heli_start_pos = 0;
}

void enemy_spawner::invoke_humvees() {
  humvee_rand_pos = world().random().range(0, max_humvee_start_pos);
  // The delays grow with i, so three humvees are scheduled at 10, 20 and 30 rather than together.
  for (int i = 1; i <= humvees_of_level(); ++i) invoke(names::msg::make_humvee, 10.f * float(i));
}

void enemy_spawner::invoke_heli() {
  // Spaced by 12 instead of 10, giving 12, 24 and 36 for three helicopters.
  for (int i = 1; i <= helis_of_level(); ++i) invoke(names::msg::make_heli, 12.f * float(i));
}

// max_rockets is static and shared, so it is not among the fields; the environment and list
// references are found by tag in start.
void enemy_spawner::describe(engine::TypeInfo<enemy_spawner>& t) {
  t.field("number_of_waves", &enemy_spawner::number_of_waves)
      .field("number_of_humvees", &enemy_spawner::number_of_humvees)
      .field("number_of_helis", &enemy_spawner::number_of_helis)
      .field("min_enemies", &enemy_spawner::min_enemies)
      .field("humvee_prefab", &enemy_spawner::humvee_prefab)
      .field("heli_prefab", &enemy_spawner::heli_prefab)
      .field("level_no", &enemy_spawner::level_no)
      .field("counter", &enemy_spawner::counter)
      .field("can_gen_enemies", &enemy_spawner::can_gen_enemies)
      .field("wave_active", &enemy_spawner::wave_active)
      .field("start_rand", &enemy_spawner::start_rand)
      .field("max_start_pos", &enemy_spawner::max_start_pos)
      .field("current_wave", &enemy_spawner::current_wave)
      .field("max_waves", &enemy_spawner::max_waves)
      .field("humvee_generated", &enemy_spawner::humvee_generated)
      .field("heli_generated", &enemy_spawner::heli_generated)
      .field("humvee_rand_pos", &enemy_spawner::humvee_rand_pos)
      .field("max_humvee_start_pos", &enemy_spawner::max_humvee_start_pos)
      .field("ran_heli_start_pos", &enemy_spawner::ran_heli_start_pos)
      .field("max_heli_start_pos", &enemy_spawner::max_heli_start_pos)
      .operation("make_humvee", &enemy_spawner::make_humvee)
      .operation("make_heli", &enemy_spawner::make_heli)
      .operation("invoke_humvees", &enemy_spawner::invoke_humvees)
      .operation("invoke_heli", &enemy_spawner::invoke_heli);
}

}  // namespace game
