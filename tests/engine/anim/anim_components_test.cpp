/*
 * Runs the animation and camera components inside a small game world and checks what ends up on
 * the transforms. Tests build objects through the fixture, set component fields while the
 * component is off, switch it on and then step the game clock. Clips and controllers come from the
 * data folder on disk, so expected angles, positions and error texts depend on those files. The
 * last tests cover the data side: curves in scene text and the check over the whole folder.
 */
#include <gtest/gtest.h>

#include "engine/anim/anim_system.h"
#include "engine/anim/animation_components.h"
#include "engine/anim/camera_motion.h"
#include "engine/core/game_object.h"
#include "engine/data/scene_loader.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

// Angles above 180 come back negative, so 350 becomes -10 and a slight turn either way stays close
// to zero instead of jumping to the far end of the range.
float yaw(const Transform& t) {
  const float y = t.local_euler_angles().y;
  return y > 180 ? y - 360 : y;
}

// A root with one child "arm" resting at (1, 0, 0); clips under tests/engine/anim/data/anim.
class AnimComponents : public ::testing::Test {
 protected:
  AnimComponents() { f.install_systems(); }

  GameObject& rig() {
    GameObject& root = f.object("rig");
    GameObject& arm = f.world.create_object("arm", &root.transform());
    arm.transform().set_local_position({1, 0, 0});
    return root;
  }
  Transform& arm(GameObject& root) { return *root.transform().find("arm"); }

  Animation& animation(GameObject& root, std::vector<std::string> clips, std::string clip, bool autoplay) {
    // Fields first, then enable, as a scene file would set them before awake.
    root.set_active(false);
    auto& a = root.add_component<Animation>();
    a.clips = std::move(clips);
    a.clip = std::move(clip);
    a.play_automatically = autoplay;
    root.set_active(true);
    return a;
  }

  // googletest builds a new fixture object for each test, so the world and the captured log lines
  // start afresh every time.
  sky_test::WorldFixture f{{}, ANIM_DATA_DIR};
};

TEST_F(AnimComponents, DefaultClipPlaysOnAwakeAndMovesTheChild) {
  GameObject& root = rig();
  Animation& a = animation(root, {"swing", "lift"}, "swing", true);
  // Swing turns the arm to 90 degrees over its 1 s length, so half a second should show 45.
  f.run_game_seconds(0.5f);
  EXPECT_TRUE(a.is_playing("swing"));
  EXPECT_NEAR(a.normalized_time("swing"), 0.5f, 1e-3f);
  EXPECT_NEAR(yaw(arm(root)), 45.f, 0.5f);
  // Only rotation is keyed: the scene's position stays.
  EXPECT_EQ(arm(root).local_position(), vec3(1, 0, 0));
  // 1.1 s in total, just past the end of the clip.
  f.run_game_seconds(0.6f);
  EXPECT_FALSE(a.is_playing());
  EXPECT_FLOAT_EQ(a.normalized_time("swing"), 1.f);  // a finished "once" clip keeps its end time
  EXPECT_NEAR(yaw(arm(root)), 90.f, 0.5f);
}

