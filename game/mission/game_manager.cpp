/*
 * Decides the mission's outcome from the static kill counters and the waves_completed flag. awake
 * reads the vehicle targets for the level from the spawner, and update polls for a win once the
 * waves are over. A loss comes in through player_dead. Both outcomes go through call_game_end,
 * where game_end_called lets one result out until call_for_respwan reopens it.
 */
#include "game/mission/game_manager.h"

#include "engine/core/world.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"
#include "game/mission/enemy_spawner.h"

namespace game {

void GameManager::awake() {
  engine::GameObject* spawner_obj = world().find_with_tag(names::tag::enemy_spawner);
  enemy_spawner* spawner = spawner_obj ? spawner_obj->get_component<enemy_spawner>() : nullptr;
  // Without a spawner the targets keep the values they already hold.
  if (!spawner) return;
  max_humvee = enemy_spawner::table_at(spawner->number_of_humvees, level_no);
  max_heli = enemy_spawner::table_at(spawner->number_of_helis, level_no);
}

void GameManager::start() {
  humvee_destroyed = heli_destroyed = soldier_killed = 0;
  waves_completed = false;
  is_game_end = false;
}

void GameManager::update() {
  if (is_game_end || !waves_completed) return;
  // Five updates return here and the sixth resets the counter and checks, so the tag counts run on
  // one update in six.
  if (++counter < 6) return;
  counter = 0;
  check_win();
}

void GameManager::check_win() {
  engine::World& w = world();
  if (w.count_with_tag(names::tag::enemy_soldier) > 0) return;
  // A target of 0 is met at once, and kills beyond a target still satisfy it.
  if (humvee_destroyed >= max_humvee && heli_destroyed >= max_heli && waves_completed &&
      w.count_with_tag(names::tag::Enemy) == 0) {
    // Set before call_game_end, which reads it to choose between the success and failure sounds.
    is_game_status = true;
    is_game_end = true;
    call_game_end();
  }
}

void GameManager::call_game_end() {
  if (game_end_called) return;
  game_end_called = true;
  invoke(names::msg::send_msg_for_game_end, 0.4f);
  send_to_tag(world(), names::tag::interactive_sound,
              is_game_status ? names::msg::play_mission_accomplished : names::msg::play_generic_mission_fail);
}

void GameManager::call_for_respwan() {
  // A respawn is relayed only after an end was called; otherwise no delayed message is queued.
  if (!game_end_called) return;
  game_end_called = false;
  invoke(names::msg::send_msg_for_reswpan, 0.4f);
}

void GameManager::player_dead() {
  is_game_status = false;
  call_game_end();
}

void GameManager::game_lost_called() {
  player_dead();
}

void GameManager::player_respwaned() {
  is_game_status = true;
  call_for_respwan();
  send_to_tag(world(), names::tag::Player, names::msg::Respwan_The_Player);
}

void GameManager::send_msg_for_game_end() {
  send_message(names::msg::game_is_ended, is_game_status);
}

void GameManager::send_msg_for_reswpan() {
  send_message(names::msg::player_respwan);
}

// start clears the mission counters too, but leaves level_no alone so that the chosen level
// carries into the mission; here it goes back to 0 as well.
void GameManager::reset_statics() {
  level_no = humvee_destroyed = heli_destroyed = soldier_killed = 0;
  waves_completed = false;
}

void GameManager::describe(engine::TypeInfo<GameManager>& t) {
  t.field("counter", &GameManager::counter)
      .field("is_game_end", &GameManager::is_game_end)
      .field("max_humvee", &GameManager::max_humvee)
      .field("max_heli", &GameManager::max_heli)
      .field("game_end_called", &GameManager::game_end_called)
      .field("is_game_status", &GameManager::is_game_status)
      .operation("call_game_end", &GameManager::call_game_end)
      .operation("call_for_respwan", &GameManager::call_for_respwan)
      .operation("player_dead", &GameManager::player_dead)
      .operation("game_lost_called", &GameManager::game_lost_called)
      .operation("player_respwaned", &GameManager::player_respwaned)
      .operation("is_game_ended", &GameManager::is_game_ended)
      .operation("send_msg_for_game_end", &GameManager::send_msg_for_game_end)
      .operation("send_msg_for_reswpan", &GameManager::send_msg_for_reswpan);
}

}  // namespace game
