// One mission frame under enemy fire: a hundred state-machine soldiers from the soldier template fight
// the player. Eighty walk their routes, are alarmed, run to their attack points and fire bursts; twenty
// walk a baked navigation mesh on agents and fire single shots. Bullets fly and hit the player's body
// trigger. Game logic, animation, physics and navigation run headless on one thread.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/physics_components.h"
#include "game/enemies/dest_positions.h"
#include "game/enemies/enemy_attacking_wave.h"
#include "game/enemies/enemy_bullet_mover.h"
#include "game/mission/class_of_trans.h"
#include "game/mission/game_manager.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

constexpr int kFiringSoldiers = 100;
constexpr int kOnAgents = 20;

struct hit_counter : engine::Component {
  static inline int hits = 0;
  void make_damage(float) { ++hits; }
  static void reset_statics() { hits = 0; }
  static void describe(engine::TypeInfo<hit_counter>& t) {
    t.operation("make_damage", &hit_counter::make_damage);
  }
};

void register_bench_types(engine::Registry& r) {
  game::register_game_types(r);
  r.add<hit_counter>("hit_counter");
}

struct Battle {
  sky_test::WorldFixture f{register_bench_types};
  engine::World& w = f.world;
  std::vector<engine::NavMeshAgent*> agents;
  const engine::NavMesh* mesh = nullptr;
  unsigned next_point = 0;

  Battle() {
    f.install_systems();
    game::GameManager::level_no = 3;
    engine::GameObject& player = w.create_object("player");
    w.set_tag(player, "Player");
    player.transform().set_position({0, 16, -40});
    auto& body = w.add_component<engine::BoxCollider>(player);
    body.is_trigger = true;
    body.size = {3, 3.8f, 3.8f};
    w.add_component<hit_counter>(player);
    engine::GameObject& cam = w.create_object("cam");
    w.set_tag(cam, "MainCamera");
    cam.transform().set_position({0, 16.5f, -39});
    build_ground();
    build_soldiers();
    f.step(60);  // routes start, then the alarm
    for (engine::GameObject* s : w.find_all_with_tag("enemy_soldier")) w.send_message(*s, "start_shooting");
    f.run_game_seconds(3);  // everyone is at its point and firing
  }

  void build_ground() {
    engine::GameObject& env = w.create_object("env");
    env.set_active(false);
    auto box = [&](engine::vec3 at, engine::vec3 size) {
      engine::GameObject& o = w.create_object("box", &env.transform());
      o.transform().set_position(at);
      w.add_component<engine::BoxCollider>(o).size = size;
    };
    box({0, -0.5f, 0}, {120, 1, 120});
    for (int i = 0; i < 12; ++i) box({-40.f + 8 * float(i % 6), 1, 20.f + 14 * float(i / 6)}, {3, 2, 3});
    auto& surface = w.add_component<engine::NavMeshSurface>(env);
    env.set_active(true);
    mesh = surface.nav_mesh();
  }

  engine::vec3 nav_point() {
    const float x = -40.f + float((next_point * 7) % 80), z = -10.f + float((next_point * 13) % 40);
    ++next_point;
    if (mesh)
      if (auto p = mesh->sample_position({x, 0, z}, 2.0f)) return *p;
    return {x, 0, z};
  }

  engine::ObjectRef point(engine::vec3 at) {
    engine::GameObject& p = w.create_object("point");
    p.transform().set_position(at);
    return p.ref();
  }

  void build_soldiers() {
    engine::GameObject& wand = w.create_object("dest_wand");
    w.set_tag(wand, "dest_wand");
    auto& routes = w.add_component<game::array_class_of_trans>(wand);
    engine::GameObject& dest = w.create_object("dest_pos");
    w.set_tag(dest, "dest_pos");
    auto& attack_points = w.add_component<game::dest_positions>(dest);
    for (int i = 0; i < kFiringSoldiers; ++i) {
      const engine::vec3 at{-45.f + 9.f * float(i % 10), 0, -5.f + 4.f * float(i / 10)};
      routes.class_of_trans_array.push_back({{point(at), point(at + engine::vec3(2, 0, 0))}});
      attack_points.array_class_of_trans.push_back({{point(at + engine::vec3(1, 0, -2))}});
    }
    for (int i = 0; i < kFiringSoldiers; ++i) {
      const engine::vec3 at{-45.f + 9.f * float(i % 10), 0, -5.f + 4.f * float(i / 10)};
      engine::GameObject* s = w.instantiate_template("soldier", at, engine::quat_identity);
      if (!s) return;
      if (i < kOnAgents)
        put_on_agent(*s);
      else
        w.send_message(*s, "my_spawn_id", int32_t(i));
    }
  }

  // A soldier that walks the navigation mesh instead of its route and fires single shots as it goes
  // (without a spawn index it has no attack point to run to, so it fights at once).
  void put_on_agent(engine::GameObject& s) {
    s.get_component("enemy_movement2")->set_enabled(false);
    auto& single = w.add_component<game::enemy_attacking_wave>(s);
    single.bullet_prefab = engine::ObjectRef(w.template_root("enemy_bullet"));
    for (engine::GameObject* child : s.transform().children())
      if (child->name() == "fire_pos") single.bullet_fire_pos = child->ref();
    auto& agent = w.add_component<engine::NavMeshAgent>(s);
    agent.update_rotation = false;
    agent.set_destination(nav_point());
    agents.push_back(&agent);
  }

  void frame() {
    f.step();
    for (engine::NavMeshAgent* a : agents)
      if (!a->path_pending() && a->remaining_distance() <= 0.5f) a->set_destination(nav_point());
  }
};

void BM_MissionFrame_HundredSoldiersFiringAtThePlayer(benchmark::State& state) {
  Battle b;
  if (b.w.count_with_tag("enemy_soldier") != size_t(kFiringSoldiers)) {
    state.SkipWithError("soldier template did not load");
    return;
  }
  int bullets = 0, frames = 0;
  for (auto _ : state) {
    b.frame();
    ++frames;
    if (frames % 60 == 0) bullets += int(b.w.find_objects_of_type<game::enemy_bullet_mover>().size());
  }
  state.counters["bullets_alive"] = frames >= 60 ? double(bullets) / double(frames / 60) : 0;
  state.counters["hits_per_frame"] = double(hit_counter::hits) / double(frames);
}
BENCHMARK(BM_MissionFrame_HundredSoldiersFiringAtThePlayer)->Unit(benchmark::kMillisecond);

}  // namespace