TEST_F(AnimComponents, CrossFadeBlendsTowardTheSceneRestAndStopsTheOther) {
  GameObject& root = rig();
  Animation& a = animation(root, {"swing", "lift"}, "swing", false);
  EXPECT_FALSE(a.is_playing());
  ASSERT_TRUE(a.play("lift"));
  f.run_game_seconds(0.5f);
  EXPECT_NEAR(arm(root).local_position().y, 1.f, 1e-3f);
  a.set_normalized_time("lift", 0.5f);
  a.set_speed("lift", 0);  // hold lift at y = 1 so the blend is readable
  ASSERT_TRUE(a.cross_fade("swing", 0.5f));
  // Halfway through the 0.5 s fade, so both weights should be near 0.5.
  f.run_game_seconds(0.25f);
  EXPECT_NEAR(a.weight("lift"), 0.5f, 0.02f);
  EXPECT_NEAR(a.weight("swing"), 0.5f, 0.02f);
  // Swing leaves the position alone, so its half holds the scene's rest (1, 0, 0) against lift's (0, 1, 0).
  EXPECT_NEAR(arm(root).local_position().y, 0.5f, 0.02f);
  EXPECT_NEAR(arm(root).local_position().x, 0.5f, 0.02f);
  // 0.55 s since the fade began, so it is over: lift has been stopped and the arm is back at its
  // scene position, since swing has no position keys.
  f.run_game_seconds(0.3f);
  EXPECT_FALSE(a.is_playing("lift"));
  EXPECT_TRUE(a.is_playing("swing"));
  EXPECT_NEAR(arm(root).local_position().y, 0.f, 0.05f);
  EXPECT_NEAR(arm(root).local_position().x, 1.f, 0.05f);
  a.stop();
  EXPECT_FALSE(a.is_playing());
  // The length belongs to the clip, so it can still be read after everything has stopped.
  EXPECT_FLOAT_EQ(a.length("swing"), 1.f);
}

TEST_F(AnimComponents, BadClipFileLogsFileAndPathAndPlaysNothing) {
  GameObject& root = rig();
  // One unreadable clip disables the whole list: swing itself is fine, yet neither autoplay nor a
  // later play() starts it.
  Animation& a = animation(root, {"swing", "broken"}, "swing", true);
  f.step();
  EXPECT_FALSE(a.is_playing());
  EXPECT_FALSE(a.play("swing"));
  int lines = 0;
  for (const std::string& l : f.capture.lines())
    if (l.find("anim/broken.json: tracks[0].position[0].time") != std::string::npos) ++lines;
  // The failed play() above must not report the file a second time.
  EXPECT_EQ(lines, 1);
}

TEST_F(AnimComponents, CopiesBindTheirOwnChildren) {
  GameObject& root = rig();
  animation(root, {"swing"}, "swing", true);
  // The copy has to find "arm" under its own root. If it kept the original's binding, its arm
  // would stay at 0 degrees while the original moved.
  GameObject& copy = f.world.instantiate(root);
  f.run_game_seconds(0.5f);
  EXPECT_NEAR(yaw(arm(root)), 45.f, 0.5f);
  EXPECT_NEAR(yaw(arm(copy)), 45.f, 0.5f);
}

class AnimatorComponent : public AnimComponents {
 protected:
  // Same order as animation(): the controller name has to be in place before activation, because
  // that is when the component loads it.
  Animator& animator(GameObject& root) {
    root.set_active(false);
    auto& a = root.add_component<Animator>();
    a.controller = "soldier";
    root.set_active(true);
    return a;
  }
};

TEST_F(AnimatorComponent, TriggerStartsAStateAndExitTimeReturns) {
  GameObject& root = rig();
  Animator& a = animator(root);
  EXPECT_TRUE(a.current_state_is("idle"));
  EXPECT_TRUE(a.current_state_has_tag("calm"));
  f.run_game_seconds(0.5f);
  EXPECT_NEAR(arm(root).local_position().y, 1.f, 0.05f);  // idle plays lift
  a.set_trigger("shoot");
  // A single step is enough to take the transition and clear the trigger. Left set, the trigger
  // could fire the transition again.
  f.step();
  EXPECT_TRUE(a.current_state_is("fire"));
  EXPECT_FALSE(a.get_bool("shoot"));  // consumed by the transition
  f.run_game_seconds(0.5f);
  EXPECT_NEAR(a.current_state_normalized_time(), 0.5f, 0.05f);
  EXPECT_NEAR(yaw(arm(root)), 45.f, 3.f);
  // 1.1 s after the shot began, so the state has passed its exit time and returns to idle without
  // any further input.
  f.run_game_seconds(0.6f);
  EXPECT_TRUE(a.current_state_is("idle"));
}

