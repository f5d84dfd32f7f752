#include <gtest/gtest.h>

#include "engine/render/render_components.h"
#include "tests/engine/physics/physics_scene.h"

namespace physics_test {
namespace {

using engine::vec3;

// A soldier of primitives about 1.8 tall, its parts side by side under the root as scene data makes them.
struct Soldier {
  engine::GameObject* root;
  engine::Ragdoll* doll;
  std::vector<engine::GameObject*> parts;  // body, head, legs, arms
};

Soldier make_soldier(engine::World& world, vec3 at) {
  Soldier s;
  s.root = &world.create_object("soldier");
  s.root->transform().set_position(at);
  auto part = [&](const char* name, vec3 local) -> engine::GameObject& {
    engine::GameObject& o = world.create_object(name, &s.root->transform());
    o.transform().set_local_position(local);
    s.parts.push_back(&o);
    return o;
  };
  world.add_component<engine::BoxCollider>(part("body", {0, 1.2f, 0})).size = {0.4f, 0.6f, 0.25f};
  world.add_component<engine::SphereCollider>(part("head", {0, 1.65f, 0})).radius = 0.12f;
  for (float side : {-1.0f, 1.0f}) {
    auto& leg = world.add_component<engine::CapsuleCollider>(part("leg", {0.1f * side, 0.45f, 0}));
    leg.radius = 0.08f;
    leg.height = 0.9f;
    auto& arm = world.add_component<engine::CapsuleCollider>(part("arm", {0.3f * side, 1.2f, 0}));
    arm.radius = 0.06f;
    arm.height = 0.6f;
  }
  s.doll = &world.add_component<engine::Ragdoll>(*s.root);
  for (auto* p : s.parts) s.doll->parts.push_back(p->ref());
  return s;
}

TEST_F(PhysicsScene, StartedRagdollFallsWithItsPartsHeldTogether) {
  ground();
  Soldier s = make_soldier(world, {0, 0, 0});
  engine::GameObject& head = *s.parts[1];
  engine::GameObject& body = *s.parts[0];
  EXPECT_EQ(hit_name({0, 1.65f, -5}, {0, 0, 1}), "head");
  EXPECT_EQ(s.doll->part_index(head), 1);
  EXPECT_EQ(engine::Ragdoll::of_part(head), s.doll);

  // Standing still until started: the parts are still the animation's.
  s.doll->initialise();
  f.run_game_seconds(0.5f);
  EXPECT_NEAR(head.transform().position().y, 1.65f, 1e-4f);

  s.doll->start({1}, vec3(0, 0, 1) * 100.0f);  // a shot in the head from behind
  EXPECT_TRUE(s.doll->is_started());
  f.run_game_seconds(3.0f);

  EXPECT_LT(head.transform().position().y, 0.7f);
  EXPECT_GT(head.transform().position().z, 0.2f);  // thrown along the shot
  for (auto* p : s.parts) EXPECT_GT(p->transform().position().y, 0.0f) << p->name();
  EXPECT_LT(glm::distance(head.transform().position(), body.transform().position()), 0.8f);
  for (auto* leg : {s.parts[2], s.parts[4]})
    EXPECT_LT(glm::distance(leg->transform().position(), body.transform().position()), 1.2f);

  // The fallen parts are still what rays hit, and they lead back to the soldier.
  auto hit = ps->raycast(head.transform().position() + vec3(0, 2, 0), {0, -1, 0});
  ASSERT_TRUE(hit && hit->object);
  EXPECT_EQ(engine::Ragdoll::of_part(*hit->object), s.doll);
}

TEST_F(PhysicsScene, DestroyingAFallenSoldierRemovesItsParts) {
  ground();
  Soldier s = make_soldier(world, {0, 0, 0});
  s.doll->start({0}, vec3(0));
  f.run_game_seconds(0.2f);
  world.destroy(*s.root);
  EXPECT_EQ(hit_name({0, 5, 0}, {0, -1, 0}), "ground");
  f.run_game_seconds(0.2f);
  EXPECT_EQ(hit_name({0, 5, 0}, {0, -1, 0}), "ground");
}

TEST_F(PhysicsScene, DestructionBreaksTheModelIntoPiecesBlownApart) {
  ground();
  engine::GameObject& tower = box("tower", {0, 2, 0}, {2, 4, 2});
  auto& look =
      static_cast<engine::MeshRenderer&>(world.add_component(tower, *world.registry().find("MeshRenderer")));
  look.color = {0.5f, 0.3f, 0.1f, 1};
  auto& fx = world.add_component<engine::DestructionEffects>(tower);
  fx.pieces = 8;
  fx.force = 6.0f;
  world.send_message(tower, "apply_damage", 5001);
  EXPECT_FALSE(look.enabled());

  auto pieces = [&] {
    std::vector<engine::GameObject*> out;
    for (auto* r : world.roots())
      if (r->name() == "tower piece") out.push_back(r);
    return out;
  };
  ASSERT_EQ(pieces().size(), 8u);
  for (auto* p : pieces()) EXPECT_EQ(p->get_component<engine::MeshRenderer>()->color, look.color);
  auto spread = [&] {
    float sum = 0;
    for (auto* p : pieces())
      sum += glm::length(glm::vec2(p->transform().position().x, p->transform().position().z));
    return sum / float(pieces().size());
  };
  const float before = spread();
  f.run_game_seconds(0.5f);
  EXPECT_GT(spread(), before + 1.0f);

  // The pieces keep out of the game's rays and go away on their own; the object is the game's to remove.
  world.destroy(tower);
  EXPECT_EQ(hit_name({0, 10, 0}, {0, -1, 0}, engine::infinite_distance, ~(1u << fx.piece_layer)), "ground");
  f.run_game_seconds(4.0f);
  EXPECT_TRUE(pieces().empty());
}

}  // namespace
}  // namespace physics_test
