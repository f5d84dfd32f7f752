#pragma once
// Decides when a mission is won or lost and relays the result, 0.4 s of game time later, to the HUD
// object it shares with InGameGUI; relays a respawn back into play. Owns the run-wide level number and
// the mission's kill counters.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class GameManager : public engine::Component {
 public:
  static inline int level_no = 0;
  static inline int humvee_destroyed = 0;
  static inline int heli_destroyed = 0;
  static inline int soldier_killed = 0;
  static inline bool waves_completed = false;

  int counter = 0;
  bool is_game_end = false;
  int max_humvee = 0;
  int max_heli = 0;
  bool game_end_called = false;
  bool is_game_status = false;

  void awake();
  void start();
  void update();

  void call_game_end();
  void call_for_respwan();
  void player_dead();
  void game_lost_called();
  void player_respwaned();
  bool is_game_ended() { return game_end_called; }
  void send_msg_for_game_end();
  void send_msg_for_reswpan();

  static void describe(engine::TypeInfo<GameManager>& t);
  static void reset_statics();

 private:
  void check_win();
};

}  // namespace game