TEST_F(AnimatorComponent, SpeedScalesPlaybackAndUnknownNamesLog) {
  GameObject& root = rig();
  Animator& a = animator(root);
  a.set_trigger("shoot");
  f.step();
  a.set_speed(0.5f);
  // At half speed, 1 s of game time covers half of the state. At normal speed it would have got to
  // the end of its pass.
  f.run_game_seconds(1.f);
  EXPECT_TRUE(a.current_state_is("fire"));
  EXPECT_NEAR(a.current_state_normalized_time(), 0.5f, 0.05f);
  a.set_bool("no_such", true);
  EXPECT_TRUE(f.logged("animation: no parameter \"no_such\" of that type"));
  // The animator is still in fire, and the bool takes it to run in the next step without waiting
  // for the shot to finish.
  a.set_bool("running", true);
  f.step();
  EXPECT_TRUE(a.current_state_is("run"));
}

TEST_F(AnimatorComponent, UnboundAnimatorAnswersFalse) {
  GameObject& root = rig();
  root.set_active(false);
  auto& a = root.add_component<Animator>();
  a.controller = "absent";
  root.set_active(true);
  // With no controller loaded the queries still have to answer: false, an empty name and time 0.
  EXPECT_FALSE(a.current_state_is("idle"));
  EXPECT_EQ(a.current_state_name(), "");
  EXPECT_FLOAT_EQ(a.current_state_normalized_time(), 0.f);
  EXPECT_TRUE(
      f.logged("animation: Animator on \"rig\": anim/controllers/absent.json: (root): expected a "
               "readable file (no such file)"));
}

// ---- camera motion ----

TEST_F(AnimComponents, CameraShakeStartsOnEnableEndsAndCanShakeAgain) {
  GameObject& cam = f.object("cam");
  cam.transform().set_local_position({0, 5, 0});
  cam.set_active(false);
  auto& shake = cam.add_component<CameraShake>();
  // Set while the object is inactive, because the shake starts as soon as it is enabled.
  shake.duration = 0.3f;
  shake.magnitude = 0.5f;
  cam.set_active(true);
  EXPECT_TRUE(shake.shaking());
  float furthest = 0;
  for (int i = 0; i < 12; ++i) {
    f.step();
    const float d = glm::distance(cam.transform().local_position(), vec3(0, 5, 0));
    // The offset may not exceed the magnitude of 0.5; the extra 1e-4 only allows for float
    // rounding.
    EXPECT_LE(d, 0.5f + 1e-4f);
    furthest = std::max(furthest, d);
  }
  // Guards against a shake that passes the limit above by never moving the camera.
  EXPECT_GT(furthest, 0.01f);
  f.run_game_seconds(0.2f);
  EXPECT_FALSE(shake.shaking());
  // The component switches itself off when the time is up and leaves the camera exactly at rest.
  // Enabling it again is how a new shake is started.
  EXPECT_FALSE(shake.enabled());
  EXPECT_EQ(cam.transform().local_position(), vec3(0, 5, 0));
  shake.set_enabled(true);
  EXPECT_TRUE(shake.shaking());
}

TEST_F(AnimComponents, CameraShakeKeepsMovesMadeDuringTheShake) {
  GameObject& cam = f.object("cam");
  auto& shake = cam.add_component<CameraShake>();
  // The object is already active, so the component was enabled on being added. Switching it off
  // and on restarts the shake with the new duration.
  shake.set_enabled(false);
  shake.duration = 0.2f;
  shake.set_enabled(true);
  f.step(3);
  cam.transform().set_local_position({10, 0, 0});  // game code moves the camera mid-shake
  f.run_game_seconds(0.3f);
  // The shake has to remove only its own offset. Restoring a position remembered from the start
  // would throw the camera back to the origin.
  EXPECT_EQ(cam.transform().local_position(), vec3(10, 0, 0));
}

