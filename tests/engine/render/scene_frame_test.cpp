// Render components from scene data, and what a world turns into for the renderer (no GL needed).
#include <gtest/gtest.h>

#include <map>

#include "engine/data/scene_loader.h"
#include "engine/render/render_components.h"
#include "engine/render/scene_frame.h"
#include "tests/support/world_fixture.h"

namespace {

using engine::vec3;
using engine::vec4;

// Several objects are here to be left out of the frame: off_cam and hidden are inactive, and
// no_filter has a renderer but no mesh. The child sits under a scaled parent to show that world
// matrices are used, and the red sphere carries both a tint and a brightness.
constexpr const char* scene_text = R"({
  "render": {"ambient_light": [0.2, 0.3, 0.4, 1], "fog": true, "fog_color": [0.5, 0.6, 0.7, 1],
             "fog_density": 0.02, "sky": {"rotation": 45, "texture": "textures/sky.png"}},
  "objects": [
    {"id": "cam", "tag": "MainCamera", "position": [0, 2, -10],
     "components": [{"type": "Camera", "field_of_view": 50, "depth": 0}]},
    {"id": "gun_cam", "components": [{"type": "Camera", "depth": 1, "clear_flags": "depth",
                                      "culling_mask": 256}]},
    {"id": "off_cam", "components": [{"type": "Camera", "depth": -5}], "active": false},
    {"id": "sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "color": [1, 0.5, 0.25],
                                                          "intensity": 2}]},
    {"id": "red", "position": [3, 0, 0], "layer": 8,
     "components": [{"type": "MeshFilter", "mesh": "sphere"},
                    {"type": "MeshRenderer", "color": [1, 0, 0, 1], "texture": "textures/a.png",
                     "params": {"_Brightness": 0.5, "_TintColor": [1, 1, 0, 1]}}]},
    {"id": "parent", "position": [0, 10, 0], "scale": [2, 2, 2], "children": [
      {"id": "child", "position": [1, 0, 0],
       "components": [{"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "transparent": true}]}]},
    {"id": "hidden", "active": false,
     "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"}]},
    {"id": "no_filter", "components": [{"type": "MeshRenderer"}]}
  ]
})";

struct RecordingTextures : engine::TextureSource {
  std::map<std::string, bool> asked;  // path -> clamp
  engine::TextureId texture(const std::string& path, bool clamp) override {
    asked[path] = clamp;
    // The id is the number of distinct paths so far plus 100, so the first path gets 101. Asking
    // again for an old path returns the current count, not its first id.
    return engine::TextureId(asked.size() + 100);
  }
};

class SceneFrame : public ::testing::Test {
 protected:
  sky_test::WorldFixture f;

  // A failed assertion only leaves this helper, not the calling test. Building needs a file that
  // parsed without errors, so it comes after the check.
  void load(const std::string& text) {
    const engine::ParsedFile p = f.loader.parse_text("t.json", text, engine::DataKind::scene);
    ASSERT_TRUE(p.ok()) << p.errors.front();
    f.loader.build(f.world, p);
  }
  engine::GameObject& obj(const std::string& name) {
    // Searches root objects only, so "child" cannot be found this way. An unknown name throws,
    // which fails the test instead of handing back a bad reference.
    for (engine::GameObject* o : f.world.roots())
      if (o->data_id() == name) return *o;
    throw std::runtime_error("no object " + name);
  }
};

TEST_F(SceneFrame, CollectsCamerasItemsLightAndSettings) {
  load(scene_text);
  RecordingTextures textures;
  engine::FrameDesc frame;
  engine::collect_scene(f.world, &textures, frame);

  ASSERT_EQ(frame.cameras.size(), 2u);  // the inactive camera is left out
  // Holds indices into frame.cameras sorted by depth: cam at 0 comes before gun_cam at 1, whatever
  // order they were collected in.
  const auto order = engine::camera_order(frame);
  EXPECT_FLOAT_EQ(frame.cameras[order[0]].fov_deg, 50);
  EXPECT_EQ(frame.cameras[order[1]].clear, engine::CameraClear::depth_only);
  EXPECT_EQ(frame.cameras[order[1]].culling_mask, 256u);
  EXPECT_EQ(frame.cameras[order[0]].position, vec3(0, 2, -10));

  ASSERT_EQ(frame.items.size(), 2u);  // not the inactive one, not the one without a mesh
  const engine::DrawItem& red = frame.items[0];
  EXPECT_EQ(red.mesh, engine::primitive_mesh_id(engine::PrimitiveMesh::sphere));
  EXPECT_EQ(red.layer, 8);
  EXPECT_EQ(vec3(red.world[3]), vec3(3, 0, 0));
  // Colour times tint times brightness: (1, 0, 0) * (1, 1, 0) * 0.5 gives (0.5, 0, 0). Alpha stays
  // 1, so brightness leaves it alone.
  EXPECT_EQ(red.material.effective_colour(), vec4(0.5f, 0, 0, 1));
  // 101 is the first id handed out, so this texture was requested before the sky's.
  EXPECT_EQ(red.material.texture, 101u);
  const engine::DrawItem& child = frame.items[1];
  EXPECT_EQ(vec3(child.world[3]), vec3(2, 10, 0));  // parent scale applies to the child's offset
  EXPECT_TRUE(child.material.transparent);
  // The child names no texture, and 0 stands for none.
  EXPECT_EQ(child.material.texture, 0u);

  EXPECT_NEAR(frame.light.direction.y, -1, 1e-5);  // pitched 90: the sun shines straight down
  EXPECT_EQ(frame.light.colour, vec3(1, 0.5f, 0.25f));
  EXPECT_FLOAT_EQ(frame.light.intensity, 2);
  // The scene gives four components; the frame keeps the first three.
  EXPECT_EQ(frame.ambient, vec3(0.2f, 0.3f, 0.4f));
  EXPECT_TRUE(frame.fog.enabled);
  EXPECT_FLOAT_EQ(frame.fog.density, 0.02f);
  EXPECT_FLOAT_EQ(frame.sky.rotation_deg, 45);
  EXPECT_NE(frame.sky.texture, 0u);
  // The sky texture is requested with clamping, mesh textures without it.
  EXPECT_TRUE(textures.asked.at("textures/sky.png"));
  EXPECT_FALSE(textures.asked.at("textures/a.png"));
}

