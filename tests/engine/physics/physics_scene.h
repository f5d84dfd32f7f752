#pragma once
// A world with the engine systems installed and small builders for physics scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/contact.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_components.h"
#include "tests/support/world_fixture.h"

namespace physics_test {

// Writes every contact hook as "<hook> <other object's name>".
struct ContactLog : engine::Component {
  std::vector<std::string> lines;
  std::vector<engine::Contact> contacts;
  void note(const char* hook, const engine::Contact& k) {
    lines.push_back(std::string(hook) + " " + (k.other ? k.other->name() : std::string("?")));
    contacts.push_back(k);
  }
  void on_trigger_enter(const engine::Contact& k) { note("trigger_enter", k); }
  void on_trigger_stay(const engine::Contact& k) { note("trigger_stay", k); }
  void on_trigger_exit(const engine::Contact& k) { note("trigger_exit", k); }
  void on_collision_enter(const engine::Contact& k) { note("collision_enter", k); }
  void on_collision_stay(const engine::Contact& k) { note("collision_stay", k); }
  void on_collision_exit(const engine::Contact& k) { note("collision_exit", k); }
  // The lines without repeated neighbours: "enter, stay, exit" instead of every stay.
  std::vector<std::string> phases() const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (out.empty() || out.back() != l) out.push_back(l);
    return out;
  }
};

struct PhysicsScene : ::testing::Test {
  sky_test::WorldFixture f{[](engine::Registry& r) { r.add<ContactLog>("ContactLog"); }};
  engine::World& world = f.world;
  engine::PhysicsSystem* ps = nullptr;

  void SetUp() override {
    f.install_systems();
    ps = world.find_system<engine::PhysicsSystem>();
    ASSERT_NE(ps, nullptr);
  }

  engine::GameObject& box(const std::string& name, engine::vec3 at, engine::vec3 size = engine::vec3(1),
                          int layer = 0, engine::Transform* parent = nullptr) {
    engine::GameObject& o = world.create_object(name, parent);
    o.set_layer(layer);
    o.transform().set_position(at);
    world.add_component<engine::BoxCollider>(o).size = size;
    // Field changes after enabling are picked up by the next sync; bring the world up to date now.
    ps->sync_transforms();
    return o;
  }

  engine::GameObject& ground() { return box("ground", {0, -0.5f, 0}, {40, 1, 40}); }

  std::string hit_name(engine::vec3 origin, engine::vec3 dir, float max = engine::infinite_distance,
                       uint32_t mask = engine::all_layers) {
    auto h = ps->raycast(origin, dir, max, mask);
    return h && h->object ? h->object->name() : std::string("none");
  }
};

}  // namespace physics_test