TEST_F(AnimComponents, PathAnimatorMovesTheMarkerToTheLastPointAndPauses) {
  std::vector<ObjectRef> points;
  const vec3 at[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
  for (vec3 p : at) {
    GameObject& o = f.object("pt");
    o.transform().set_position(p);
    points.push_back(o.ref());
  }
  GameObject& marker = f.object("marker");
  GameObject& host = f.object("path");
  host.set_active(false);
  auto& path = host.add_component<CameraPathAnimator>();
  path.points = points;
  path.speed = 10;
  path.follow = marker.ref();
  host.set_active(true);
  // 10 units a second for 0.5 s is 5 units, halfway along the first leg, with the marker facing
  // along it.
  f.run_game_seconds(0.5f);
  EXPECT_NEAR(marker.transform().position().x, 5.f, 0.2f);
  EXPECT_NEAR(angle(marker.transform().forward(), vec3(1, 0, 0)), 0.f, 1.f);
  path.set_enabled(false);
  f.run_game_seconds(1.f);
  EXPECT_NEAR(marker.transform().position().x, 5.f, 0.2f);  // paused
  path.set_enabled(true);
  // About 15 units are left, 5 on this leg and 10 on the next, or 1.5 s at this speed. The rest of
  // the time shows that the marker stops at the last point.
  f.run_game_seconds(2.f);
  EXPECT_TRUE(path.finished());
  EXPECT_NEAR(glm::distance(marker.transform().position(), vec3(10, 0, 10)), 0.f, 1e-4f);
}

// ---- data ----

TEST_F(AnimComponents, CurveFieldLoadsFromSceneDataAndNamesBadKeys) {
  // Both tangents equal the slope between the keys (2 over 1 s), so the curve is a straight line
  // and reads 1 at 0.5.
  const char* good = R"({"objects": [{"id": "cam", "components": [{"type": "CameraShake", "duration": 1,
      "curve": {"keys": [{"time": 0, "value": 0, "out_tangent": 2}, {"time": 1, "value": 2, "in_tangent": 2}]}}]}]})";
  ParsedFile ok = f.loader.parse_text("t.json", good, DataKind::scene);
  // googletest evaluates the streamed text only on failure, so errors[0] is not read when the list
  // is empty.
  ASSERT_TRUE(ok.ok()) << ok.errors[0];
  std::vector<GameObject*> roots = f.loader.build(f.world, ok);
  const CameraShake* shake = roots[0]->get_component<CameraShake>();
  ASSERT_NE(shake, nullptr);
  EXPECT_NEAR(shake->curve.evaluate(0.5f), 1.f, 1e-4f);
  const nlohmann::json saved = f.loader.save(f.world, roots);
  EXPECT_EQ(saved["objects"][0]["components"][0]["curve"]["keys"][1]["in_tangent"], 2);

  // A null message means the exact wording is not pinned; such a case is checked only for the path
  // prefix below.
  struct Case {
    const char* curve;
    const char* message;
  } cases[] = {
      {R"([{"time": 1, "value": 0}, {"time": 0.5, "value": 1}])",
       "t.json: objects[0].components[0].curve[1]: expected a time after 1.000000, got 0.500000"},
      {R"({"keys": [{"time": 0}]})",
       R"(t.json: objects[0].components[0].curve.keys[0]: expected a key with "time" and "value", got {"time":0})"},
      {R"({"keys": [{"time": 0, "value": 1, "slope": 2}]})", nullptr},
      {R"("linear")", nullptr},
  };
  for (const Case& c : cases) {
    const std::string text =
        std::string(R"({"objects": [{"id": "cam", "components": [{"type": "CameraShake", "curve": )") +
        c.curve + "}]}]}";
    ParsedFile bad = f.loader.parse_text("t.json", text, DataKind::scene);
    ASSERT_FALSE(bad.ok()) << c.curve;
    if (c.message) {
      EXPECT_EQ(bad.errors[0], c.message);
    }
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(bad.errors[0].rfind("t.json: objects[0].components[0].curve", 0), 0u) << bad.errors[0];
  }
}

TEST(AnimData, CheckListsEveryBadFileWithItsPath) {
  const std::vector<std::string> problems = check_anim_data(ANIM_DATA_DIR);
  // The folder holds exactly one bad file on purpose. Adding another for a new test changes this
  // count.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("anim/broken.json: tracks[0].position[0].time: expected", 0), 0u)
      << problems[0];
}

}  // namespace
}  // namespace engine
