/*
 * Moves a bullet or rocket along a straight line each update, then tests the path just covered
 * against the player's box colliders. An entry found by check_body is handed to on_trigger_enter,
 * which sends the damage; reaching the target point leads to arrive, which destroys the object.
 * Damage and aim are settled in start, and in_body_ is kept between frames so that one stay in the
 * body hurts once.
 */
#include "game/enemies/enemy_bullet_mover.h"

#include <algorithm>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics_components.h"
#include "game/common/names.h"
#include "game/mission/game_manager.h"

namespace game {

namespace {

constexpr float kBoatHitDamage = 3;

// The live objects of a reference-list field of a component known only by its type name.
std::vector<engine::GameObject*> objects_in_field(engine::GameObject& obj, std::string_view type,
                                                  std::string_view field) {
  std::vector<engine::GameObject*> out;
  engine::Component* c = obj.get_component(type);
  const engine::FieldAccessorBase* f = c ? c->type().find_field(field) : nullptr;
  if (!f) return out;
  f->visit_refs(c, [&](engine::ObjectRef& r) {
    if (engine::GameObject* o = r.get()) out.push_back(o);
  });
  return out;
}

// Where the segment a -> b (in the box's frame) first meets the box, as a fraction in [0, 1]; negative
// when it misses.
float segment_enters_box(engine::vec3 a, engine::vec3 b, engine::vec3 lo, engine::vec3 hi) {
  // t0 and t1 bound the part of the segment that lies inside the box on the axes seen so far; each
  // axis can only narrow it. Going from -2 to 2 along x against a box from -1 to 1, they become
  // 0.25 and 0.75, and 0.25 is returned.
  float t0 = 0, t1 = 1;
  const engine::vec3 d = b - a;
  for (int i = 0; i < 3; ++i) {
    // Without movement along this axis there is nothing to divide by: the segment misses unless it
    // already lies within the range. With a equal to b, the whole function becomes a point-in-box
    // test.
    if (std::abs(d[i]) < 1e-9f) {
      if (a[i] < lo[i] || a[i] > hi[i]) return -1;
      continue;
    }
    float near_t = (lo[i] - a[i]) / d[i], far_t = (hi[i] - a[i]) / d[i];
    if (near_t > far_t) std::swap(near_t, far_t);
    t0 = std::max(t0, near_t);
    t1 = std::min(t1, far_t);
    if (t0 > t1) return -1;
  }
  return t0;
}

}  // namespace

float enemy_bullet_mover::damage_for_level(int level, bool boat) {
  // Integer halving: level 9 gives 4 either way, while level 20 gives 10, cut to 6 on land and 5
  // on the boat.
  const int half = level / 2;
  return boat ? float(std::clamp(half, 2, 5)) : float(std::clamp(half, 3, 6));
}

void enemy_bullet_mover::awake() {
  transform().look_at(target);
}

void enemy_bullet_mover::start() {
  player = engine::ObjectRef(world().find_with_tag(names::tag::Player));
  // A rocket keeps the damage it was given.
  if (!is_rocket) damage = damage_for_level(GameManager::level_no, on_boat);
  if (on_boat) target = boat_aim_point();
  transform().look_at(target);
}

// Turns only when the heading really changes: a flight is straight, and re-setting the same rotation
// every frame rebuilds the trail's trigger (its scale read back from the rotated matrix wobbles), which
// would report entering the player's body again.
void enemy_bullet_mover::face_target() {
  const engine::vec3 to = target - transform().position();
  const float len = glm::length(to);
  if (len > 1e-4f && glm::dot(to / len, transform().forward()) < kHeadingTolerance)
    transform().look_at(target);
}

engine::vec3 enemy_bullet_mover::boat_aim_point() {
  engine::GameObject* p = player.get();
  if (!p) return target;
  const auto points = objects_in_field(*p, names::type::player_damage_controller, "pos_to_shoot_heli");
  if (points.empty()) return target;
  return points[size_t(world().random().range(0, int(points.size())))]->transform().position();
}

void enemy_bullet_mover::update() {
  // A target of exactly zero counts as not set: the bullet stays put, but its lifetime still runs.
  if (target != engine::vec3(0)) {
    const engine::vec3 from = transform().position();
    // Arrival is handled one update after the last step, so that step's path is still checked
    // against the body.
    if (from == target) {
      arrive();
      return;
    }
    transform().set_position(engine::move_towards(from, target, kSpeed * world().delta_time()));
    face_target();
    check_body(from);
  }
  if (!lifetime_started_) {
    lifetime_started_ = true;
    world().destroy(game_object(), kLifetime);
  }
}

void enemy_bullet_mover::arrive() {
  if (is_rocket) {
    send_message(names::msg::show_explosion);
    // Draws 1 to 4, so about one rocket in four also hurts the player on arrival, at whatever
    // distance.
    if (world().random().range(1, 5) == 3)
      if (engine::GameObject* p = world().find_with_tag(names::tag::Player))
        world().send_message(*p, names::msg::make_damage, kRocketHitDamage);
  }
  world().destroy(game_object());
}

void enemy_bullet_mover::check_body(engine::vec3 from) {
  engine::GameObject* p = player.get();
  if (!p || !p->active_in_hierarchy()) return;
  const engine::vec3 to = transform().position();
  bool touched = false, ends_inside = false;
  for (const engine::BoxCollider* box : p->get_components<engine::BoxCollider>()) {
    if (!box->enabled()) continue;
    const engine::Transform& t = box->transform();
    const engine::vec3 lo = box->center - glm::abs(box->size) * 0.5f,
                       hi = box->center + glm::abs(box->size) * 0.5f;
    // In its own frame the box is axis-aligned, however the player is turned.
    const engine::vec3 a = t.inverse_transform_point(from), b = t.inverse_transform_point(to);
    touched = touched || segment_enters_box(a, b, lo, hi) >= 0;
    ends_inside = ends_inside || segment_enters_box(b, b, lo, hi) >= 0;
  }
  // A step that ends inside sets in_body_, so the next step touches the box without counting as a
  // new entry; a step right through reports once and leaves it false.
  const bool entered = touched && !in_body_;
  in_body_ = ends_inside;
  if (!entered) return;
  engine::Contact contact;
  contact.other = p->ref();
  on_trigger_enter(contact);
}

void enemy_bullet_mover::on_trigger_enter(const engine::Contact& contact) {
  engine::GameObject* other = contact.other.get();
  if (!other || !other->compare_tag(names::tag::Player)) return;
  // Replaces the level's damage and a rocket's own alike.
  if (on_boat) damage = kBoatHitDamage;
  world().send_message(*other, names::msg::make_damage, damage);
  if (is_rocket) {
    send_message(names::msg::show_explosion);
    send_message(names::msg::Active);
  }
}

void enemy_bullet_mover::describe(engine::TypeInfo<enemy_bullet_mover>& t) {
  using E = enemy_bullet_mover;
  t.field("target", &E::target)
      .field("damage", &E::damage)
      .field("is_rocket", &E::is_rocket)
      .field("on_boat", &E::on_boat)
      .field("player", &E::player);
}

}  // namespace game
