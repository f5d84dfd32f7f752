// Costs of the object model's hot paths: named messages, tag lookup, delayed calls, instantiate and
// scene loading.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/data/type_registry.h"

namespace {

// Builds small worlds from three test components and times single engine operations on them. Each
// benchmark makes its own Bench, which registers the components before it creates the world, and
// then sets up its objects before the timed loop. Target carries the operations that messages and
// delayed calls reach by name, and the object reference that copying and loading have to resolve.
// The other two components give the lookups something to pass over or to find.
struct Target : engine::Component {
  int hits = 0;
  int ticks = 0;
  float speed = 1;
  engine::ObjectRef other;
  void hit(int damage) { hits += damage; }
  void tick() { ++ticks; }
  static void describe(engine::TypeInfo<Target>& t) {
    t.field("speed", &Target::speed)
        .field("other", &Target::other)
        .operation("hit", &Target::hit)
        .operation("tick", &Target::tick);
  }
};

// Describes a field but no operation, so a message sent to its object finds nothing to call here.
struct Bystander : engine::Component {
  int value = 0;
  static void describe(engine::TypeInfo<Bystander>& t) { t.field("value", &Bystander::value); }
};

struct Gunner : engine::Component {
  static void describe(engine::TypeInfo<Gunner>&) {}
};

struct Bench {
  engine::Registry registry;
  engine::Log log;
  // Declared last so that it is destroyed first, while the registry and log it was built with
  // still exist.
  std::unique_ptr<engine::World> world;
  Bench() {
    registry.add<Target>("Target");
    registry.add<Bystander>("Bystander");
    registry.add<Gunner>("Gunner");
    world = std::make_unique<engine::World>(registry, log);
  }
};

void BM_SendMessageByName_OneReceiver(benchmark::State& state) {
  Bench b;
  engine::GameObject& obj = b.world->create_object("enemy");
  Target& t = b.world->add_component<Target>(obj);
  b.world->add_component<Bystander>(obj);
  for (auto _ : state) b.world->send_message(obj, "hit", 1);
  benchmark::DoNotOptimize(t.hits);
}
BENCHMARK(BM_SendMessageByName_OneReceiver);

void BM_SendMessageByName_SixteenReceivers(benchmark::State& state) {
  Bench b;
  engine::GameObject& obj = b.world->create_object("enemy");
  for (int i = 0; i < 16; ++i) b.world->add_component<Target>(obj);
  for (auto _ : state) b.world->send_message(obj, "hit", 2.5f);  // float to int on every receiver
}
BENCHMARK(BM_SendMessageByName_SixteenReceivers);

void BM_FindWithTag(benchmark::State& state) {
  Bench b;
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) {
    engine::GameObject& o = b.world->create_object("o" + std::to_string(i));
    // The filler objects share 97 tags: with n = 100, tag0 to tag2 occur twice; with n = 10000,
    // each tag occurs 103 or 104 times.
    b.world->set_tag(o, "tag" + std::to_string(i % 97));
  }
  // Created last and alone in its tag, so a search in creation order would pass all n fillers
  // first. Comparing the two sizes shows whether the lookup cost grows with the world.
  engine::GameObject& player = b.world->create_object("player");
  b.world->set_tag(player, "Player");
  for (auto _ : state) benchmark::DoNotOptimize(b.world->find_with_tag("Player"));
}
BENCHMARK(BM_FindWithTag)->Arg(100)->Arg(10000);

// Scheduling plus running, amortised over a frame that runs a thousand due calls.
void BM_DelayedCall(benchmark::State& state) {
  Bench b;
  engine::GameObject& obj = b.world->create_object("timer");
  Target& t = b.world->add_component<Target>(obj);
  // Keeps whatever the new object does in its first frame out of the timed loop.
  b.world->frame(1 / 60.f);
  constexpr int kCalls = 1000;
  for (auto _ : state) {
    // A zero delay makes the calls due in the frame that follows, so the queue does not pile up
    // from one iteration to the next.
    for (int i = 0; i < kCalls; ++i) t.invoke("tick", 0.0f);
    b.world->frame(1 / 60.f);
  }
  // Counts calls rather than iterations, so the reported rate is per call, with a thousandth of
  // the frame's fixed cost in each.
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_DelayedCall);

