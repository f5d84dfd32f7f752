/*
 * Sets a mission up in two stages around a stopped clock. awake validates the run-wide level
 * number, copies that level's environment into the world and reads the array_start_pos on the copy
 * to pick the player's movement component and place the first enemies. on_enable stops time the
 * first time it runs, and start hides the start objects. start_the_game then restarts the clock,
 * swaps the panels and messages the tutorial, sound and GUI objects; once_called makes it take
 * effect once.
 */
#include "game/mission/game_starter.h"

#include <string>

#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/component_calls.h"
#include "game/common/menu_ui.h"
#include "game/common/names.h"
#include "game/common/shared_statics.h"
#include "game/common/ui_access.h"
#include "game/mission/array_start_pos.h"
#include "game/mission/game_manager.h"

namespace game {

namespace {
// A null object or a missing component is passed over silently.
void enable_component(engine::GameObject* obj, std::string_view type, bool on) {
  if (engine::Component* c = obj ? obj->get_component(type) : nullptr) c->set_enabled(on);
}
}  // namespace

void game_starter::awake() {
  ads_obj = world().find_with_tag(names::tag::ads_obj);
  world().prefs().set_int(names::key::run, 0);
  // With play_it_is set, no level is checked or built here and no banner is shown.
  if (play_it_is) return;
  level_no = checked_level();
  build_level(level_no);
  Show_Banner();
}

int game_starter::checked_level() {
  int level = GameManager::level_no;
  // 0 is the default of GameManager::level_no and counts as level 1. With 5 entries in env_array,
  // levels 1 to 4 pass, while 5 or -2 is logged and becomes 1.
  if (level == 0) level = 1;
  if (level < 0 || size_t(level) >= env_array.size()) {
    log("level number is greater than what we have made");
    level = 1;
  }
  // Written back so that other readers of the static, such as the level text set in start, see the
  // corrected number.
  GameManager::level_no = level;
  return level;
}

void game_starter::build_level(int level) {
  // Needed even after checked_level, because its fallback of 1 is itself out of range when
  // env_array has fewer than two entries.
  if (size_t(level) >= env_array.size()) return;
  engine::GameObject* tmpl = env_array[size_t(level)].get();
  if (!tmpl) return;
  engine::vec3 pos(0);
  engine::quat rot = engine::quat_identity;
  if (size_t(level) < env_array_pos.size())
    if (engine::GameObject* at = env_array_pos[size_t(level)].get()) {
      pos = at->transform().position();
      rot = at->transform().rotation();
    }
  engine::GameObject& env = world().instantiate(*tmpl, pos, rot);
  array_start_pos* desc = env.get_component<array_start_pos>();
  // An environment without this component gets no movement choice and no first enemies.
  if (!desc) return;
  choose_movement(*desc);
  place_first_enemies(*desc);
}

// The two components are switched in opposition, so is_static leaves one of them driving the
// player.
void game_starter::choose_movement(const array_start_pos& desc) {
  engine::GameObject* p = player.get();
  enable_component(p, names::type::bird_movement_1, !desc.is_static);
  enable_component(p, names::type::heli_static_movement, desc.is_static);
}

// Enemies take positions in a ring from a random start, one step per enemy. With 3 positions, a =
// 2 and four valid elements, the positions used are 2, 0, 1, 2. An element outside the prefab list
// is logged and does not use up a position.
void game_starter::place_first_enemies(const array_start_pos& desc) {
  const int count = int(desc.array_enemy_pos.size());
  int a = world().random().range(0, count);
  for (int e : desc.level_elements) {
    if (e < 0 || size_t(e) >= prefabs_enemy_objs.size()) {
      log("see your input regarding generation of the enemies");
      continue;
    }
    engine::vec3 pos(0);
    // With no positions count is 0, this test fails and the enemies are made at the origin.
    if (a < count)
      if (engine::GameObject* at = desc.array_enemy_pos[size_t(a)].get()) pos = at->transform().position();
    if (engine::GameObject* tmpl = prefabs_enemy_objs[size_t(e)].get()) {
      engine::GameObject& made = world().instantiate(*tmpl, pos, engine::quat_identity);
      // Prefab 0 is the one that is told which position index it was given.
      if (e == 0) made.send_message(names::msg::my_spawn_id, a);
    }
    if (++a >= count) a = 0;
  }
}

void game_starter::on_enable() {
  engine::GameObject* hud = world().find_with_tag(names::tag::ingamegui);
  // The reference stays empty unless the tagged object really has an InGameGUI; start_the_game
  // checks for that before calling it.
  gui_script = hud && hud->get_component(names::type::InGameGUI) ? hud->ref() : engine::ObjectRef();
  InGameGUI_statics::Mode = -1;
  // Keeps a later re-enable from stopping the clock of a mission already under way.
  if (is_game_started) return;
  is_game_started = true;
  world().set_time_scale(0);
}

void game_starter::start() {
  InGameGUI_statics::Mode = -1;
  GameManager::soldier_killed = 0;
  show_start_objs(false);
  set_text(level_show_text, std::to_string(GameManager::level_no));
  maybe_show_start_ad();
}

void game_starter::maybe_show_start_ad() {
  engine::PrefStore& prefs = world().prefs();
  // A missing Playing_first_time key reads as 0 and so does not hold the ad back.
  if (menu_ui::country_allows_ads(world()) && !once_called && menu_ui::banners_released() && ads_obj &&
      prefs.get_int(names::key::Playing_first_time, 0) == 0)
    ads_obj->send_message(names::msg::show_nimbo_ad_dev);
}

void game_starter::show_start_objs(bool on) {
  for (const engine::ObjectRef& o : start_objs) set_shown(o, on);
}

void game_starter::start_the_game() {
  if (once_called) return;
  once_called = true;
  engine::World& w = world();
  Hide_Banner();
  // Undoes the zero time scale set in on_enable.
  w.set_time_scale(1);
  InGameGUI_statics::Mode = 0;
  if (engine::GameObject* tut = w.find_with_tag(names::tag::tut_manager))
    tut->send_message(names::msg::custom_start);
  else
    log("tut_manager not found");
  const bool first_level = GameManager::level_no == 1;
  // Level 1 plays the line whatever the draw, other levels when it gives 0. The draw is evaluated
  // first, so level 1 also uses up a random number.
  if (engine::GameObject* sound = w.find_with_tag(names::tag::interactive_sound))
    if (w.random().range(0, 2) == 0 || first_level) sound->send_message(names::msg::play_kill_them_all);
  show_start_objs(true);
  set_shown(tips_panel, first_level);
  set_shown(start_panel, false);
  engine::PrefStore& prefs = w.prefs();
  if (prefs.get_int(names::key::tut) != 3) set_shown(tutorial_panel, true);
  set_enabled(false);
  if (engine::GameObject* gui = gui_script.object().get()) {
    call_component(*gui, names::type::InGameGUI, names::msg::disbale_ad_panel, {}, false);
    if (first_level)
      call_component(*gui, names::type::InGameGUI, names::msg::activeate_ingame_panel, {}, false);
  }
  // Step 0 means the tutorial has not begun. One left at a later step is resumed by
  // tutorial::start instead.
  if (prefs.get_int(names::key::tut) == 0)
    send_to_tag(w, names::tag::tutorial, names::msg::make_tutoral_true);
  send_to_tag(w, names::tag::MainCamera, names::msg::play_click_sound);
}

void game_starter::Show_Banner() {
  menu_ui::show_banner(ads_obj, "fb");
}

void game_starter::Hide_Banner() {
  menu_ui::hide_banner(ads_obj);
}

void game_starter::describe(engine::TypeInfo<game_starter>& t) {
  using S = game_starter;
  t.field("is_game_started", &S::is_game_started)
      .field("level_no", &S::level_no)
      .field("gui_script", &S::gui_script)
      .field("once_called", &S::once_called)
      .field("play_it_is", &S::play_it_is)
      .field("prefabs_enemy_objs", &S::prefabs_enemy_objs)
      .field("env_array", &S::env_array)
      .field("env_array_pos", &S::env_array_pos)
      .field("level_show_text", &S::level_show_text)
      .field("start_panel", &S::start_panel)
      .field("tutorial_panel", &S::tutorial_panel)
      .field("tips_panel", &S::tips_panel)
      .field("start_objs", &S::start_objs)
      .field("player", &S::player)
      .field("ads_obj", &S::ads_obj)
      .operation("start_the_game", &S::start_the_game)
      .operation("Show_Banner", &S::Show_Banner)
      .operation("Hide_Banner", &S::Hide_Banner);
}

}  // namespace game
