/*
 * Keeps an object's local pose and derives its world matrix and rotation from the parent chain
 * when they are read. Setters change only local values and mark the subtree dirty;
 * local_to_world() then refreshes the parents before the object itself. World-space setters
 * convert into the parent's space and end in the local ones, so the dirty marking stays in one
 * place.
 */
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/world.h"

namespace engine {

vec3 Transform::local_euler_angles() const {
  return to_euler(local_rotation_);
}

void Transform::mark_dirty() {
  // A dirty node has only dirty descendants, because refreshing a child refreshes its parents
  // first, so the walk can stop here.
  if (dirty_) return;
  dirty_ = true;
  for (GameObject* c : children_) c->transform_.mark_dirty();
}

void Transform::set_local_position(vec3 p) {
  local_position_ = p;
  dirty_ = false;  // force propagation even when already dirty below
  mark_dirty();
}
void Transform::set_local_rotation(const quat& q) {
  local_rotation_ = glm::normalize(q);
  dirty_ = false;
  mark_dirty();
}
void Transform::set_local_scale(vec3 s) {
  local_scale_ = s;
  dirty_ = false;
  mark_dirty();
}

const glm::mat4& Transform::local_to_world() const {
  if (dirty_) {
    // Translation * rotation * scale, written out: the same entries as multiplying the three
    // matrices, without the two products (every animated bone pays this every frame).
    const glm::mat3 r = glm::mat3_cast(local_rotation_);
    const glm::mat4 local(glm::vec4(r[0] * local_scale_.x, 0), glm::vec4(r[1] * local_scale_.y, 0),
                          glm::vec4(r[2] * local_scale_.z, 0), glm::vec4(local_position_, 1));
    if (parent_) {
      const Transform& p = parent_->transform_;
      // This call also refreshes the parent's world_rotation_, which the next line reads, so the
      // two must stay in this order.
      world_ = p.local_to_world() * local;
      world_rotation_ = glm::normalize(p.world_rotation_ * local_rotation_);
    } else {
      world_ = local;
      world_rotation_ = local_rotation_;
    }
    dirty_ = false;
    // Counts recomputations, not setter calls: three moves between two reads raise it by one.
    ++version_;
  }
  return world_;
}

glm::mat4 Transform::world_to_local() const {
  return glm::inverse(local_to_world());
}

vec3 Transform::position() const {
  return vec3(local_to_world()[3]);
}

quat Transform::rotation() const {
  local_to_world();
  return world_rotation_;
}

vec3 Transform::euler_angles() const {
  return to_euler(rotation());
}

vec3 Transform::lossy_scale() const {
  const glm::mat4& m = local_to_world();
  return {glm::length(vec3(m[0])), glm::length(vec3(m[1])), glm::length(vec3(m[2]))};
}

void Transform::set_position(vec3 p) {
  if (parent_)
    set_local_position(parent_->transform_.inverse_transform_point(p));
  else
    set_local_position(p);
}

void Transform::set_rotation(const quat& q) {
  if (parent_)
    set_local_rotation(glm::inverse(parent_->transform_.rotation()) * q);
  else
    set_local_rotation(q);
}

void Transform::set_position_and_rotation(vec3 p, const quat& q) {
  set_position(p);
  set_rotation(q);
}

vec3 Transform::transform_point(vec3 p) const {
  return vec3(local_to_world() * glm::vec4(p, 1));
}
vec3 Transform::inverse_transform_point(vec3 p) const {
  return vec3(world_to_local() * glm::vec4(p, 1));
}
vec3 Transform::transform_direction(vec3 d) const {
  return rotation() * d;
}
vec3 Transform::inverse_transform_direction(vec3 d) const {
  return glm::inverse(rotation()) * d;
}
vec3 Transform::transform_vector(vec3 v) const {
  return vec3(local_to_world() * glm::vec4(v, 0));
}

void Transform::translate(vec3 delta, Space space) {
  set_position(position() + (space == Space::self ? transform_direction(delta) : delta));
}

void Transform::rotate(vec3 e, Space space) {
  const quat r = euler(e);
  // Multiplying on the right turns about the object's own axes; the world case multiplies on the
  // left.
  if (space == Space::self)
    set_local_rotation(local_rotation_ * r);
  else
    set_rotation(r * rotation());
}

void Transform::rotate_around(vec3 point, vec3 axis, float degrees) {
  const quat r = angle_axis(degrees, axis);
  // Turns the offset from the pivot: at (3, 0, 0), 180 degrees about +Y around (1, 0, 0) takes the
  // offset (2, 0, 0) to (-2, 0, 0), giving (-1, 0, 0).
  set_position(point + r * (position() - point));
  set_rotation(r * rotation());
}

void Transform::look_at(vec3 target, vec3 up) {
  const vec3 d = target - position();
  // A target closer than about 1e-6 gives no usable direction, so the rotation is kept.
  if (glm::dot(d, d) > 1e-12f) set_rotation(look_rotation(d, up));
}

Transform* Transform::parent() const {
  return parent_ ? &parent_->transform_ : nullptr;
}

void Transform::set_parent(Transform* parent, bool world_position_stays) {
  owner_->world().set_parent(*owner_, parent ? &parent->game_object() : nullptr, world_position_stays);
}

Transform& Transform::child(int i) const {
  // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and throws
  // too.
  return children_.at(size_t(i))->transform_;
}

Transform* Transform::find(std::string_view path) const {
  const Transform* t = this;
  // Takes one name per round: "a/b" looks for child a, then for b under it. Only the first sibling
  // with a matching name is followed, without going back to try another. An empty path returns
  // this transform.
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const Transform* next = nullptr;
    for (GameObject* c : t->children_)
      if (c->name() == head) {
        next = &c->transform_;
        break;
      }
    if (!next) return nullptr;
    t = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(t);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = &t->parent_->transform_;
  return *t;
}

int Transform::sibling_index() const {
  if (!parent_) return 0;
  const auto& s = parent_->transform_.children_;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == owner_) return int(i);
  return 0;
}

void Transform::set_sibling_index(int i) {
  if (!parent_) return;
  auto& s = parent_->transform_.children_;
  // Removed before the clamp, so i counts places among the other siblings: in a, b, c, moving a to
  // 1 gives b, a, c.
  std::erase(s, owner_);
  i = std::clamp(i, 0, int(s.size()));
  s.insert(s.begin() + i, owner_);
}

bool Transform::is_child_of(const Transform& ancestor) const {
  // The walk starts at this transform, so it counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent())
    if (t == &ancestor) return true;
  return false;
}

}  // namespace engine