void BM_InstantiateThirtyObjectTemplate(benchmark::State& state) {
  Bench b;
  engine::GameObject& root = b.world->create_object("soldier");
  std::vector<engine::GameObject*> parts{&root};
  // Builds a tree with up to three children per node: parts 1 to 3 hang under the root, part 4
  // under part 1 and part 29 under part 9. The parent index (i - 1) / 3 is always below i, so the
  // parent already exists.
  for (int i = 1; i < 30; ++i) {
    engine::GameObject& part =
        b.world->create_object("part" + std::to_string(i), &parts[(i - 1) / 3]->transform());
    parts.push_back(&part);
    Target& t = b.world->add_component<Target>(part);
    t.other = engine::ObjectRef(&root);  // remapped in every copy
    if (i % 2) b.world->add_component<Bystander>(part);
  }
  b.world->set_active(root, false);
  for (auto _ : state) {
    engine::GameObject& copy = b.world->instantiate(root, engine::vec3(1, 2, 3), engine::quat(1, 0, 0, 0));
    // Only instantiate is timed. No world frame runs in this loop, so the destruction step is
    // called by hand; otherwise the destroyed copies would wait for it and accumulate.
    state.PauseTiming();
    b.world->destroy(copy);
    b.world->end_of_frame_destruction();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InstantiateThirtyObjectTemplate)->Unit(benchmark::kMicrosecond);

// Each iteration unloads the previous copy and builds the scene again, so the figure is load plus unload.
void BM_LoadScene(benchmark::State& state) {
  const int n = int(state.range(0));
  const auto dir = std::filesystem::temp_directory_path() / ("sky_bench_scene_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "scenes");
  nlohmann::json objects = nlohmann::json::array();
  for (int i = 0; i < n; ++i) {
    nlohmann::json o = {{"id", "o" + std::to_string(i)},
                        {"name", "object " + std::to_string(i)},
                        {"tag", i % 10 ? "Untagged" : "wood"},
                        {"position", {i % 50, 0, i / 50}},
                        {"rotation", {0, i % 360, 0}}};
    // Each reference points to the object itself or an earlier one: o0 refers to o0, o7 to o3. The
    // elements of the outer list are objects, not name and value pairs, so the JSON library makes
    // it an array.
    o["components"] = {
        {{"type", "Target"}, {"speed", 2.5}, {"other", {{"ref", "o" + std::to_string(i / 2)}}}},
        {{"type", "Bystander"}, {"value", i}}};
    objects.push_back(o);
  }
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the loader reads it.
  std::ofstream(dir / "scenes" / "big.json") << nlohmann::json{{"objects", objects}}.dump();

  Bench b;
  engine::DataLoader loader(b.registry, dir);
  engine::SceneManager scenes(*b.world, loader);
  for (auto _ : state) scenes.load_now("big");
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadScene)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// The mission's shape: thousands of dormant objects (inactive level environments) and a few hundred
// active ones, the one sought among them.
void BM_FindObjectOfType_MissionWorld(benchmark::State& state) {
  Bench b;
  engine::GameObject& dormant = b.world->create_object("levels");
  // Deactivated before the children are added, so each of the 26000 is created under an inactive
  // parent.
  b.world->set_active(dormant, false);
  for (int i = 0; i < 26000; ++i) {
    engine::GameObject& o = b.world->create_object("env", &dormant.transform());
    b.world->add_component<Target>(o);
    b.world->add_component<Bystander>(o);
  }
  for (int i = 0; i < 500; ++i) {
    engine::GameObject& o = b.world->create_object("live");
    b.world->add_component<Target>(o);
    // The only Gunner sits halfway through the live objects, so a scan over them from either end
    // passes about 250 before reaching it.
    if (i == 250) b.world->add_component<Gunner>(o);
  }
  for (auto _ : state) benchmark::DoNotOptimize(b.world->find_object_of_type<Gunner>());
}
BENCHMARK(BM_FindObjectOfType_MissionWorld)->Unit(benchmark::kNanosecond);

}  // namespace
