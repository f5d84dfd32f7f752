/*
 * Feeds one laid-out list of nodes to both touch input and drawing. input() lays out first,
 * because touch routing, keys and scroll areas all work from the nodes and from the bounds
 * relayout() hands each enabled ScrollRect. after_late_update() lays out again, so quads follow
 * what the frame's updates moved. A touch that lands on something pressable or draggable gets a
 * Pointer that lasts between frames; its targets are ObjectRefs, resolved again at each use
 * because game code may destroy them meanwhile.
 */
#include "engine/ui/widgets/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/canvas.h"
#include "engine/ui/widgets/graphics.h"
#include "engine/ui/widgets/scroll_rect.h"
#include "engine/ui/widgets/slider.h"

namespace engine {

namespace {
// Anchors count along rows of three: value 5 is column 2 (right) of row 1 (middle).
int column(TextAnchor a) {
  return int(a) % 3;
}
int row(TextAnchor a) {
  return int(a) / 3;
}

// The return after the switch also serves a value outside the enum, which then draws unfilled.
UiFill to_fill(FillMethod m) {
  switch (m) {
    case FillMethod::horizontal:
      return UiFill::horizontal;
    case FillMethod::vertical:
      return UiFill::vertical;
    case FillMethod::radial360:
      return UiFill::radial360;
    case FillMethod::none:
      break;
  }
  return UiFill::none;
}
}  // namespace

// A Button or Slider takes no touches by itself: it needs an enabled graphic with raycast_target
// set, on its own object or on a descendant, for hit_test to lead to it.
bool UiSystem::is_raycast_target(const GameObject& o) const {
  for (const auto& c : o.components()) {
    if (c->is_destroyed() || !c->enabled()) continue;
    if (types_.is<Image>(*c) && static_cast<const Image&>(*c).raycast_target) return true;
    if (types_.is<RawImage>(*c) && static_cast<const RawImage&>(*c).raycast_target) return true;
    if (types_.is<Text>(*c) && static_cast<const Text&>(*c).raycast_target) return true;
  }
  return false;
}

// The nearest object, from `o` up, with an enabled A or B.
template <class A, class B>
GameObject* UiSystem::nearest_with(GameObject* o) const {
  // A null `o` skips the loop and returns null, which end_pointer relies on when a finger lifts
  // over no widget.
  for (; o; o = o->transform().parent() ? &o->transform().parent()->game_object() : nullptr)
    if (types_.enabled<A>(*o) || types_.enabled<B>(*o)) return o;
  return nullptr;
}
GameObject* UiSystem::press_handler(GameObject* o) const {
  return nearest_with<Button, Slider>(o);
}
// For a button inside a scroll area this finds the area while press_handler finds the button;
// move_pointer later decides between them.
GameObject* UiSystem::drag_handler(GameObject* o) const {
  return nearest_with<Slider, ScrollRect>(o);
}

// types_ is declared before layout_, which keeps a reference to it, so it is built first and
// destroyed last.
UiSystem::UiSystem(World& world, glm::ivec2 screen)
    : screen_(glm::max(screen, glm::ivec2(1))), types_(world.registry()), layout_(types_) {
  // Canvases that woke before this system existed.
  for (Canvas* c : world.find_objects_of_type<Canvas>())
    if (c->enabled()) canvas_enabled(*c);
}

// Null selects the built-in null provider, so provider_ can be called without a check. The
// provider is not owned and must outlive its use here.
void UiSystem::set_texture_provider(UiTextureProvider* provider) {
  provider_ = provider ? provider : &null_provider_;
}

void UiSystem::canvas_enabled(Canvas& c) {
  const ObjectRef ref = c.object_ref();
  // Reporting a canvas twice lists it once, at its first place.
  if (std::find(canvases_.begin(), canvases_.end(), ref) == canvases_.end()) canvases_.push_back(ref);
}

void UiSystem::canvas_disabled(Canvas& c) {
  std::erase(canvases_, c.object_ref());
}

std::vector<Canvas*> UiSystem::sorted_canvases() const {
  std::vector<Canvas*> out;
  for (const ObjectRef& r : canvases_) {
    GameObject* o = r.get();
    // Checked at every layout, so a canvas on an inactive object is left out even while its
    // reference stays listed.
    Canvas* c = o && o->active_in_hierarchy() ? types_.enabled<Canvas>(*o) : nullptr;
    if (c) out.push_back(c);
  }
  // Stable, so equal sort orders keep enable order: A, B, C with orders 1, 0, 1 come out as B, A,
  // C, and C is on top.
  std::stable_sort(out.begin(), out.end(),
                   [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
  return out;
}

void UiSystem::relayout() {
  std::erase_if(canvases_, [](const ObjectRef& r) { return !r.alive(); });
  layout_.build(sorted_canvases(), vec2(screen_));
  for (const UiNode& n : layout_.nodes()) {
    ScrollRect* s = types_.enabled<ScrollRect>(*n.object);
    if (!s) continue;
    ScrollRect::Bounds b;
    const UiNode* content = layout_.find(s->content.get());
    // Without a viewport the scroll area's own rectangle is the window; a viewport that is set but
    // was not laid out leaves the bounds at their defaults.
    const UiNode* view = s->viewport ? layout_.find(s->viewport.get()) : &n;
    if (content && view) {
      const RectTransform* rt = types_.get<RectTransform>(*content->object);
      b = {content->min, content->max,          view->min,
           view->max,    content->parent_units, rt ? rt->pivot : vec2(0.5f),
           true};
    }
    // Set even when content or viewport has no node, so rectangles from an earlier layout do not
    // linger.
    s->set_bounds(b);
  }
}

// Walks the draw order backwards and looks through nodes that are not raycast targets, so a
// decorative image does not block the button beneath it.
GameObject* UiSystem::hit_test(vec2 pixel) const {
  const auto& nodes = layout_.nodes();
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    if (it->contains(pixel) && is_raycast_target(*it->object)) return it->object;
  return nullptr;
}

void UiSystem::input(World& world) {
  relayout();
  route_touches(world);
  update_keys(world);
  // Unscaled time keeps scroll areas moving while the game is paused; they step after the touches
  // have moved them.
  update_scroll_areas(world.time().unscaled_delta_time);
}

void UiSystem::route_touches(World& world) {
  // Remembered fingers keep this from returning early, because the clean-up at the end must still
  // run in the frame after the last touch disappears.
  if (world.input().raw_touches().empty() && seen_fingers_.empty() && pointers_.empty()) return;
  const float dt = world.time().unscaled_delta_time;
  std::unordered_set<int> present;
  // Copied: actions may run game code that feeds input.
  const std::vector<Touch> touches = world.input().raw_touches();
  for (const Touch& t : touches) {
    present.insert(t.finger_id);
    // A touch first seen here is new, even if it already ended (down and up within one frame).
    if (seen_fingers_.insert(t.finger_id).second || t.phase == TouchPhase::began) {
      // Dropped first because begin_pointer may store nothing, and the new touch would then carry
      // on the old press.
      pointers_.erase(t.finger_id);
      begin_pointer(world, t);
    }
    // Looked up after begin_pointer, so a touch that began and ended within one frame is pressed
    // and released in this same pass.
    auto it = pointers_.find(t.finger_id);
    if (it == pointers_.end()) continue;
    if (t.phase == TouchPhase::ended || t.phase == TouchPhase::canceled) {
      end_pointer(it->second, t);
      pointers_.erase(it);
    } else {
      move_pointer(it->second, t, dt);
    }
  }
  // Once forgotten, a finger id that comes back counts as a new touch.
  std::erase_if(seen_fingers_, [&](int f) { return !present.contains(f); });
  std::erase_if(pointers_, [&](const auto& p) { return !present.contains(p.first); });
}

void UiSystem::begin_pointer(World& world, const Touch& t) {
  GameObject* hit = hit_test(t.position);
  if (!hit) return;
  Pointer p;
  p.down_at = t.position;
  GameObject* press = press_handler(hit);
  GameObject* drag = drag_handler(hit);
  // A touch on a plain graphic with no such widget above it in the hierarchy stays unclaimed and
  // goes to the game.
  if (!press && !drag) return;
  world.input().claim(t.finger_id);
  p.press = press;
  p.drag = drag;
  if (press) {
    if (Button* b = types_.enabled<Button>(*press)) {
      b->pointer_down();
    } else if (Slider* s = types_.enabled<Slider>(*press); s && s->interactable) {
      // A slider follows the finger from first contact, without the threshold. The drag target is
      // replaced because drag_handler may have found a ScrollRect between the hit object and the
      // slider.
      p.drag = press;
      p.dragging = true;
      s->set_dragging(true);
      drive_slider(*press, t.position);
    }
  }
  pointers_[t.finger_id] = p;
}

void UiSystem::move_pointer(Pointer& p, const Touch& t, float dt) {
  GameObject* drag = p.drag.get();
  if (!drag) return;
  if (Slider* s = types_.enabled<Slider>(*drag)) {
    // A slider that was not interactable at the press never got `dragging`, so it stays still, and
    // the return keeps the touch from scrolling anything else.
    if (p.dragging && s->interactable) drive_slider(*drag, t.position);
    return;
  }
  ScrollRect* sr = types_.enabled<ScrollRect>(*drag);
  if (!sr) return;
  if (!p.dragging) {
    // Measured from the first contact, so slow movement adds up: 6 pixels across and 8 up make 10
    // and start the drag.
    if (glm::length(t.position - p.down_at) < drag_threshold_px) return;
    p.dragging = true;
    if (GameObject* press = p.press.get())  // the drag takes the touch from the button under it
      if (Button* b = types_.enabled<Button>(*press)) b->pointer_cancel();
    // With the press cleared, end_pointer sends no pointer_up after this cancel.
    p.press.reset();
    sr->begin_drag(p.down_at);
  }
  sr->drag(t.position, dt);
}

void UiSystem::end_pointer(Pointer& p, const Touch& t) {
  if (GameObject* press = p.press.get()) {
    if (Button* b = types_.enabled<Button>(*press)) {
      // Counts as a click only when the finger lifts over the same button or something inside it;
      // a canceled touch never does.
      const bool over = t.phase == TouchPhase::ended && press_handler(hit_test(t.position)) == press;
      b->pointer_up(over);
    }
  }
  if (GameObject* drag = p.drag.get(); drag && p.dragging) {
    if (Slider* s = types_.enabled<Slider>(*drag)) s->set_dragging(false);
    if (ScrollRect* sr = types_.enabled<ScrollRect>(*drag)) sr->end_drag();
  }
}

void UiSystem::drive_slider(GameObject& obj, vec2 pixel) {
  // Dereferenced unchecked: callers must have found a Slider on `obj` first.
  Slider& s = *types_.get<Slider>(obj);
  // The value runs along the area the handle (or fill) moves in: its parent's rectangle.
  const UiNode* area = layout_.find(&obj);
  // The handle's parent is preferred, then the fill's; the slider's own rectangle serves when
  // neither was laid out.
  for (const ObjectRef& part : {s.handle_rect, s.fill_rect}) {
    GameObject* o = part.get();
    Transform* parent = o ? o->transform().parent() : nullptr;
    if (const UiNode* n = parent ? layout_.find(&parent->game_object()) : nullptr) {
      area = n;
      break;
    }
  }
  if (!area) return;
  // The floor avoids dividing by zero when the area has no width or height.
  const vec2 size = glm::max(area->max - area->min, vec2(1e-3f));
  // For an area from x 100 to 300, a touch at 150 gives 0.25, or 0.75 when reversed. A finger
  // beyond the ends gives a number outside 0 to 1, passed on as it is.
  const float f = ((pixel - area->min) / size)[s.axis()];
  s.set_normalized_value(s.reversed() ? 1 - f : f);
}

void UiSystem::update_keys(World& world) {
  const Input& in = world.input();
  keyed_.clear();
  // Collected before any key is applied, because an action may call relayout and change the node
  // list.
  for (const UiNode& n : layout_.nodes())
    if (Button* b = types_.enabled<Button>(*n.object); b && !b->key.empty()) keyed_.push_back(n.object);
  for (const ObjectRef& r : keyed_)  // by handle: an action may destroy or hide another button
    if (GameObject* o = r.get(); o && o->active_in_hierarchy())
      if (Button* b = types_.enabled<Button>(*o)) {
        // Both edges inside one frame (a tap shorter than a frame, or a quick re-press): replay the
        // first one so the button sees the tap.
        const bool held = in.key(b->key);
        // A tap ends with held false, so the button sees true, then false; a quick re-press sees
        // false, then true.
        if (in.key_pressed(b->key) && in.key_released(b->key)) b->key_state(!held);
        b->key_state(held);
      }
}

void UiSystem::update_scroll_areas(float dt) {
  for (const UiNode& n : layout_.nodes())
    if (ScrollRect* s = types_.enabled<ScrollRect>(*n.object)) s->step(dt);
}

void UiSystem::after_late_update(World& /*world*/) {
  relayout();
  build_draw_list();
}

void UiSystem::build_draw_list() {
  quads_.clear();
  for (const UiNode& n : layout_.nodes()) emit(n);
  provider_->end_frame();
}

void UiSystem::emit(const UiNode& n) {
  const GameObject& o = *n.object;
  const Button* button = types_.enabled<Button>(o);
  // The button's tint colours images on its own object only; text and child objects keep their
  // colours.
  const vec4 tint = button ? button->current_tint() : vec4(1);
  const vec2 size = n.max - n.min;
  UiQuad box;
  // Quads measure y downwards from the top edge: on a 720-pixel screen a node whose top is at 700
  // starts at y 20.
  box.position = {n.min.x, float(screen_.y) - n.max.y};
  box.size = size;
  for (const auto& c : o.components()) {
    if (c->is_destroyed() || !c->enabled()) continue;
    if (types_.is<Image>(*c)) {
      const auto* img = static_cast<const Image*>(c.get());
      UiQuad q = box;
      q.colour = img->color * tint;
      if (!img->sprite.empty()) q.texture = provider_->image(img->sprite).id;
      q.fill = {to_fill(img->fill_method), img->fill_origin, img->fill_clockwise, clamp01(img->fill_amount)};
      // An image without a fill method shows whole, whatever fill_amount holds.
      if (q.fill.method == UiFill::none) q.fill.amount = 1;
      quads_.push_back(q);
    } else if (types_.is<RawImage>(*c)) {
      const auto* raw = static_cast<const RawImage*>(c.get());
      UiQuad q = box;
      q.colour = raw->color * tint;
      if (!raw->texture.empty()) q.texture = provider_->image(raw->texture).id;
      q.uv_rect = raw->uv_rect;
      quads_.push_back(q);
    } else if (types_.is<Text>(*c)) {
      const auto* text = static_cast<const Text*>(c.get());
      if (text->text.empty()) continue;
      TextStyle style;
      // Size 24 at 1.5 pixels per unit is rendered at 36 pixels rather than stretched, and never
      // below 1.
      style.size_px = std::max(1, int(std::lround(float(text->font_size) * n.units.y)));
      style.colour = vec4(1);  // the quad's colour tints the surface, so fades reuse one texture
      style.bold = text->bold;
      style.align = TextAlign(column(text->alignment));
      style.wrap_width = text->wrap ? std::max(1, int(size.x)) : 0;
      style.line_spacing = text->line_spacing;
      const UiTexture tex = provider_->text(text->text, style);
      if (tex.id == 0) continue;
      const vec2 ts(tex.size);
      // The text keeps its own size and is only positioned: 80 pixels centred in 200 start 60 from
      // the left.
      const float x = column(text->alignment) == 0   ? n.min.x
                      : column(text->alignment) == 1 ? n.min.x + (size.x - ts.x) * 0.5f
                                                     : n.max.x - ts.x;
      // For the middle row, a 20-pixel text in a 50-pixel node has its top 35 above the bottom,
      // leaving 15 on either side.
      const float top = row(text->alignment) == 0   ? n.max.y
                        : row(text->alignment) == 1 ? n.min.y + (size.y + ts.y) * 0.5f
                                                    : n.min.y + ts.y;
      UiQuad q;
      // Whole pixels keep the glyphs from being blurred by sampling between them.
      q.position = {std::round(x), std::round(float(screen_.y) - top)};
      q.size = ts;
      q.colour = text->color;
      q.texture = tex.id;
      quads_.push_back(q);
    }
  }
}

}  // namespace engine
