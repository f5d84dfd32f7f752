#pragma once
// A world with a UI system of its own (no other engine systems) and scene snippets built from JSON.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/widgets/ui_system.h"
#include "tests/support/world_fixture.h"

namespace sky_test {

class UiFixture : public WorldFixture {
 public:
  explicit UiFixture(glm::ivec2 screen = {1280, 720}, const RegisterFn& extra = {})
      : WorldFixture(extra), ui(world, screen) {
    world.add_system(&ui);
  }
  ~UiFixture() {
    world.unload_scene_objects();
    world.remove_system(&ui);
  }

  // Builds {"objects": [...]} into the world; fails the test on a data error.
  void load(const std::string& objects_json) {
    auto parsed =
        loader.parse_text("test.json", "{\"objects\": " + objects_json + "}", engine::DataKind::scene);
    ASSERT_TRUE(parsed.ok()) << (parsed.errors.empty() ? "" : parsed.errors.front());
    loader.build(world, parsed);
  }
  std::vector<std::string> load_errors(const std::string& objects_json) {
    return loader.parse_text("bad.json", "{\"objects\": " + objects_json + "}", engine::DataKind::scene)
        .errors;
  }
  engine::GameObject& get(const std::string& name) {
    engine::GameObject* o = world.find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  template <class T>
  T& comp(const std::string& name) {
    T* c = get(name).get_component<T>();
    EXPECT_NE(c, nullptr) << name;
    return *c;
  }
  // Screen rectangle (pixels, y up) from the latest layout.
  engine::UiNode rect(const std::string& name) {
    ui.relayout();
    const engine::UiNode* n = ui.layout().find(&get(name));
    EXPECT_NE(n, nullptr) << name;
    return n ? *n : engine::UiNode{};
  }

  engine::UiSystem ui;
};

}  // namespace sky_test
