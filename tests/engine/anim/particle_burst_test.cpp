/*
 * Builds particle bursts from JSON or from the game's templates in a throwaway world, runs game
 * time and checks where the pieces are, how they look and when they vanish. make_burst() goes
 * through the real parser and scene loader, so field names and defaults are exercised as well.
 * Pieces are ordinary child objects, which is why the checks read transforms and renderer colours.
 * Each scenario has its own WorldFixture, which must outlive the references taken from it.
 */
#include "engine/anim/particle_burst.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/data/load_context.h"
#include "engine/data/scene_loader.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

// A burst at (0, 10, 0) whose `pieces` children sit on its origin; `fields` is the component's JSON
// body after "type".
GameObject& make_burst(sky_test::WorldFixture& f, const std::string& fields, int pieces = 8) {
  std::string children;
  for (int i = 0; i < pieces; ++i) {
    if (i) children += ",";
    children += R"({"name": "piece", "scale": [0.2, 0.2, 0.2], "components": [{"type": "MeshFilter",
        "mesh": "cube"}, {"type": "MeshRenderer", "color": [1, 0.5, 0, 0.8], "transparent": true}]})";
  }
  // `fields` is pasted in as raw text after a comma, so it must be a non-empty run of JSON members
  // without outer braces.
  const std::string text = R"({"objects": [{"id": "fx", "name": "fx", "position": [0, 10, 0], "components": [
      {"type": "ParticleBurst", )" +
                           fields + R"(}], "children": [)" + children + "]}]}";
  ParsedFile parsed = f.loader.parse_text("fx.json", text, DataKind::scene);
  EXPECT_TRUE(parsed.ok()) << (parsed.errors.empty() ? "" : parsed.errors[0]);
  // The reference points into f.world: it is good only until the burst ends its life or the
  // fixture goes.
  return *f.loader.build(f.world, parsed).at(0);
}

// Positions come in child order, so entry i of two snapshots is the same piece as long as no child
// is added or removed between them.
std::vector<vec3> piece_positions(const GameObject& root) {
  std::vector<vec3> out;
  for (GameObject* c : root.transform().children()) out.push_back(c->transform().position());
  return out;
}

// Reads alpha by serialising the reflected "color" field and taking element 3, so the test needs
// no access to the renderer's class. The piece must have a MeshRenderer.
float piece_alpha(const GameObject& piece) {
  const Component* r = piece.get_component("MeshRenderer");
  return r->type().find_field("color")->write(r, SaveContext{})[3].get<float>();
}

TEST(ParticleBurst, PiecesFlyOutInsideTheConeAndKeepGoing) {
  sky_test::WorldFixture f;
  GameObject& fx =
      make_burst(f, R"("speed_min": 2, "speed_max": 4, "spread": 30, "gravity": 0, "lifetime": 5)");
  f.run_game_seconds(0.5f);
  const std::vector<vec3> early = piece_positions(fx);
  f.run_game_seconds(0.5f);
  const std::vector<vec3> late = piece_positions(fx);
  ASSERT_EQ(late.size(), 8u);
  bool differ = false;
  for (size_t i = 0; i < late.size(); ++i) {
    const vec3 out = late[i] - vec3(0, 10, 0);
    // `spread` is measured from straight up to the edge of the cone, not across it; half a degree
    // is left for rounding.
    EXPECT_LE(angle(out, vec3_up), 30.5f) << i;
    // Without gravity or drag, the distance after one second equals the launch speed, so it must
    // lie between 2 and 4.
    EXPECT_GE(glm::length(out), 2.f - 0.05f) << i;  // at least speed_min for one second
    EXPECT_LE(glm::length(out), 4.f + 0.05f) << i;
    EXPECT_GT(glm::length(out), glm::length(early[i] - vec3(0, 10, 0))) << i;
    differ = differ || glm::distance(late[i], late[0]) > 1e-3f;
  }
  EXPECT_TRUE(differ) << "every piece took the same path";
}

TEST(ParticleBurst, GravityBendsTheFlightAndDragSlowsIt) {
  // Each row fires one piece straight up, so its height follows v*t - g*t*t/2: with v = 5, g = 10
  // and t = 1.5 that is 7.5 - 11.25 = -3.75. In the drag row speed decays exponentially, giving
  // about 5 * (1 - e^-0.5) / 0.5 = 3.93.
  struct Case {
    const char* fields;
    float seconds;
    float height;  // above the origin
  } cases[] = {
      {R"("speed_min": 5, "speed_max": 5, "spread": 0, "gravity": 0)", 1.f, 5.f},
      {R"("speed_min": 5, "speed_max": 5, "spread": 0, "gravity": 10)", 1.f, 0.f},
      {R"("speed_min": 5, "speed_max": 5, "spread": 0, "gravity": 10)", 1.5f, -3.75f},
      {R"("speed_min": 0, "speed_max": 0, "spread": 0, "gravity": -2)", 1.f, 1.f},  // smoke rises
      {R"("speed_min": 5, "speed_max": 5, "spread": 0, "gravity": 0, "drag": 0.5)", 1.f, 3.94f},
  };
  for (const Case& c : cases) {
    sky_test::WorldFixture f;
    // The lifetime of 5 s outlasts the longest row, so the piece still exists when it is measured.
    GameObject& fx = make_burst(f, std::string(c.fields) + R"(, "lifetime": 5)", 1);
    f.run_game_seconds(c.seconds);
    const vec3 p = piece_positions(fx).at(0);
    // The tolerance leaves room for motion integrated in frame steps instead of by the exact
    // formula.
    EXPECT_NEAR(p.y - 10, c.height, 0.12f) << c.fields << " after " << c.seconds;
    EXPECT_NEAR(p.x, 0, 1e-4f) << c.fields;
    EXPECT_NEAR(p.z, 0, 1e-4f) << c.fields;
  }
}

