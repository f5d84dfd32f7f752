/*
 * Exercises the physics components inside a running game world: colliders follow transforms and
 * field writes, bodies and transforms drive each other, and contacts reach the components of both
 * objects. Most tests build objects through the shared fixture, let frames or game seconds pass so
 * the physics system can sync and step, then look at the outcome with raycasts, overlaps or logged
 * contacts. Time matters in them: moved transforms and written fields show up after a step or an
 * explicit sync, while deactivating or destroying an object takes effect in queries at once. The
 * last two tests set up their own world, one to register an extra component, the other to begin
 * without any systems.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <utility>

#include "engine/data/load_context.h"
#include "tests/engine/physics/physics_scene.h"

namespace physics_test {
namespace {

using engine::vec3;

TEST_F(PhysicsScene, CollidersFollowObjectsMovedByCodeAndTheirScale) {
  engine::GameObject& wall = box("wall", {0, 0, 5});
  EXPECT_EQ(hit_name({0, 0, 0}, {0, 0, 1}), "wall");

  wall.transform().set_position({3, 0, 5});
  f.step();
  EXPECT_EQ(hit_name({0, 0, 0}, {0, 0, 1}), "none");
  EXPECT_EQ(hit_name({3, 0, 0}, {0, 0, 1}), "wall");

  // A child collider moves with its parent; world scale widens the shape.
  engine::GameObject& holder = world.create_object("holder");
  // Unit cube at the holder's origin. Once the holder is moved and scaled by 4 it spans x from -8
  // to -4, so a ray at -7.5 hits, and its front face is at z = 5 - 2 = 3.
  engine::GameObject& post = box("post", {0, 0, 0}, vec3(1), 0, &holder.transform());
  holder.transform().set_position({-6, 0, 5});
  holder.transform().set_local_scale(vec3(4));
  f.step();
  EXPECT_EQ(hit_name({-7.5f, 0, 0}, {0, 0, 1}), "post");
  auto hit = ps->raycast({-6, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 3.0f, 1e-3f);
  EXPECT_EQ(hit->collider, post.get_component<engine::BoxCollider>());
}

// Settings are plain fields: a still object's collider follows what code writes into them.
TEST_F(PhysicsScene, AStillCollidersFieldsWrittenByCodeReshapeItAtTheNextStep) {
  using Box = engine::BoxCollider;
  using Sphere = engine::SphereCollider;
  using Capsule = engine::CapsuleCollider;
  using AddFn = std::function<engine::Collider&(engine::GameObject&)>;
  using WriteFn = std::function<void(engine::Collider&)>;
  // A collider of type C, and the write into its fields.
  auto edit = [&]<class C>(void (*f)(C&)) {
    // Pairs a function that adds a C with one that writes to it, so the table can hold different
    // collider types side by side. The unary plus at the call sites turns each lambda into a plain
    // function pointer, which is what lets C be deduced.
    return std::pair{
        AddFn([&](engine::GameObject& o) -> engine::Collider& { return world.add_component<C>(o); }),
        WriteFn([f](engine::Collider& c) { f(static_cast<C&>(c)); })};
  };
  struct Case {
    const char* name;
    std::pair<AddFn, WriteFn> edit;
    vec3 ray_from;  // along +Z: misses before the write, hits after it
  };
  // Each ray runs just outside the default shape and inside the changed one: a box 4 wide reaches
  // x = 2 and so covers 1.5, and a capsule of height 4 reaches y = 2. Direction 0 lays the capsule
  // along x. In the last case the shape stays the same and only the trigger flag changes.
  const Case cases[] = {
      {"box size", edit(+[](Box& c) { c.size.x = 4; }), {1.5f, 0, 0}},
      {"box center", edit(+[](Box& c) { c.center = vec3(0, 2, 0); }), {0, 2, 0}},
      {"sphere radius", edit(+[](Sphere& c) { c.radius = 2; }), {1.5f, 0, 0}},
      {"sphere center", edit(+[](Sphere& c) { c.center = vec3(-3, 0, 0); }), {-3, 0, 0}},
      {"capsule height", edit(+[](Capsule& c) { c.height = 4; }), {0, 1.5f, 0}},
      {"capsule radius", edit(+[](Capsule& c) { c.radius = 1; }), {0.8f, 0, 0}},
      {"capsule direction", edit(+[](Capsule& c) { c.direction = 0; }), {0.8f, 0, 0}},
      {"trigger flag", edit(+[](Box& c) { c.is_trigger = false; }), {0, 0, 0}},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    x += 20;  // each case far from the others
    engine::GameObject& o = world.create_object(c.name);
    o.transform().set_position({x, 0, 5});
    engine::Collider& collider = c.edit.first(o);
    // This case has to start as a trigger, because its write clears the flag.
    if (std::string_view(c.name) == "trigger flag") collider.is_trigger = true;
    const vec3 from = c.ray_from + vec3(x, 0, 0);
    // The final false leaves triggers out, so the trigger case misses until its collider turns
    // solid.
    auto hits = [&] { return ps->raycast(from, {0, 0, 1}, 20.0f, engine::all_layers, false).has_value(); };
    f.step();
    f.step();  // synced twice unmoved, so the sync holds what it saw
    EXPECT_FALSE(hits());
    c.edit.second(collider);
    f.step();
    EXPECT_TRUE(hits());
  }
}

// Rigid body settings are plain fields too: writes take effect without a call.
TEST_F(PhysicsScene, RigidbodyFieldsWrittenByCodeTakeEffect) {
  engine::GameObject& o = world.create_object("ball");
  world.add_component<engine::SphereCollider>(o);
  auto& rb = world.add_component<engine::Rigidbody>(o);
  rb.use_gravity = false;
  // Shows that gravity is really off before it is switched on below.
  f.run_game_seconds(0.2f);
  EXPECT_NEAR(o.transform().position().y, 0.0f, 1e-4f);

  rb.use_gravity = true;
  f.run_game_seconds(0.5f);
  const float fallen = o.transform().position().y;
  EXPECT_LT(fallen, -0.5f);

  rb.is_kinematic = true;  // holds where it is
  f.run_game_seconds(0.5f);
  EXPECT_NEAR(o.transform().position().y, fallen, 1e-4f);

  rb.is_kinematic = false;
  f.run_game_seconds(0.05f);  // settings reach the body at the next fixed step
  rb.mass = 4;
  // Lets the new mass reach the body first; an impulse added earlier would be divided by the old
  // one.
  f.run_game_seconds(0.05f);
  rb.add_force({8, 0, 0}, engine::ForceMode::impulse);  // 2 units per second on 4 kg
  f.run_game_seconds(0.1f);
  EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-3f);
}

TEST_F(PhysicsScene, RaycastSkipsMaskedLayersAndStopsAtTheMaximumDistance) {
  // Front faces are half a unit before the centres: 3.5 for this box and 9.5 for the far one. The
  // distance limits of 3 and 9 below each end just short of a face.
  box("near", {0, 0, 4}, vec3(1), 8);
  box("far", {0, 0, 10}, vec3(1), 0);
  const uint32_t all_but_8 = ~(1u << 8);

  EXPECT_EQ(hit_name({0, 0, 0}, {0, 0, 1}), "near");
  EXPECT_EQ(hit_name({0, 0, 0}, {0, 0, 1}, engine::infinite_distance, all_but_8), "far");
  EXPECT_EQ(hit_name({0, 0, 0}, {0, 0, 1}, 9.0f, all_but_8), "none");
  EXPECT_EQ(hit_name({0, 0, 0}, {0, 0, 1}, 3.0f), "none");

  // The direction has length 2, yet the distance comes back in world units, so it is normalized on
  // the way.
  auto hit = ps->raycast({0, 0, 0}, {0, 0, 2}, 100.0f, all_but_8);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 9.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);

  auto all = ps->raycast_all({0, 0, 0}, {0, 0, 1});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].object->name(), "near");
  EXPECT_EQ(all[1].object->name(), "far");
}

TEST_F(PhysicsScene, OverlapSphereListsEachObjectOnceByLayer) {
  engine::GameObject& a = box("a", {1, 0, 0});
  world.add_component<engine::SphereCollider>(a);  // two colliders, one entry
  // The centre is outside the radius of 2, but the near face is at x = -1.7, so it is the shape
  // that counts and not its position.
  box("b", {-2.2f, 0, 0}, vec3(1), 3);
  box("c", {6, 0, 0});

  auto names = [&](uint32_t mask) {
    std::vector<std::string> out;
    for (const auto& r : ps->overlap_sphere({0, 0, 0}, 2.0f, mask)) out.push_back(r->name());
    // Sorted so that the test does not depend on the order in which the overlap lists its results.
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(names(engine::all_layers), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(names(~(1u << 3)), (std::vector<std::string>{"a"}));
}

TEST_F(PhysicsScene, DeactivatedOrDestroyedObjectsLeaveTheWorldAtOnce) {
  engine::GameObject& target = box("target", {0, 0, 5});
  box("behind", {0, 0, 9});

  target.set_active(false);
  // No step between the change and the query: a deactivated object must stop blocking rays at
  // once.
  EXPECT_EQ(hit_name({0, 0, 0}, {0, 0, 1}), "behind");
  target.set_active(true);
  EXPECT_EQ(hit_name({0, 0, 0}, {0, 0, 1}), "target");

  world.destroy(target);  // deferred to the end of the frame, but no longer hit
  EXPECT_EQ(hit_name({0, 0, 0}, {0, 0, 1}), "behind");

  // A handle kept from a hit reads as empty once the object is gone.
  engine::GameObject& doomed = box("doomed", {0, 0, 2});
  auto hit = ps->raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  world.destroy(doomed);
  // Completes the deferred destruction; the handle in the old hit is expected to be empty after
  // it.
  f.step();
  EXPECT_FALSE(hit->object);
  EXPECT_EQ(hit_name({0, 0, 0}, {0, 0, 1}), "behind");
}

TEST_F(PhysicsScene, MeshCollidersTakeTheirShapeFromTheMeshFilterOrTheirOwnMesh) {
  struct Case {
    const char* filter;  // MeshFilter mesh, or null for none
    const char* mesh;    // the collider's own mesh
    bool convex;
    float scale;
    float expected;  // ray distance from 5 units away along -z; < 0: no hit
  };
  // The ray starts 5 units away, so the expected distance is 5 minus the shape's reach towards it:
  // 1 for the doubled sphere, 0.5 for the others. The convex case measures the same 0.5, since the
  // bounds of a sphere touch it on the axis.
  const Case cases[] = {
      {"sphere", "", false, 2.0f, 4.0f},      // radius 0.5 scaled by 2
      {"cube", "sphere", false, 1.0f, 4.5f},  // the collider's own name wins
      {"sphere", "", true, 1.0f, 4.5f},       // convex: the bounds
      {nullptr, "", false, 1.0f, -1.0f},      // nothing to build from
  };
  // The filter is handled through the registry, by type and field name, so the test needs no C++
  // type for it.
  const engine::TypeInfoBase* filter_type = world.registry().find("MeshFilter");
  ASSERT_NE(filter_type, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filter ? c.filter : "-") + "/" + c.mesh);
    engine::GameObject& o = world.create_object("mesh");
    o.transform().set_local_scale(vec3(c.scale));
    if (c.filter) {
      engine::Component& mf = world.add_component(o, *filter_type);
      engine::LoadContext ctx;
      // Fills the field through the same reader that loads data, which takes a load context.
      filter_type->find_field("mesh")->read(c.filter, &mf, ctx);
    }
    auto& mc = world.add_component<engine::MeshCollider>(o);
    mc.mesh = c.mesh;
    mc.convex = c.convex;
    // Builds the shapes now, after mesh and convex have been set, without running a step.
    ps->sync_transforms();
    // Slightly off the axis. On a sphere of radius 0.5 this changes the distance by about 0.0005,
    // far below the tolerance of 0.03.
    auto hit = ps->raycast({0.01f, 0.02f, -5}, {0, 0, 1});
    if (c.expected < 0) {
      EXPECT_FALSE(hit);
      EXPECT_TRUE(f.logged("MeshCollider on 'mesh' has no mesh"));
    } else {
      ASSERT_TRUE(hit);
      EXPECT_NEAR(hit->distance, c.expected, 0.03f);
    }
    // The next case uses the same spot, so this object has to be gone before its ray is cast.
    world.destroy(o);
    f.step();
  }
}

TEST_F(PhysicsScene, ForcesMoveADynamicBodyAsPhysicsSays) {
  engine::GameObject& o = world.create_object("ball");
  world.add_component<engine::SphereCollider>(o);
  auto& rb = world.add_component<engine::Rigidbody>(o);
  rb.mass = 2.0f;
  rb.use_gravity = false;

  rb.add_force({10, 0, 0});  // one step of 10 N on 2 kg
  f.run_game_seconds(0.02f);
  // Force over mass times the step: 10 / 2 * 0.02 = 0.1.
  EXPECT_NEAR(rb.velocity().x, 0.1f, 1e-3f);

  // A velocity change ignores the mass: on 2 kg the result is still 3.
  rb.add_force({0, 0, 3}, engine::ForceMode::velocity_change);
  f.run_game_seconds(0.5f);
  EXPECT_NEAR(rb.velocity().z, 3.0f, 1e-3f);
  // The transform follows the body: 0.5 s at 3 units per second.
  EXPECT_NEAR(o.transform().position().z, 1.5f, 0.07f);

  rb.add_torque({0, 4, 0}, engine::ForceMode::velocity_change);
  f.run_game_seconds(0.1f);
  EXPECT_GT(rb.angular_velocity().y, 3.5f);
}

TEST_F(PhysicsScene, GravityDropsABodyOntoTheGroundAndAKinematicOneFollowsItsTransform) {
  ground();
  engine::GameObject& o = world.create_object("crate");
  o.transform().set_position({0, 3, 0});
  world.add_component<engine::BoxCollider>(o);
  auto& rb = world.add_component<engine::Rigidbody>(o);
  auto& log = world.add_component<ContactLog>(o);

  // The crate's bottom starts at 2.5 and needs roughly 0.7 s to reach the ground, which leaves
  // more than a second to settle. It rests at y = 0.5, half its height.
  f.run_game_seconds(2.0f);
  EXPECT_NEAR(o.transform().position().y, 0.5f, 0.05f);
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.front(), "collision_enter ground");
  EXPECT_GT(log.contacts.front().normal.y, 0.9f);  // towards the crate

  // From here on the transform leads and the body follows. The position can be compared exactly
  // because physics no longer writes to it, and the ray shows that the collider came along.
  rb.set_kinematic(true);
  o.transform().set_position({5, 4, 0});
  f.run_game_seconds(1.0f);
  EXPECT_EQ(o.transform().position(), vec3(5, 4, 0));
  EXPECT_EQ(hit_name({5, 10, 0}, {0, -1, 0}), "crate");
}

TEST_F(PhysicsScene, AColliderJoinsARigidbodyAddedAboveItLater) {
  engine::GameObject& root = world.create_object("root");
  root.transform().set_position({0, 5, 0});
  box("hull", {0, 5, 0}, vec3(1), 0, &root.transform());
  // The hull's collider already exists on a child at this point, so it has to move from standing
  // alone to being part of this body.
  auto& rb = world.add_component<engine::Rigidbody>(root);
  f.run_game_seconds(0.5f);
  EXPECT_LT(root.transform().position().y, 4.0f);
  EXPECT_EQ(hit_name({0, 10, 0}, {0, -1, 0}), "hull");
  // The hull's top must stay half a unit above the root, which shows that shape and transform fall
  // together.
  EXPECT_NEAR(ps->raycast({0, 10, 0}, {0, -1, 0})->point.y, root.transform().position().y + 0.5f, 1e-3f);

  // Without the body the collider stays where it is, as a fixed one.
  rb.set_enabled(false);
  // Compared exactly below: with the body disabled, nothing may move the root at all.
  const float y = root.transform().position().y;
  f.run_game_seconds(0.5f);
  EXPECT_EQ(root.transform().position().y, y);
  EXPECT_EQ(hit_name({0, 10, 0}, {0, -1, 0}), "hull");
}

TEST_F(PhysicsScene, TriggerEnterStayExitReachBothObjectsInOrder) {
  engine::GameObject& zone = box("zone", {0, 0, 0}, vec3(2));
  zone.get_component<engine::BoxCollider>()->is_trigger = true;
  auto& zone_log = world.add_component<ContactLog>(zone);

  // The collider sits on a child; the rigid body's object hears about it too.
  engine::GameObject& car = world.create_object("car");
  auto& rb = world.add_component<engine::Rigidbody>(car);
  // Kinematic, so the car goes where the loop puts it and does not fall.
  rb.is_kinematic = true;
  auto& car_log = world.add_component<ContactLog>(car);
  engine::GameObject& bumper = box("bumper", {0, 0, 0}, vec3(0.5f), 0, &car.transform());
  auto& bumper_log = world.add_component<ContactLog>(bumper);

  for (int i = 0; i <= 60; ++i) {
    // Crosses from x = -6 to 6 in steps of 0.2. Zone and bumper reach 1 and 0.25, so they overlap
    // while |x| < 1.25, at a dozen or so of the 61 positions.
    car.transform().set_position({-6 + 0.2f * i, 0, 0});
    f.step();
  }
  const std::vector<std::string> seen_by_zone{"trigger_enter bumper", "trigger_stay bumper",
                                              "trigger_exit bumper"};
  EXPECT_EQ(zone_log.phases(), seen_by_zone);
  const std::vector<std::string> seen_by_car{"trigger_enter zone", "trigger_stay zone", "trigger_exit zone"};
  EXPECT_EQ(bumper_log.phases(), seen_by_car);
  EXPECT_EQ(car_log.phases(), seen_by_car);
  EXPECT_EQ(car_log.contacts.front().other.get(), &zone);
  // The zone logs the bumper as the other object, while other_body names the car that carries the
  // rigid body.
  EXPECT_EQ(zone_log.contacts.front().other_body.get(), &car);
}

// Destroys whatever enters it.
struct Shredder : engine::Component {
  void on_trigger_enter(const engine::Contact& k) {
    // Another hook may already have destroyed the other object during the same round of contacts,
    // in which case the reference is empty.
    if (k.other) world().destroy(*k.other);
  }
};

TEST(PhysicsHooks, AHookMayDestroyTheOtherPartyAndItsPendingContactsAreDropped) {
  // Components have to be registered when the world is set up, so this test makes its own fixture
  // to add the shredder.
  sky_test::WorldFixture f([](engine::Registry& r) {
    r.add<Shredder>("Shredder");
    r.add<ContactLog>("ContactLog");
  });
  f.install_systems();
  engine::World& world = f.world;
  engine::GameObject& zone = world.create_object("zone");
  world.add_component<engine::BoxCollider>(zone).is_trigger = true;
  world.add_component<Shredder>(zone);
  world.add_component<Shredder>(zone);  // the second one sees each ball already on its way out
  std::vector<engine::ObjectRef> balls;
  for (int i = 0; i < 2; ++i) {
    engine::GameObject& b = world.create_object("ball");
    // Both balls start inside the zone, and at 0.2 apart with radii of 0.2 they overlap each other
    // too. Destroying one therefore also leaves a contact between the balls waiting.
    b.transform().set_position({0.2f * i, 0, 0});
    world.add_component<engine::SphereCollider>(b).radius = 0.2f;
    world.add_component<engine::Rigidbody>(b).use_gravity = false;
    world.add_component<ContactLog>(b);
    balls.push_back(b.ref());
  }
  f.step(3);
  for (const auto& b : balls) EXPECT_FALSE(b);
  const auto left = world.find_system<engine::PhysicsSystem>()->overlap_sphere({0, 0, 0}, 2.0f);
  // The zone itself is still found, so the overlap includes triggers, and neither ball has left a
  // collider behind.
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].get(), &zone);
}

TEST(PhysicsWithoutSystems, ComponentsDoNothingUntilASystemArrivesAndThenJoinIt) {
  sky_test::WorldFixture f;
  engine::GameObject& o = f.world.create_object("late");
  f.world.add_component<engine::BoxCollider>(o);
  auto& rb = f.world.add_component<engine::Rigidbody>(o);
  // With no system there is no body to push: the call must be harmless, and the force must not be
  // kept for later.
  rb.add_force({1, 0, 0});
  EXPECT_EQ(rb.velocity(), vec3(0));
  f.step();
  EXPECT_EQ(o.transform().position(), vec3(0));

  // The system arrives after the components and has to pick up those that already exist; the ray
  // finds the collider before another frame has run.
  f.install_systems();
  auto* ps = f.world.find_system<engine::PhysicsSystem>();
  auto hit = ps->raycast({0, 0, -5}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object.get(), &o);
  f.run_game_seconds(0.5f);
  EXPECT_LT(o.transform().position().y, -0.5f);
}

}  // namespace
}  // namespace physics_test
