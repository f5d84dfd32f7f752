#pragma once
// Receivers that record the named messages the game sends, for tests of game components. The numbered
// copies stand in, under their type names, for behaviours of other subsystems.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/value.h"
#include "engine/data/type_registry.h"
#include "game/register_game_types.h"

namespace game_test {

struct Heard {
  static inline std::vector<std::string> lines;
  static bool was(const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  static long count(const std::string& line) { return std::count(lines.begin(), lines.end(), line); }
};

template <int Kind>
struct ProbeT : engine::Component {
  float last_damage = 0;
  int damage_calls = 0;
  float damage = 0;  // read by receivers that look for a blast's "damage" field

  void note(const std::string& what) { Heard::lines.push_back(game_object().name() + ":" + what); }
  void damage_is(float d) {
    last_damage = d;
    ++damage_calls;
    note("damage_is");
  }
  void update_soldier_killed() { note("update_soldier_killed"); }
  void enemy_dead_with_assult() { note("enemy_dead_with_assult"); }
  void enemy_dead_with_sniper() { note("enemy_dead_with_sniper"); }
  void play_you_spotted() { note("play_you_spotted"); }
  void explode_barrel() { note("explode_barrel"); }
  void explode_barrel_rocket() { note("explode_barrel_rocket"); }
  void rocket_hit(engine::TransformArg) { note("rocket_hit"); }
  void hit_play_2() { note("hit_play_2"); }
  void start_action() { note("start_action"); }

  static void reset_statics() { Heard::lines.clear(); }
  static void describe(engine::TypeInfo<ProbeT>& t) {
    using P = ProbeT;
    t.field("damage", &P::damage)
        .operation("damage_is", &P::damage_is)
        .operation("update_soldier_killed", &P::update_soldier_killed)
        .operation("enemy_dead_with_assult", &P::enemy_dead_with_assult)
        .operation("enemy_dead_with_sniper", &P::enemy_dead_with_sniper)
        .operation("play_you_spotted", &P::play_you_spotted)
        .operation("explode_barrel", &P::explode_barrel)
        .operation("explode_barrel_rocket", &P::explode_barrel_rocket)
        .operation("rocket_hit", &P::rocket_hit)
        .operation("hit_play_2", &P::hit_play_2)
        .operation("start_action", &P::start_action);
  }
};

using Probe = ProbeT<0>;

inline void register_probes(engine::Registry& r) {
  r.add<Probe>("Probe");
}

// The game's types with the probes beside them: what most game tests' worlds register.
inline void register_game_and_probes(engine::Registry& r) {
  game::register_game_types(r);
  register_probes(r);
}

}  // namespace game_test