// Everything changes after loading and before collecting, so the frame must reflect the live
// components and settings, not the scene text.
TEST_F(SceneFrame, FollowsRunTimeChanges) {
  load(scene_text);
  engine::FrameDesc frame;
  auto* r = obj("red").get_component<engine::MeshRenderer>();
  r->set_float("_Brightness", 2);
  obj("gun_cam").get_component<engine::Camera>()->set_enabled(false);
  obj("sun").get_component<engine::Light>()->set_enabled(false);
  f.world.render_settings().sun_direction = {0, 0, 1};
  f.world.render_settings().sky.rotation = 90;
  // Deactivating the parent also hides its child, which leaves the red sphere as the only item.
  obj("parent").set_active(false);
  engine::collect_scene(f.world, nullptr, frame);

  EXPECT_EQ(frame.cameras.size(), 1u);
  ASSERT_EQ(frame.items.size(), 1u);
  // Red 1 * tint 1 * brightness 2 gives 2: values above 1 are kept, not clamped.
  EXPECT_EQ(frame.items[0].material.effective_colour(), vec4(2, 0, 0, 1));
  EXPECT_EQ(frame.items[0].material.texture, 0u);  // no texture source: white
  // With the scene's only light disabled, the direction comes from the world's render settings.
  EXPECT_EQ(frame.light.direction, vec3(0, 0, 1));
  EXPECT_FLOAT_EQ(frame.sky.rotation_deg, 90);
}

TEST_F(SceneFrame, AFrameCollectedAgainKeepsNothingOfTheLastOne) {
  load(scene_text);
  RecordingTextures textures;
  // The same FrameDesc is passed to both collections on purpose, since leftovers could only come
  // from reuse.
  engine::FrameDesc frame;
  engine::collect_scene(f.world, &textures, frame);
  ASSERT_EQ(frame.items.size(), 2u);
  // The red sphere goes: the child now fills the slot that held its colour, texture and parameters.
  f.world.destroy(*obj("red").get_component<engine::MeshRenderer>());
  // The test never steps the world, so it runs the end-of-frame destruction itself before
  // collecting again.
  f.world.end_of_frame_destruction();
  engine::collect_scene(f.world, &textures, frame);
  ASSERT_EQ(frame.items.size(), 1u);
  const engine::DrawItem& child = frame.items[0];
  EXPECT_EQ(vec3(child.world[3]), vec3(2, 10, 0));
  EXPECT_EQ(child.mesh, engine::primitive_mesh_id(engine::PrimitiveMesh::cube));
  EXPECT_EQ(child.material.effective_colour(), vec4(1));
  // The sphere's _Brightness and _TintColor must not linger in the reused slot; they would also
  // spoil the plain white expected above.
  EXPECT_TRUE(child.material.params.empty());
  EXPECT_EQ(child.material.texture, 0u);
  EXPECT_TRUE(child.material.transparent);
}

TEST_F(SceneFrame, MainCameraIsTheEnabledOneTaggedMainCamera) {
  load(scene_text);
  engine::Camera* main = engine::Camera::main(f.world);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(&main->game_object(), &obj("cam"));
  main->set_enabled(false);
  // gun_cam is still enabled but lacks the tag, so there is no fallback to another camera.
  EXPECT_EQ(engine::Camera::main(f.world), nullptr);
}

