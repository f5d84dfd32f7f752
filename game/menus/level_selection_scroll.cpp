#include "game/menus/level_selection_scroll.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/physics_components.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/widgets/canvas.h"
#include "engine/ui/widgets/ui_system.h"
#include "game/common/names.h"

namespace game {

namespace {
engine::RectTransform* rect(const engine::ObjectRef& r) {
  engine::GameObject* o = r.get();
  return o ? o->get_component<engine::RectTransform>() : nullptr;
}
void remove_boxes(engine::World& world, engine::GameObject& o) {
  if (auto* rb = o.get_component<engine::Rigidbody2D>()) world.destroy(*rb);
  if (auto* box = o.get_component<engine::BoxCollider2D>()) world.destroy(*box);
}
}  // namespace

engine::GameObject* levelSelection_Scroll::level(int number) const {
  return number >= 0 && size_t(number) < unlocked.size() ? unlocked[size_t(number)].get() : nullptr;
}

void levelSelection_Scroll::on_enable() {
  if (auto* content = rect(panel)) content->anchored_position = {0, 0};
  unlocked_level_number = world().prefs().get_int(names::key::levels_unlocked);
  const int L = unlocked_level_number;
  // A list that holds a slot for the newest level but no button there (a later mission not reached
  // yet) has nothing to glide to; past its last slot every level is open and it glides to the end.
  start = !(L >= 0 && size_t(L) < unlocked.size() && !unlocked[size_t(L)]);
  if (engine::GameObject* newest = level(L))
    if (auto* box = newest->get_component<engine::BoxCollider2D>()) {
      coll_size_x = box->size.x;
      coll_size_y = box->size.y;
    }
  for (int i = 1; i < L; ++i)
    if (engine::GameObject* o = level(i)) remove_boxes(world(), *o);
  speed = 0.2f;
  placed_ = false;
}

const engine::UiNode* levelSelection_Scroll::view_node() const {
  engine::GameObject* content = panel.get();
  engine::Transform* view = content ? content->transform().parent() : nullptr;
  auto* ui = world().find_system<engine::UiSystem>();
  return view && ui ? ui->layout().find(&view->game_object()) : nullptr;
}

std::optional<levelSelection_Scroll::Ends> levelSelection_Scroll::view_ends() const {
  const engine::UiNode* view = view_node();
  if (!view || bttn.empty() || view->units.x <= 0) return std::nullopt;
  auto* first = rect(bttn.front());
  auto* last = rect(bttn.back());
  if (!first || !last) return std::nullopt;
  constexpr float margin = 20;
  const float half_view = 0.5f * (view->max.x - view->min.x) / view->units.x;
  const float half_button = 0.5f * first->size_delta.x;
  const float high = -first->anchored_position.x + half_button - half_view + margin;
  const float low = half_view - margin - last->anchored_position.x - half_button;
  // A list shorter than its view keeps its first button at the left.
  return Ends{high, std::min(low, high), half_view};
}

std::optional<float> levelSelection_Scroll::distance_to_centre() const {
  engine::GameObject* newest = level(unlocked_level_number);
  engine::GameObject* mid = mid_coll.get();
  if (!newest || !mid) return std::nullopt;
  auto* a = newest->get_component<engine::BoxCollider2D>();
  auto* b = mid->get_component<engine::BoxCollider2D>();
  auto* ra = newest->get_component<engine::RectTransform>();
  auto* rb = mid->get_component<engine::RectTransform>();
  auto* content = rect(panel);
  if (!a || !b || !ra || !rb || !content) return std::nullopt;
  // The level button moves with the content; the centre box stays put in the viewport.
  const float xa = content->anchored_position.x + ra->anchored_position.x + a->offset.x;
  const float xb = rb->anchored_position.x + b->offset.x;
  return std::abs(xa - xb) - 0.5f * (a->size.x + b->size.x);
}

void levelSelection_Scroll::update() {
  const std::optional<Ends> ends = view_ends();
  auto* content = rect(panel);
  if (ends && content && !placed_) {
    // Opens with the view filled rather than its left half empty.
    placed_ = true;
    content->anchored_position.x = std::min(content->anchored_position.x, ends->high);
  }
  if (engine::GameObject* newest = level(unlocked_level_number);
      newest && newest->get_component<engine::BoxCollider2D>()) {
    const std::optional<float> d = distance_to_centre();
    bool reached = d && *d < 0.2f;
    // With the view filled, a newest level near either end cannot come to the centre: it is there
    // once it has passed the centre or the list has reached its far end.
    auto* r = newest->get_component<engine::RectTransform>();
    if (ends && content && r)
      reached = reached || content->anchored_position.x + r->anchored_position.x <= 0 ||
                content->anchored_position.x <= ends->low + 0.5f;
    if (reached) {
      speed = 10;
      start = false;
      remove_boxes(world(), *newest);
    }
  }
  if (content) scroll_by_wheel(*content);
  if (bttn.empty()) return;
  auto* first = rect(bttn.front());
  auto* last = rect(bttn.back());
  if (start && last) LerpToBttn(-last->anchored_position.x);
  if (dragging || !content || !first || !last) return;
  const float p = content->anchored_position.x;
  const float a = ends ? ends->high : -first->anchored_position.x;
  const float b = ends ? ends->low : -last->anchored_position.x;
  if (p > a)
    LerpToBttn(a);
  else if (p < b)
    LerpToBttn(b);
}

void levelSelection_Scroll::scroll_by_wheel(engine::RectTransform& content) {
  const engine::vec2 notches = world().input().wheel();
  const float turn = notches.x != 0 ? notches.x : -notches.y;  // away from the user moves along the list
  const engine::UiNode* view = view_node();
  if (turn == 0 || !view || !view->contains(world().input().mouse_position())) return;
  start = false;  // the player has taken over
  speed = 10;
  content.anchored_position.x -= turn * wheel_step;
}

void levelSelection_Scroll::LerpToBttn(float x) {
  auto* content = rect(panel);
  if (!content) return;
  const float t = world().time().time_scale < 0.1f ? 0.2f : world().delta_time() * speed;
  const float p = content->anchored_position.x;
  content->anchored_position.x = p + (x - p) * t;
}

void levelSelection_Scroll::on_disable() {
  for (size_t i = 1; i < unlocked.size(); ++i) {
    engine::GameObject* o = unlocked[i].get();
    if (!o || o->is_destroy_pending()) continue;  // the list is going away with its scene
    if (!o->get_component<engine::Rigidbody2D>()) world().add_component<engine::Rigidbody2D>(*o);
    if (!o->get_component<engine::BoxCollider2D>())
      world().add_component<engine::BoxCollider2D>(*o).size = {coll_size_x, coll_size_y};
  }
}

void levelSelection_Scroll::describe(engine::TypeInfo<levelSelection_Scroll>& t) {
  using s = levelSelection_Scroll;
  t.field("panel", &s::panel)
      .field("center", &s::center)
      .field("bttn", &s::bttn)
      .field("unlocked", &s::unlocked)
      .field("mid_coll", &s::mid_coll)
      .field("dragging", &s::dragging)
      .field("start", &s::start)
      .field("unlocked_level_number", &s::unlocked_level_number)
      .field("coll_size_x", &s::coll_size_x)
      .field("coll_size_y", &s::coll_size_y)
      .field("speed", &s::speed)
      .field("wheel_step", &s::wheel_step)
      .operation("StartDrag", &s::StartDrag)
      .operation("EndDrag", &s::EndDrag)
      .operation("LerpToBttn", &s::LerpToBttn);
}

}  // namespace game