TEST(ParticleBurst, ShrinksAndFadesFromFadeStartThenTheObjectIsGone) {
  sky_test::WorldFixture f;
  GameObject& fx = make_burst(f, R"("speed_min": 1, "speed_max": 1, "gravity": 0, "lifetime": 1, "fade": true,
      "fade_start": 0.5, "end_scale": 0)",
                              2);
  // Once the burst has gone, `fx` and `piece` dangle; the ref can still be asked and then gives
  // null.
  const ObjectRef ref = fx.ref();
  GameObject& piece = *fx.transform().children().at(0);
  f.run_game_seconds(0.25f);
  EXPECT_NEAR(piece.transform().local_scale().x, 0.2f, 1e-4f);
  EXPECT_NEAR(piece_alpha(piece), 0.8f, 1e-3f);
  f.run_game_seconds(0.5f);  // three quarters of the life: half way through the fade
  // The fade runs from 0.5 to 1, so at 0.75 scale goes from 0.2 to 0.1 and alpha from 0.8 to 0.4.
  // Both are changing here, hence wider tolerances than in the steady part before the fade.
  EXPECT_NEAR(piece.transform().local_scale().x, 0.1f, 0.01f);
  EXPECT_NEAR(piece_alpha(piece), 0.4f, 0.04f);
  ASSERT_NE(ref.get(), nullptr);
  f.run_game_seconds(0.3f);
  EXPECT_EQ(ref.get(), nullptr);
}

TEST(ParticleBurst, AStillDecalStaysPutOnAMovingParent) {
  sky_test::WorldFixture f;
  GameObject& fx =
      make_burst(f, R"("speed_min": 0, "speed_max": 0, "gravity": 0, "lifetime": 5, "shrink": false)", 1);
  GameObject& truck = f.object("truck");
  fx.transform().set_parent(&truck.transform());
  // One step runs before the truck moves, so a piece that had stored its world position at the
  // start would be left behind and fail the check below.
  f.step();
  truck.transform().set_position({3, 0, 0});
  f.run_game_seconds(1.f);
  EXPECT_NEAR(glm::distance(piece_positions(fx).at(0), vec3(3, 10, 0)), 0.f, 1e-4f);
  EXPECT_NEAR(fx.transform().children().at(0)->transform().local_scale().x, 0.2f, 1e-6f);
}

TEST(ParticleBurst, TheSameSeedReplaysTheSameBurst) {
  auto run = [](uint64_t seed) {
    sky_test::WorldFixture f;
    // The burst draws from the world's random stream, so the seed must be set before the burst is
    // built and run.
    f.world.random().seed(seed);
    GameObject& fx =
        make_burst(f, R"("speed_min": 1, "speed_max": 6, "spread": 180, "spin": 360, "lifetime": 5)");
    f.run_game_seconds(0.5f);
    // Returns plain positions, since the world and its pieces die with this lambda call.
    return piece_positions(fx);
  };
  const std::vector<vec3> a = run(7), b = run(7), c = run(8);
  ASSERT_EQ(a.size(), 8u);
  // Compared exactly: a replay must match to the last bit, not merely come close.
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

// The game's effect templates: each shows for its moment, blocks no shot and leaves nothing behind.
TEST(ParticleBurst, EffectTemplatesLiveTheirMomentAndLeaveNothing) {
  // The two times bracket the end of each effect: fx_blood must still exist at 0.5 s and be gone
  // by 1 s.
  struct Case {
    const char* name;
    float still_there_at;
    float gone_by;
  } cases[] = {
      {"fx_blood", 0.5f, 1.f},       {"fx_sand", 0.8f, 1.4f},
      {"fx_water", 1.f, 1.5f},       {"fx_wood", 0.6f, 1.f},
      {"fx_metal", 0.2f, 0.6f},      {"fx_metal_impact", 4.5f, 5.3f},
      {"fx_explosion", 2.f, 2.6f},   {"fx_barrel_explosion", 2.4f, 3.f},
      {"fx_air_strike", 2.8f, 3.4f},
  };
  for (const Case& c : cases) {
    sky_test::WorldFixture f;
    ASSERT_NE(f.world.template_root(c.name), nullptr) << c.name;
    // Counted before the effect exists, so a piece that was detached and outlived its root would
    // also show up as a difference at the end.
    const size_t baseline = f.world.object_count();
    GameObject* fx = f.world.instantiate_template(c.name, {0, 1, 0}, quat_identity);
    ASSERT_NE(fx, nullptr) << c.name;
    // Walks the whole tree with a stack rather than just the direct children, so nested objects
    // are counted and checked for colliders too.
    std::vector<GameObject*> stack{fx};
    int pieces = 0;
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      for (GameObject* child : o->transform().children()) stack.push_back(child);
      pieces += o->get_component("MeshRenderer") != nullptr;
      for (const auto& comp : o->components())
        EXPECT_EQ(comp->type().name().find("Collider"), std::string::npos) << c.name << " " << o->name();
    }
    EXPECT_GT(pieces, 0) << c.name;
    // Caps what one effect may draw at 16 rendered objects.
    EXPECT_LE(pieces, 16) << c.name;
    const ObjectRef ref = fx->ref();
    f.run_game_seconds(c.still_there_at);
    EXPECT_NE(ref.get(), nullptr) << c.name;
    // Runs only the remainder, so the total comes to gone_by.
    f.run_game_seconds(c.gone_by - c.still_there_at);
    EXPECT_EQ(ref.get(), nullptr) << c.name;
    EXPECT_EQ(f.world.object_count(), baseline) << c.name;
  }
}

}  // namespace
}  // namespace engine
