// The stored aim sensitivity in play: the settings slider and a mission started on its own both set
// how far one drag pixel turns the view.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/render_components.h"
#include "engine/ui/widgets/slider.h"
#include "game/hud/in_game_gui.h"
#include "game/menus/sensitivity_value.h"
#include "game/player/mouse_look.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

struct AimWorld {
  sky_test::WorldFixture f{game::register_game_types};
  engine::World& w = f.world;
  game::MouseLook* look = nullptr;

  explicit AimWorld(float stored_sensitivity = -1) {
    if (stored_sensitivity >= 0) f.prefs.set_float("sen_value", stored_sensitivity);
    f.install_systems();
    engine::GameObject& cam = w.create_object("cam");
    w.set_tag(cam, "MainCamera");
    w.add_component<engine::Camera>(cam).field_of_view = 60;
    engine::GameObject& player = w.create_object("player");
    look = &w.add_component<game::MouseLook>(player);
    look->noiseX = look->noiseY = 0;  // no hand shake, so the turn is the drag's alone
    game::InGameGUI::Mode = 0;
    f.step();
  }
  // Degrees the aim turns for a 100 px drag to the right.
  float turn_of_drag() {
    const float before = look->rotationXtemp;
    f.touch_down(1, {300, 300});
    f.touch_move(1, {400, 300});
    f.touch_up(1, {400, 300});
    return look->rotationXtemp - before;
  }
};

constexpr float kBase = 100 * 60.0f / 600;  // 100 px at a 60 degree view and sensitivity 1

TEST(SettingsAim, MovingTheSensitivitySliderChangesTheTurnPerDragPixel) {
  AimWorld a;
  engine::GameObject& o = a.w.create_object("sens");
  auto& slider = a.w.add_component<engine::Slider>(o);
  slider.on_value_changed.push_back({o.ref(), "on_slider_change", {}});
  a.w.add_component<game::sensitivity_value>(o).sen_slider = o.ref();
  a.f.step();
  EXPECT_NEAR(a.turn_of_drag(), kBase, 0.01f);
  for (auto [value, scale] : {std::pair{1.0f, 2.0f}, {0.25f, 0.5f}, {0.0f, 0.1f}}) {
    slider.set_value(value);
    EXPECT_NEAR(a.turn_of_drag(), kBase * scale, 0.01f) << value;
  }
}

TEST(SettingsAim, AMissionStartedAloneAimsWithTheStoredSensitivity) {
  for (auto [stored, scale] : {std::pair{2.0f, 2.0f}, {0.5f, 0.5f}, {0.0f, 0.1f}, {9.0f, 2.0f}}) {
    AimWorld a(stored);
    EXPECT_NEAR(a.turn_of_drag(), kBase * scale, 0.01f) << stored;
  }
  AimWorld never_set;
  EXPECT_NEAR(never_set.turn_of_drag(), kBase, 0.01f);
}

}  // namespace
