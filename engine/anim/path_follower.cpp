/*
 * Maps a distance along a polyline to a position, segment and heading. The constructor turns the
 * points into running segment ends, and lookups search that table and interpolate within the
 * segment found. Movement goes through set_distance, which stores a wrapped distance, so the state
 * stays within the route however long it runs.
 */
#include "engine/anim/path_follower.h"

#include <algorithm>
#include <cmath>

namespace engine {

PathFollower::PathFollower(std::vector<glm::vec3> points, bool closed, float speed)
    : points_(std::move(points)), closed_(closed), speed_(speed) {
  float total = 0;
  for (size_t i = 0; i < segment_count(); ++i) {
    // Legs of length 3 and 4 store ends 3 and 7.
    total += glm::distance(points_[i], segment_end(i));
    cumulative_.push_back(total);
  }
}

// A closed route has one extra segment, from the last point back to the first, which segment_end
// reaches through its modulo.
size_t PathFollower::segment_count() const {
  if (points_.size() < 2) return 0;
  return closed_ ? points_.size() : points_.size() - 1;
}

glm::vec3 PathFollower::segment_end(size_t segment) const {
  return points_[(segment + 1) % points_.size()];
}

float PathFollower::wrap(float d) const {
  const float total = total_length();
  if (total <= 0) return 0;
  if (!closed_) return std::clamp(d, 0.f, total);
  // fmod keeps the sign of d, so negatives need one more length added: on a closed route of 10, 23
  // becomes 3 and -3 becomes 7.
  d = std::fmod(d, total);
  return d < 0 ? d + total : d;
}

size_t PathFollower::segment_at(float d) const {
  // First segment whose end lies beyond d; the last one when d is the route's end.
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
  // Needs a non-empty table, or size() - 1 would wrap round. With ends 3 and 7, a distance of 3
  // picks segment 1, and 7 is clipped back to 1.
  return std::min(size_t(it - cumulative_.begin()), cumulative_.size() - 1);
}

glm::vec3 PathFollower::at(float d) const {
  if (points_.empty()) return glm::vec3(0);
  if (cumulative_.empty() || total_length() <= 0) return points_.front();
  d = wrap(d);
  const size_t s = segment_at(d);
  const float start = s == 0 ? 0.f : cumulative_[s - 1];
  const float len = cumulative_[s] - start;
  if (len <= 0) return points_[s];
  // With ends 3 and 7, a distance of 5 lies halfway along segment 1.
  return glm::mix(points_[s], segment_end(s), (d - start) / len);
}

glm::vec3 PathFollower::advance(float dt) {
  set_distance(distance_ + speed_ * dt);
  return position();
}

void PathFollower::set_distance(float d) {
  distance_ = wrap(d);
}

// A route without length counts as finished at once, closed or not, since 0 >= 0.
bool PathFollower::finished() const {
  if (closed_ && total_length() > 0) return false;
  return distance_ >= total_length();
}

size_t PathFollower::current_segment() const {
  if (cumulative_.empty()) return 0;
  return segment_at(distance_);
}

glm::vec3 PathFollower::direction() const {
  if (cumulative_.empty()) return glm::vec3(0, 0, 1);
  // Skip zero-length segments so a repeated point does not lose the heading.
  const size_t first = current_segment();
  for (size_t k = 0; k < cumulative_.size(); ++k) {
    const size_t s = (first + k) % cumulative_.size();
    const glm::vec3 d = segment_end(s) - points_[s];
    const float len = glm::length(d);
    if (len > 1e-6f) return d / len;
  }
  return glm::vec3(0, 0, 1);
}

glm::quat PathFollower::rotation() const {
  const glm::vec3 dir = direction();
  // A look rotation needs an up vector that is not parallel to the heading, so near-vertical
  // headings use +Z.
  const glm::vec3 up = std::abs(dir.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  return glm::quatLookAtLH(dir, up);
}

}  // namespace engine
