#pragma once
// Runs every UI tree, headless too. In the input phase it lays the canvases out, routes this frame's
// touches to the top-most widget under them (claiming the touches a widget takes, so the game only sees
// the rest), presses buttons from held keys, and moves dragged sliders and scroll areas. After
// late_update it lays out again and builds the frame's draw list.
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/widgets/ui_draw.h"
#include "engine/ui/widgets/ui_layout.h"
#include "engine/ui/widgets/ui_types.h"

namespace engine {

class Canvas;
class Registry;

// Canvas, RectTransform, Text, Image, RawImage, Button, Slider, ScrollRect.
void register_ui_types(Registry& registry);

class UiSystem final : public WorldSystem, public UiDrawSource {
 public:
  // A finger must travel this far (screen pixels) before a press inside a scroll area becomes a drag.
  static constexpr float drag_threshold_px = 10;

  explicit UiSystem(World& world, glm::ivec2 screen = {1280, 720});

  void input(World& world) override;
  void after_late_update(World& world) override;

  void set_texture_provider(UiTextureProvider* provider) override;
  void set_screen_size(glm::ivec2 pixels) override { screen_ = glm::max(pixels, glm::ivec2(1)); }
  glm::ivec2 screen_size() const override { return screen_; }
  const std::vector<UiQuad>& draw_list() const override { return quads_; }

  // The top-most raycast target under a point (pixels, origin bottom-left, as touches are), from the
  // latest layout; nullptr over no widget.
  GameObject* hit_test(vec2 pixel) const;
  // The latest layout (refreshed in the input phase and after late_update).
  const UiLayout& layout() const { return layout_; }
  void relayout();

  void canvas_enabled(Canvas& c);
  void canvas_disabled(Canvas& c);

 private:
  struct Pointer {
    ObjectRef press;  // a Button or Slider
    ObjectRef drag;   // a Slider or ScrollRect
    vec2 down_at{0};  // pixels
    bool dragging = false;
  };
  bool is_raycast_target(const GameObject& o) const;
  template <class A, class B>
  GameObject* nearest_with(GameObject* o) const;
  GameObject* press_handler(GameObject* o) const;
  GameObject* drag_handler(GameObject* o) const;
  std::vector<Canvas*> sorted_canvases() const;
  void route_touches(World& world);
  void begin_pointer(World& world, const Touch& t);
  void move_pointer(Pointer& p, const Touch& t, float dt);
  void end_pointer(Pointer& p, const Touch& t);
  void drive_slider(GameObject& obj, vec2 pixel);
  void update_keys(World& world);
  void update_scroll_areas(float dt);
  void build_draw_list();
  void emit(const UiNode& n);

  glm::ivec2 screen_;
  UiTypes types_;
  NullUiTextureProvider null_provider_;
  UiTextureProvider* provider_ = &null_provider_;
  std::vector<ObjectRef> canvases_;  // enable order
  UiLayout layout_;
  std::unordered_map<int, Pointer> pointers_;
  std::unordered_set<int> seen_fingers_;
  std::vector<UiQuad> quads_;
  std::vector<ObjectRef> keyed_;  // scratch for update_keys, kept to reuse its storage
};

}  // namespace engine
