// One mission frame under fire: a hundred soldiers from a soldier template stand in front of the
// player while the automatic rifle shoots at them through Gun::Shoot every frame, with the engine's
// systems running headless.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/render/render_components.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_damage.h"
#include "game/mission/game_manager.h"
#include "game/player/gun.h"
#include "game/player/player_bullet_mover.h"
#include "game/register_game_types.h"
#include "tests/game/player/gun_rig.h"
#include "tests/support/world_fixture.h"

namespace {

constexpr int kSoldiers = 100;
constexpr int kHealth = 1 << 30;

struct Mission {
  sky_test::WorldFixture f{game::register_game_types};
  engine::World& w = f.world;
  engine::GameObject& cam = w.create_object("cam");
  engine::GameObject& player = w.create_object("player");
  std::vector<engine::GameObject*> soldiers;
  game::Gun* gun = nullptr;

  explicit Mission(const char* soldier_template) {
    f.install_systems();
    game::GameManager::level_no = 3;
    w.set_tag(cam, "MainCamera");
    w.add_component<engine::Camera>(cam).field_of_view = 60;
    w.set_tag(player, "Player");
    spawn_soldiers(soldier_template);
    make_rifle();
    f.step();
  }

  // A 10 x 10 block 15-40 m ahead; health high enough that every soldier stays alive and shootable.
  void spawn_soldiers(const char* soldier_template) {
    for (int i = 0; i < kSoldiers; ++i) {
      const engine::vec3 at{(i % 10 - 4.5f) * 2.5f, 0, 15 + (i / 10) * 2.5f};
      engine::GameObject* s = w.instantiate_template(soldier_template, at, engine::quat(1, 0, 0, 0));
      if (!s) continue;
      soldiers.push_back(s);
    }
    f.step();
    for (engine::GameObject* s : soldiers) *health(*s) = kHealth;
  }

  // The health of either kind of soldier.
  static int* health(engine::GameObject& s) {
    if (auto* d = s.get_component<game::enemy_damage>()) return &d->health_value;
    return &s.get_component<game::enemy_controller>()->health_value;
  }

  void make_rifle() {
    gun = &game_test::add_gun(w, player.transform(), cam, "rifle_", {"idle", "shoot", "reload"});
    gun->SemiAuto = true;  // the automatic rifle
  }

  // Aims at soldier i's chest, pulls the trigger and runs the frame.
  void frame(int i) {
    engine::GameObject* s = soldiers[size_t(i) % soldiers.size()];
    cam.transform().look_at(s->transform().position() + engine::vec3(0, 1.2f, 0));
    gun->Shoot();
    f.step();
  }
};

void run_frames(benchmark::State& state, const char* soldier_template) {
  Mission m(soldier_template);
  if (m.soldiers.size() != size_t(kSoldiers)) {
    state.SkipWithError("soldier template did not load");
    return;
  }
  int i = 0, shots = 0;
  for (auto _ : state) {
    const double before = m.gun->timefire;
    m.frame(i++);
    shots += m.gun->timefire != before;
  }
  long long damage = 0;
  for (engine::GameObject* s : m.soldiers) damage += kHealth - *Mission::health(*s);
  state.counters["shots"] = shots;
  state.counters["damage_dealt"] = double(damage);
  state.counters["bullets_alive"] = double(m.w.find_objects_of_type<game::player_bullet_mover>().size());
  state.counters["soldiers_alive"] = double(m.w.count_with_tag("enemy_soldier"));
}

// State-machine soldiers: health, colliders and a ragdoll each.
void BM_MissionFrame_HundredSoldiersUnderRifleFire(benchmark::State& state) {
  run_frames(state, "soldier");
}
BENCHMARK(BM_MissionFrame_HundredSoldiersUnderRifleFire)->Unit(benchmark::kMillisecond);

// Clip-list soldiers: a clip player and a floating health bar each.
void BM_MissionFrame_HundredClipSoldiersUnderRifleFire(benchmark::State& state) {
  run_frames(state, "soldier_clip");
}
BENCHMARK(BM_MissionFrame_HundredClipSoldiersUnderRifleFire)->Unit(benchmark::kMillisecond);

}  // namespace
