// The gunship's weapon controls in the shipped mission scene: on the right half of the screen, on
// screen, and clear of the HUD's own buttons, texts and pop-ups, on wide and squarer screens.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/graphics.h"
#include "engine/ui/widgets/ui_system.h"
#include "game/mission/game_manager.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

// Each name is looked up across the whole world, and the test stops at the first one it can't
// find. Rectangles of any two of these controls must not overlap, so nesting one control inside
// another would fail too.
const std::vector<std::string> kControls = {"fire_btn",    "zoom_btn",    "reload_btn",  "radial_zoom",
                                            "zoom_slider", "zoom_in_btn", "zoom_out_btn"};
// Shown by the HUD at times during play.
const std::vector<std::string> kHudPopups = {"armour_label", "rocket_count_left", "out_of_rockets"};
// These must be direct children of `menu_canvas`, while `kHudPopups` must sit directly under
// `ingame_penel`; `show_popups` does not search deeper.
const std::vector<std::string> kMenuPopups = {"tips_panel", "tutorial_panel"};

// A laid-out rectangle in the units of the screen size given to the UI system; the name is carried
// along for failure messages.
struct Rect {
  std::string name;
  engine::vec2 min, max;
};

bool overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Looks one level down and returns the first match, or null when no direct child has the name.
engine::GameObject* child_named(engine::GameObject& parent, const std::string& name) {
  for (engine::GameObject* c : parent.transform().children())
    if (c->name() == name) return c;
  return nullptr;
}

// Plain container nodes fail this test, so an empty parent spanning several widgets is not taken
// for an obstacle.
bool draws(const engine::GameObject& o) {
  return o.get_component<engine::Image>() || o.get_component<engine::Text>() ||
         o.get_component<engine::Button>();
}

class WeaponLayout : public ::testing::TestWithParam<glm::ivec2> {
 protected:
  sky_test::WorldFixture f{game::register_game_types};
  engine::World& w = f.world;
  engine::UiSystem* ui = nullptr;

  // Popups and cartridges are switched on before the final relayout so that their rectangles are
  // part of the layout the test reads.
  void SetUp() override {
    f.install_systems();
    game::GameManager::level_no = 1;
    f.scenes.load_now("assult_scene");
    f.step(3);
    press_start();
    show_popups();
    ui = w.find_system<engine::UiSystem>();
    // The size must be set before the relayout; no frame runs afterwards, so the rectangles read
    // by the test come from this call.
    ui->set_screen_size(GetParam());
    ui->relayout();
  }

  // Drives the button component directly, without a touch position, so starting the mission does
  // not depend on where the button is laid out.
  void press_start() {
    engine::GameObject* b = w.find("start_btn");
    ASSERT_NE(b, nullptr);
    b->get_component<engine::Button>()->pointer_down();
    b->get_component<engine::Button>()->pointer_up(true);
    f.step();
  }

  // Presence is asserted for a whole list before its second loop dereferences the results of
  // `child_named`.
  void show_popups() {
    engine::GameObject* panel = w.find("ingame_penel");
    engine::GameObject* menu = w.find("menu_canvas");
    ASSERT_TRUE(panel && menu);
    for (const auto& n : kHudPopups) ASSERT_NE(child_named(*panel, n), nullptr) << n;
    for (const auto& n : kHudPopups) child_named(*panel, n)->set_active(true);
    for (const auto& n : kMenuPopups) ASSERT_NE(child_named(*menu, n), nullptr) << n;
    for (const auto& n : kMenuPopups) child_named(*menu, n)->set_active(true);
    // Every cartridge of the clip indicator, and the fired one.
    engine::GameObject* clip = w.find("clip_indicator");
    ASSERT_NE(clip, nullptr);
    for (engine::GameObject* c : clip->transform().children()) c->set_active(true);
  }

  // Throws instead of asserting because GoogleTest's fatal assertions can't be used in a function
  // that returns a value.
  Rect rect_of(const engine::GameObject& o) const {
    const engine::UiNode* n = ui->layout().find(&o);
    if (!n) throw std::runtime_error(o.name() + " is not laid out");
    return {o.name(), n->min, n->max};
  }

  // Everything the HUD draws under its two canvases, but for full-screen backgrounds.
  std::vector<Rect> hud_rects() const {
    std::vector<Rect> out;
    const engine::GameObject* canvases[] = {w.find("hud_canvas"), w.find("menu_canvas")};
    const float width = float(GetParam().x);
    for (const engine::UiNode& n : ui->layout().nodes()) {
      for (const engine::GameObject* c : canvases) {
        if (!c || !n.object->transform().is_child_of(c->transform()) || !draws(*n.object)) continue;
        // Width alone decides what counts as a background: on a 1280 wide screen, anything 1152 or
        // wider is left out, whatever its height.
        if (n.max.x - n.min.x < 0.9f * width) out.push_back({n.object->name(), n.min, n.max});
      }
    }
    return out;
  }
};

TEST_P(WeaponLayout, ControlsSitOnTheRightHalfClearOfTheHud) {
  const engine::vec2 screen(GetParam());
  const std::vector<Rect> hud = hud_rects();
  // Guards against a vacuous pass: with an empty or nearly empty HUD list the overlap loop below
  // would find nothing to object to.
  ASSERT_GT(hud.size(), 20u);
  std::vector<Rect> controls;
  for (const auto& name : kControls) {
    engine::GameObject* o = w.find(name);
    ASSERT_NE(o, nullptr) << name;
    controls.push_back(rect_of(*o));
  }
  for (const auto& name : kControls) {  // nothing lies over a control: a finger on it reaches it
    engine::GameObject* o = w.find(name);
    const Rect r = rect_of(*o);
    // Probes the centre of the control; a hit on one of its descendants counts as well, since a
    // control may be built from several nodes.
    engine::GameObject* hit = ui->hit_test((r.min + r.max) * 0.5f);
    EXPECT_TRUE(hit && (hit == o || hit->transform().is_child_of(o->transform()))) << name;
  }
  // Cartridges join the list after the hit tests, so they are held to the position and overlap
  // rules but need not receive touches.
  for (engine::GameObject* c : w.find("clip_indicator")->transform().children())
    controls.push_back(rect_of(*c));
  for (const Rect& c : controls) {
    EXPECT_GE(c.min.x, screen.x / 2) << c.name << " reaches into the aiming half";
    EXPECT_TRUE(c.min.x >= 0 && c.min.y >= 0 && c.max.x <= screen.x && c.max.y <= screen.y) << c.name;
    // A drawn control narrower than the background limit and placed under either HUD canvas would
    // appear in `hud` itself and fail against its own rectangle.
    for (const Rect& h : hud) EXPECT_FALSE(overlap(c, h)) << c.name << " covers the HUD's " << h.name;
    for (const Rect& o : controls) {
      // Identity is by address, not name, so two cartridges sharing a name are still checked
      // against each other.
      if (&o != &c) {
        EXPECT_FALSE(overlap(c, o)) << c.name << " covers " << o.name;
      }
    }
  }
}

// GoogleTest accepts only letters, digits and underscores in these names, hence "1280x720" with a
// plain x.
std::string screen_name(const ::testing::TestParamInfo<glm::ivec2>& info) {
  return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
}

// The shapes run from 4:3 (960x720, 1024x768) through 16:9 to 20:9 (2400x1080).
INSTANTIATE_TEST_SUITE_P(Screens, WeaponLayout,
                         ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(960, 720), glm::ivec2(1024, 768),
                                           glm::ivec2(2400, 1080)),
                         screen_name);

}  // namespace