TEST_F(SceneFrame, CameraScreenPointsUseBottomLeftPixels) {
  load(scene_text);
  const engine::Camera& cam = *engine::Camera::main(f.world);
  const engine::vec2 screen{1280, 720};
  const engine::Ray centre = cam.screen_point_to_ray({640, 360}, screen);
  // The camera is not rotated and looks along +Z, so the ray through the middle of a 1280 by 720
  // screen, (640, 360), has that direction.
  EXPECT_NEAR(glm::dot(centre.direction, vec3(0, 0, 1)), 1, 1e-5);
  // A point above the view's centre lands above the screen's centre, at the distance along the view.
  const auto p = cam.world_to_screen_point({0, 4, 0}, screen);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->x, 640, 0.01);
  EXPECT_GT(p->y, 360);
  // Depth is measured along the view axis: from z = -10 to z = 0 is 10. The straight-line distance
  // to the point would be about 10.2.
  EXPECT_NEAR(p->z, 10, 1e-4);
  const engine::Ray back = cam.screen_point_to_ray({p->x, p->y}, screen);
  // Walks along the ray by the distance from its own origin to the point, which lands on the point
  // only if the direction has unit length.
  const vec3 hit = back.origin + back.direction * (glm::distance(back.origin, vec3(0, 4, 0)));
  EXPECT_NEAR(glm::distance(hit, vec3(0, 4, 0)), 0, 1e-3);
  // The camera stands at z = -10 and faces +Z, so z = -20 is behind it and has no screen position.
  EXPECT_FALSE(cam.world_to_screen_point({0, 2, -20}, screen));  // behind
}

TEST_F(SceneFrame, MaterialSwapsAndSavesItsParameters) {
  load(scene_text);
  auto* r = obj("red").get_component<engine::MeshRenderer>();
  engine::Material m = r->material();
  EXPECT_FLOAT_EQ(m.params.get_float("_Brightness"), 0.5f);
  m.color = {0, 1, 0, 1};
  m.params.set_color("_TintColor", {1, 1, 1, 0.5f});
  // The edits above were made on m; the renderer takes them from this call.
  r->set_material(m);
  // Green 1 * tint 1 * brightness 0.5 gives 0.5. Alpha is 1 * 0.5 from the tint alone; scaled by
  // brightness as well, it would be 0.25.
  EXPECT_EQ(r->material_desc().effective_colour(), vec4(0, 0.5f, 0, 0.5f));

  const nlohmann::json saved = f.loader.save(f.world, {&obj("red")});
  // Components are saved in scene order, so index 0 is the MeshFilter and index 1 the
  // MeshRenderer.
  const auto& params = saved["objects"][0]["components"][1]["params"];
  EXPECT_EQ(params["_Brightness"], 0.5);
  // The JSON library compares numbers by value, so the integer 1 matches a saved 1.0. The value
  // 0.5 is exact in a float and survives the trip unchanged.
  EXPECT_EQ(params["_TintColor"], nlohmann::json::array({1, 1, 1, 0.5}));
  EXPECT_EQ(saved["objects"][0]["components"][0]["mesh"], "sphere");
}

TEST_F(SceneFrame, BadValuesNameTheFieldAndWhatWasExpected) {
  struct Case {
    const char* component;
    // Matched as a substring, so a list of allowed values needs only its first entry here. Nested
    // fields carry their path, as in params._Brightness.
    const char* message;
  };
  const Case cases[] = {
      {R"({"type": "MeshFilter", "mesh": "cubee"})", "mesh: expected one of \"cube\""},
      {R"({"type": "Camera", "clear_flags": "colour"})", "clear_flags: expected one of \"skybox\""},
      {R"({"type": "Light", "intensity": [1]})", "intensity: expected a number"},
      {R"({"type": "MeshRenderer", "params": {"_Brightness": "high"}})",
       "params._Brightness: expected a number or a colour"},
      {R"({"type": "MeshRenderer", "params": [1]})", "params: expected an object"},
  };
  for (const Case& c : cases) {
    // Wraps the component in the smallest scene around it, so the first error can only come from
    // the component under test.
    const std::string text =
        std::string(R"({"objects": [{"id": "a", "components": [)") + c.component + "]}]}";
    const engine::ParsedFile p = f.loader.parse_text("bad.json", text, engine::DataKind::scene);
    ASSERT_FALSE(p.errors.empty()) << c.component;
    EXPECT_NE(p.errors.front().find("bad.json"), std::string::npos) << p.errors.front();
    EXPECT_NE(p.errors.front().find(c.message), std::string::npos) << p.errors.front();
  }
}

TEST(AssetFile, StaysInsideTheDataFolder) {
  const std::filesystem::path data = "/data";
  EXPECT_EQ(engine::asset_file(data, "textures/sky.png"), data / "textures/sky.png");
  EXPECT_EQ(engine::asset_file(data, "a/./b.png"), data / "a/./b.png");
  // In order: an empty path, an absolute one, one that climbs out at once, one that goes down one
  // level and up two, and one that ends at the data folder itself rather than at a file in it.
  for (const char* bad : {"", "/etc/passwd", "../secret.png", "textures/../../x.png", "a/.."})
    EXPECT_FALSE(engine::asset_file(data, bad)) << bad;
  // The explicit length of 10 (5 + 1 + 4) keeps the zero byte inside the string; without it the
  // string would end at "a.png" and the case would test nothing new.
  EXPECT_FALSE(engine::asset_file(data, std::string("a.png\0.txt", 10)));
}

}  // namespace
