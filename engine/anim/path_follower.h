#pragma once
// Moves a point along a polyline route at constant speed: the maths behind a camera-path or marker
// animator. An open route ends at its last point; a closed one runs back to the first forever.
#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace engine {

class PathFollower {
 public:
  PathFollower() = default;
  PathFollower(std::vector<glm::vec3> points, bool closed, float speed);

  glm::vec3 advance(float dt);  // moves speed × dt along the route; returns the new position
  glm::vec3 position() const { return at(distance_); }
  // Where the follower will be `ahead` units further on (wrapping on a closed route).
  glm::vec3 look_ahead(float ahead) const { return at(distance_ + ahead); }
  glm::vec3 direction() const;     // unit heading of the current segment; +Z for a degenerate route
  glm::quat rotation() const;      // facing direction(), +Y up (left-handed look rotation)
  size_t current_segment() const;  // segment from point i to i + 1 (or back to 0 on a closed route)

  float distance() const { return distance_; }
  void set_distance(float d);
  float total_length() const { return cumulative_.empty() ? 0.f : cumulative_.back(); }
  bool finished() const;
  void reset() { distance_ = 0; }

  float speed() const { return speed_; }
  void set_speed(float s) { speed_ = s; }
  bool closed() const { return closed_; }
  const std::vector<glm::vec3>& points() const { return points_; }

 private:
  glm::vec3 at(float distance) const;
  size_t segment_at(float distance) const;
  float wrap(float distance) const;
  size_t segment_count() const;
  glm::vec3 segment_end(size_t segment) const;

  std::vector<glm::vec3> points_;
  std::vector<float> cumulative_;  // route length up to each segment's end
  bool closed_ = false;
  float speed_ = 0;
  float distance_ = 0;
};

}  // namespace engine
