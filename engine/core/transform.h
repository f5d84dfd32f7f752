#pragma once
// Position, rotation and scale of an object relative to its parent, with world-space views that are
// computed on demand and cached until something up the chain moves.
#include <glm/mat4x4.hpp>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;

enum class Space { self, world };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& game_object() const { return *owner_; }

  vec3 local_position() const { return local_position_; }
  quat local_rotation() const { return local_rotation_; }
  vec3 local_scale() const { return local_scale_; }
  vec3 local_euler_angles() const;
  void set_local_position(vec3 p);
  void set_local_rotation(const quat& q);
  void set_local_scale(vec3 s);
  void set_local_euler_angles(vec3 e) { set_local_rotation(euler(e)); }

  vec3 position() const;
  quat rotation() const;
  vec3 euler_angles() const;
  vec3 lossy_scale() const;
  void set_position(vec3 p);
  void set_rotation(const quat& q);
  void set_euler_angles(vec3 e) { set_rotation(euler(e)); }
  void set_position_and_rotation(vec3 p, const quat& q);

  vec3 forward() const { return rotation() * vec3_forward; }
  vec3 right() const { return rotation() * vec3_right; }
  vec3 up() const { return rotation() * vec3_up; }

  const glm::mat4& local_to_world() const;
  // Changes whenever the world pose or scale may have changed (a cache of what depends on it compares it).
  uint32_t version() const {
    local_to_world();
    return version_;
  }
  glm::mat4 world_to_local() const;
  vec3 transform_point(vec3 p) const;
  vec3 inverse_transform_point(vec3 p) const;
  vec3 transform_direction(vec3 d) const;  // rotation only
  vec3 inverse_transform_direction(vec3 d) const;
  vec3 transform_vector(vec3 v) const;  // rotation and scale

  void translate(vec3 delta, Space space = Space::self);
  void rotate(vec3 euler_degrees, Space space = Space::self);
  void rotate_around(vec3 point, vec3 axis, float degrees);
  void look_at(vec3 target, vec3 up = vec3_up);

  Transform* parent() const;
  // Reparents; with world_position_stays the world pose is kept, otherwise the local one.
  void set_parent(Transform* parent, bool world_position_stays = true);
  int child_count() const { return int(children_.size()); }
  Transform& child(int i) const;
  const std::vector<GameObject*>& children() const { return children_; }
  // Finds a descendant by a "a/b/c" path of names.
  Transform* find(std::string_view path) const;
  Transform& root();
  int sibling_index() const;
  void set_sibling_index(int i);
  bool is_child_of(const Transform& ancestor) const;

 private:
  friend class World;
  friend class GameObject;
  void mark_dirty();

  GameObject* owner_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  vec3 local_position_{0};
  quat local_rotation_{1, 0, 0, 0};
  vec3 local_scale_{1};
  mutable glm::mat4 world_{1};
  mutable quat world_rotation_{1, 0, 0, 0};
  mutable bool dirty_ = true;
  mutable uint32_t version_ = 0;
};

}  // namespace engine
