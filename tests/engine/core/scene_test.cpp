/*
 * Runs scene loading, switching, background loading, saving and error reporting against a folder
 * of fixture data. Each Scenes test gets a fresh fixture whose world, scene manager and loader
 * work together, and then inspects the world after a load. A load_now takes effect before the next
 * line, while load, reload and load_async need f.step() calls before the active scene changes. The
 * malformed-file cases bypass the scene manager, hand text or a folder straight to the loader and
 * compare its error strings word for word.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

#include "test_components.h"
#include "tests/support/core_fixture.h"

using namespace core_test;
using nlohmann::json;

namespace {

const std::filesystem::path kData = std::filesystem::path(SKY_TEST_FIXTURES) / "data";

// f is declared before w because members are initialized in declaration order and w binds to the
// world inside f. Googletest builds a new Scenes for each test, so objects and loaded templates do
// not carry over.
struct Scenes : ::testing::Test {
  sky_test::CoreFixture f{register_types, kData};
  engine::World& w = f.world;
};

TEST_F(Scenes, LoadBuildsObjectsFieldsReferencesAndTemplates) {
  f.scenes.load_now("first");
  auto* hud = w.find_with_tag("ingamegui");
  ASSERT_TRUE(hud);
  auto* rec = hud->get_component<Recorder>();
  EXPECT_EQ(rec->int_arg, 4);
  // ASSERT rather than EXPECT, since the next line dereferences the reference and must not run on
  // an empty one.
  ASSERT_TRUE(rec->target);
  auto& box = *rec->target;
  EXPECT_EQ(box.name(), "box");
  EXPECT_NEAR(box.transform().forward().x, 1, 1e-5);
  auto* route = box.get_component<Route>();
  EXPECT_TRUE(route->flag);
  ASSERT_EQ(route->points.size(), 1u);
  EXPECT_EQ(route->points[0].label, "a");
  EXPECT_EQ(route->table, (std::vector<std::vector<int>>{{1, 2}, {3}}));
  EXPECT_FALSE(box.get_component<Recorder>()->enabled());
  // The template instance: overrides applied, its own reference remapped to its own child.
  auto* crate = box.transform().find("crate one");
  ASSERT_TRUE(crate);
  EXPECT_EQ(crate->game_object().tag(), "wood");
  auto* cr = crate->game_object().get_component<Recorder>();
  EXPECT_EQ(cr->int_arg, 9);
  EXPECT_EQ(cr->label, "crate");
  EXPECT_EQ(cr->target.get(), &crate->find("lid")->game_object());
  // A reference to a template names its dormant prototype, which is never found.
  auto& targets = box.get_component<Recorder>()->targets;
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_TRUE(targets[1]->is_prototype());
  // The crate instance is the single hit. A dormant prototype with the same tag would raise the
  // count to 2 if tag lookups saw prototypes.
  EXPECT_EQ(w.count_with_tag("wood"), 1u);
  EXPECT_EQ(w.find_with_tag("enemy_soldier"), nullptr);
  EXPECT_TRUE(w.render_settings().fog);
  EXPECT_FLOAT_EQ(w.render_settings().sky.rotation, 45);
}

TEST_F(Scenes, ATemplateNamedOnlyByAReferenceLoadsOnFirstUseAndGoesWithTheScene) {
  f.scenes.load_now("second");
  auto& holder = w.create_object("holder").add_component<Recorder>();
  // Asking for the reference builds nothing. The prototype appears when get() is called below,
  // which is why object_count() is sampled between the two.
  engine::ObjectRef lazy = w.template_ref("crate");
  EXPECT_FALSE(w.templates().contains("crate")) << "nothing built before it is asked for";
  const size_t before = w.object_count();
  // Copied while still unresolved, so the instantiate call below also shows that a copy of the
  // reference reaches the prototype.
  holder.target = lazy;
  engine::GameObject* root = lazy.get();
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->is_prototype());
  EXPECT_GT(w.object_count(), before);
  EXPECT_EQ(w.template_root("crate"), root);
  EXPECT_EQ(w.template_ref("crate").get(), root) << "once loaded, the root's own reference";
  auto& copy = w.instantiate(*holder.target);
  EXPECT_EQ(copy.get_component<Recorder>()->label, "crate");
  // Loading the same scene again still unloads the old one, and the prototypes built for it go
  // too. The reference then reads as empty instead of dangling.
  f.scenes.load_now("second");
  EXPECT_FALSE(lazy) << "a scene unload empties it";
  EXPECT_FALSE(w.templates().contains("crate"));
}

TEST_F(Scenes, SwitchUnloadsAllButKeptAliveAndTellsSceneLoaded) {
  f.scenes.load_now("first");
  // Both references are taken before the switch, because an ObjectRef turns false once its object
  // is gone and so tells which of the two survived.
  engine::ObjectRef hud = w.find_with_tag("ingamegui");
  engine::ObjectRef box = w.find("box");
  f.scenes.load("second");
  EXPECT_TRUE(box) << "a requested switch waits for the end of the frame";
  f.step();
  EXPECT_EQ(f.scenes.active_scene(), "second");
  EXPECT_TRUE(hud);
  EXPECT_FALSE(box);
  EXPECT_TRUE(w.find_with_tag("enemy_spawner"));
  f.scenes.reload();
  f.step();
  EXPECT_TRUE(w.find_with_tag("enemy_spawner"));
  // After the reload there must be one spawner: two would mean that the old copy outlived the
  // reload.
  EXPECT_EQ(w.find_all_with_tag("enemy_spawner").size(), 1u);
}

TEST_F(Scenes, AsyncLoadHoldsAtNinetyPercentUntilActivationAllowed) {
  f.scenes.load_now("first");
  auto op = f.scenes.load_async("second");
  // Has to be cleared before the first step, or the switch could go through as soon as parsing is
  // finished.
  op->allow_scene_activation = false;
  // Waits in real time for parsing, with at least 1 ms a pass and at most 500 passes, so a stalled
  // load ends in a failed expectation and not in a hang.
  for (int i = 0; i < 500 && op->progress() < 0.9f; ++i) {
    f.step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  // Five more frames with parsing already finished show that progress is held at 0.9 by the flag
  // and is not merely slow.
  f.step(5);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->is_done());
  EXPECT_EQ(f.scenes.active_scene(), "first");
  op->allow_scene_activation = true;
  f.step();
  EXPECT_TRUE(op->is_done());
  EXPECT_FLOAT_EQ(op->progress(), 1.f);
  EXPECT_EQ(f.scenes.active_scene(), "second");
}

// A fixed-step run must repeat: with synchronous loads the load is parsed when asked for, so the
// frame it activates in does not depend on how fast the machine parses.
TEST_F(Scenes, SynchronousLoadIsParsedWhenAskedAndActivatesAtTheFrameEnd) {
  f.scenes.load_now("first");
  // Must be set before load_async: the progress checked below is 0.9 without a single step taken.
  f.scenes.set_synchronous_loads(true);
  auto op = f.scenes.load_async("second");
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  op->allow_scene_activation = false;
  f.step(3);
  EXPECT_EQ(f.scenes.active_scene(), "first");
  op->allow_scene_activation = true;
  f.step();
  EXPECT_TRUE(op->is_done());
  EXPECT_EQ(f.scenes.active_scene(), "second");
}

TEST_F(Scenes, AsyncLoadOfMissingSceneFailsAndStays) {
  f.scenes.load_now("first");
  auto op = f.scenes.load_async("nowhere");
  // The loop stops early once the failed load counts as done. If it never did, the loop would give
  // up after 500 passes and failed() would decide the test.
  for (int i = 0; i < 500 && !op->is_done(); ++i) {
    f.step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(op->failed());
  EXPECT_EQ(f.scenes.active_scene(), "first");
}

// Numbers compared with a tolerance: rotations pass through quaternions.
bool near_equal(const json& a, const json& b) {
  // Comes before the type check because JSON keeps integers and floats as different types: 1 and
  // 1.0 must match here. A difference of 0.0005 passes, one of 0.002 does not.
  if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) < 1e-3;
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_object()) {
    // The sizes are already known to be equal, so finding each key of a in b proves that the key
    // sets are the same.
    for (auto it = a.begin(); it != a.end(); ++it)
      if (!b.contains(it.key()) || !near_equal(it.value(), b[it.key()])) return false;
    return true;
  }
  if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!near_equal(a[i], b[i])) return false;
    return true;
  }
  return a == b;
}

TEST_F(Scenes, LoadSaveLoadRoundTripComparesEqual) {
  f.scenes.load_now("first");
  const json first = f.loader.save(w, w.roots());
  // Goes through text and not the json value itself, so the round trip also covers what printing
  // and parsing do to the numbers.
  engine::ParsedFile again = f.loader.parse_text("saved.json", first.dump(), engine::DataKind::scene);
  ASSERT_TRUE(again.ok()) << again.errors[0];
  // A second, empty world takes the reloaded scene, so nothing left over from the first can hide a
  // field that was lost in saving.
  sky_test::CoreFixture g{register_types, kData};
  g.loader.build(g.world, again);
  const json second = g.loader.save(g.world, g.world.roots());
  EXPECT_TRUE(near_equal(first, second)) << first.dump(1) << "\n----\n" << second.dump(1);
}

// One malformed text with the first error it must give. An empty message means that just the
// refusal is checked, not its wording.
struct BadCase {
  const char* what;
  const char* text;
  const char* message;
};

TEST_F(Scenes, EveryMalformedFileNamesFilePathAndExpectation) {
  const BadCase cases[] = {
      {"unknown type", R"({"objects":[{"components":[{"type":"Gnu"}]}]})",
       R"(t.json: objects[0].components[0].type: unknown component type "Gnu")"},
      {"unknown field", R"({"objects":[{"components":[{"type":"Recorder","speed":1}]}]})",
       R"(t.json: objects[0].components[0].speed: unknown field of Recorder "speed")"},
      {"wrong value type", R"({"objects":[{"components":[{"type":"Recorder","int_arg":"x"}]}]})",
       R"(t.json: objects[0].components[0].int_arg: expected an integer, got "x")"},
      {"dangling reference", R"({"objects":[{"components":[{"type":"Recorder","target":{"ref":"zz"}}]}]})",
       R"(t.json: objects[0].components[0].target: reference to unknown id "zz")"},
      {"missing template", R"({"objects":[{"template":"ghost"}]})",
       R"(t.json: objects[0].template: unknown template "ghost" (no file templates/ghost.json))"},
      {"duplicate id", R"({"objects":[{"id":"a"},{"children":[{"id":"a"}]}]})",
       R"(t.json: objects[1].children[0].id: duplicate id "a" (first used at objects[0].id))"},
      {"nested struct", R"({"objects":[{"components":[{"type":"Route","points":[{"at":[1,2]}]}]}]})",
       R"(t.json: objects[0].components[0].points[0].at: expected an array of 3 numbers, got [1,2])"},
      {"bad layer", R"({"objects":[{"layer":40}]})",
       "t.json: objects[0].layer: expected a layer from 0 to 31, got 40"},
      {"not json", "{", ""},
  };
  for (const auto& c : cases) {
    // The name is a label for the messages, which is why each expected string starts with it; the
    // text itself is passed in directly.
    engine::ParsedFile p = f.loader.parse_text("t.json", c.text, engine::DataKind::scene);
    ASSERT_FALSE(p.ok()) << c.what;
    if (*c.message) {
      EXPECT_EQ(p.errors[0], c.message) << c.what;
    }
    // A parse result that holds errors must not be buildable, so a caller who forgets to check
    // ok() gets an exception and not half a scene.
    EXPECT_THROW(f.loader.build(w, p), engine::DataError) << c.what;
  }
}

// A plain TEST, because it needs a fixture over the bad_data folder and not the one Scenes sets
// up.
TEST(CheckData, ListsEveryProblemOfEveryFile) {
  sky_test::CoreFixture f{register_types, std::filesystem::path(SKY_TEST_FIXTURES) / "bad_data"};
  const auto problems = f.loader.check_all();
  // The count is asserted first since the lines below index up to problems[3].
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_EQ(problems[0],
            R"(scenes/broken.json: objects[1].id: duplicate id "a" (first used at objects[0].id))");
  // The order is part of the expectation: the duplicate id at objects[1] is listed ahead of the
  // component errors at objects[0], and the scene file ahead of the template.
  EXPECT_EQ(problems[1],
            R"(scenes/broken.json: objects[0].components[0].type: unknown component type "Nope")");
  EXPECT_EQ(problems[2],
            R"(scenes/broken.json: objects[0].components[1].int_arg: expected an integer, got "x")");
  EXPECT_EQ(
      problems[3],
      R"(templates/bad_template.json: objects[0].components[0].target: reference to unknown id "missing")");
}

}  // namespace
