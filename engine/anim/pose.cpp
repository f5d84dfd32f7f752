/*
 * Samples clips and blends them into a pose, with paths reduced to slot numbers beforehand.
 * Building a Binding registers the clip's paths in a PoseLayout and precomputes its rotation
 * spans. For each blend, begin takes a rest pose, add accumulates weighted samples per slot, and
 * finish divides by the total weight and fills gaps from rest. The rest pose must already cover
 * the slots of the bindings added, so it has to be sized after they are built.
 */
#include "engine/anim/pose.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

// A linear search comparing strings, which suits binding rather than per-frame use.
int PoseLayout::find_slot(std::string_view path) const {
  for (size_t i = 0; i < paths_.size(); ++i)
    if (paths_[i] == path) return int(i);
  return -1;
}

int PoseLayout::slot(std::string_view path) {
  int i = find_slot(path);
  if (i >= 0) return i;
  paths_.emplace_back(path);
  return int(paths_.size() - 1);
}

int PoseLayout::find_float_slot(std::string_view path, std::string_view property) const {
  for (size_t i = 0; i < floats_.size(); ++i)
    if (floats_[i].path == path && floats_[i].property == property) return int(i);
  return -1;
}

int PoseLayout::float_slot(std::string_view path, std::string_view property) {
  int i = find_float_slot(path, property);
  if (i >= 0) return i;
  floats_.push_back({std::string(path), std::string(property)});
  return int(floats_.size() - 1);
}

// Existing entries keep their values; the defaults apply to added slots alone. The quaternion
// constructor takes w first, so 1, 0, 0, 0 is identity.
void AnimPose::resize(size_t slots, size_t float_slots) {
  positions.resize(slots, glm::vec3(0));
  rotations.resize(slots, glm::quat(1, 0, 0, 0));
  scales.resize(slots, glm::vec3(1));
  channels.resize(slots, 0);
  floats.resize(float_slots, 0.f);
  float_animated.resize(float_slots, 0);
}

Binding::Binding(std::shared_ptr<const Clip> clip, PoseLayout& layout) : clip_(std::move(clip)) {
  assert(clip_);
  track_slots_.reserve(clip_->tracks.size());
  for (const Track& t : clip_->tracks) track_slots_.push_back(layout.slot(t.path));
  float_slots_.reserve(clip_->float_tracks.size());
  for (const FloatTrack& t : clip_->float_tracks)
    float_slots_.push_back(layout.float_slot(t.path, t.property));
  span_offsets_.reserve(clip_->tracks.size());
  for (const Track& t : clip_->tracks) {
    // A track with n rotation keys owns n - 1 consecutive spans starting here, and a track with
    // one key or none owns no spans. sample_rotation relies on this layout.
    span_offsets_.push_back(unsigned(spans_.size()));
    for (size_t k = 0; k + 1 < t.rotation.size(); ++k) {
      float d = glm::dot(t.rotation[k].value, t.rotation[k + 1].value);
      // q and -q are the same rotation, and a negative dot means the next key is stored on the far
      // side. Its sign is flipped at sampling time, leaving the clip untouched.
      const float sign = d < 0 ? -1.f : 1.f;
      // Rounding can push the dot of two unit quaternions just past 1, where acos gives NaN.
      d = std::min(1.f, std::abs(d));
      const float theta = std::acos(d);
      const float sin_theta = std::sin(theta);
      spans_.push_back({d, sin_theta > 1e-4f ? 1.f / sin_theta : 0.f, theta, sign});
    }
  }
}

glm::quat Binding::sample_rotation(size_t track, float time) const {
  const std::vector<QuatKey>& keys = clip_->tracks[track].rotation;
  assert(!keys.empty());
  // Times outside the keys hold the first or last value; otherwise i is the later key of the pair,
  // so its span is i - 1 within the track.
  const size_t i = key_segment(keys, time);
  if (i == 0) return keys.front().value;
  if (i == keys.size()) return keys.back().value;
  const QuatKey& a = keys[i - 1];
  const QuatKey& b = keys[i];
  const Span& s = spans_[span_offsets_[track] + i - 1];
  const float u = (time - a.time) / (b.time - a.time);
  if (s.inv_sin_theta == 0) return glm::normalize(a.value * (1 - u) + b.value * (u * s.sign));
  const float sn = std::sin(u * s.theta), cs = std::cos(u * s.theta);
  const float w1 = sn * s.inv_sin_theta;
  // Slerp's first weight, sin((1 - u) * theta) / sin(theta), expanded so that one sine and cosine
  // serve both weights. At theta 90 degrees and u 0.5, cos_theta is 0 and both weights come to
  // about 0.707.
  const float w0 = cs - s.cos_theta * w1;
  return a.value * w0 + b.value * (w1 * s.sign);
}

// Keeps a pointer to rest, which must stay alive and unchanged until finish has run.
void PoseBlender::begin(const AnimPose& rest) {
  rest_ = &rest;
  accum_.assign(rest.slot_count(), Accum{glm::vec3(0), 0, glm::vec4(0), 0, glm::vec3(0), 0});
  float_accum_.assign(rest.floats.size(), glm::vec2(0));
  total_ = 0;
}

void PoseBlender::add(const Binding& binding, float clip_time, float weight) {
  assert(rest_);
  // Written as a negated test so that a NaN weight is dropped too.
  if (!(weight > 0)) return;
  // Counted even for slots this clip leaves alone. The gap between the total and a channel's own
  // weight is how finish knows the share owed to rest.
  total_ += weight;
  const Clip& clip = binding.clip();
  for (size_t i = 0; i < clip.tracks.size(); ++i) {
    const Track& track = clip.tracks[i];
    const size_t slot = size_t(binding.track_slot(i));
    assert(slot < accum_.size());
    Accum& a = accum_[slot];
    if (!track.position.empty()) {
      a.position += weight * sample_keys(track.position, clip_time);
      a.position_w += weight;
    }
    if (!track.rotation.empty()) {
      glm::quat q = binding.sample_rotation(i, clip_time);
      // Keep every contribution in one hemisphere so the weighted sum does not cancel out.
      const glm::quat& ref = a.rotation_w > 0
                                 ? glm::quat(a.rotation.w, a.rotation.x, a.rotation.y, a.rotation.z)
                                 : rest_->rotations[slot];
      // The first contribution is aligned with the rest rotation and later ones with the running
      // sum. That sum need not be unit length, because just the sign of the dot matters.
      if (glm::dot(q, ref) < 0) q = -q;
      a.rotation += weight * glm::vec4(q.x, q.y, q.z, q.w);
      a.rotation_w += weight;
    }
    if (!track.scale.empty()) {
      a.scale += weight * sample_keys(track.scale, clip_time);
      a.scale_w += weight;
    }
  }
  for (size_t i = 0; i < clip.float_tracks.size(); ++i) {
    glm::vec2& f = float_accum_[size_t(binding.float_slot(i))];
    f.x += weight * sample_keys(clip.float_tracks[i].keys, clip_time);
    f.y += weight;
  }
}

void PoseBlender::finish(AnimPose& out) const {
  assert(rest_);
  const AnimPose& rest = *rest_;
  out.resize(rest.slot_count(), rest.floats.size());
  const float total = total_;
  // With a zero total no channel has weight, so the branches below copy rest and inv goes unused.
  const float inv = total > 0 ? 1.f / total : 0.f;
  for (size_t s = 0; s < accum_.size(); ++s) {
    const Accum& a = accum_[s];
    std::uint8_t mask = 0;
    if (a.position_w > 0) {
      // If two clips of weight 1 play and one of them puts x at 4 while rest has 2, the result is
      // (4 + 1 * 2) / 2 = 3.
      out.positions[s] = (a.position + std::max(0.f, total - a.position_w) * rest.positions[s]) * inv;
      mask |= anim_position;
    } else {
      out.positions[s] = rest.positions[s];
    }
    if (a.rotation_w > 0) {
      glm::vec4 r = a.rotation;
      // The separate sums can differ by rounding, so a tiny negative share is treated as none.
      const float missing = std::max(0.f, total - a.rotation_w);
      if (missing > 0) {
        glm::quat q = rest.rotations[s];
        glm::vec4 rv(q.x, q.y, q.z, q.w);
        // Rest joins in the same hemisphere as the sum, for the same reason as in add.
        if (glm::dot(rv, r) < 0) rv = -rv;
        r += missing * rv;
      }
      // Rotations are divided by their length, not by the total weight, because a weighted sum of
      // unit quaternions is generally shorter than the total. A sum that cancels to nothing has no
      // direction and falls back to rest.
      const float len = glm::length(r);
      out.rotations[s] =
          len > 1e-12f ? glm::quat(r.w / len, r.x / len, r.y / len, r.z / len) : rest.rotations[s];
      mask |= anim_rotation;
    } else {
      out.rotations[s] = rest.rotations[s];
    }
    if (a.scale_w > 0) {
      out.scales[s] = (a.scale + std::max(0.f, total - a.scale_w) * rest.scales[s]) * inv;
      mask |= anim_scale;
    } else {
      out.scales[s] = rest.scales[s];
    }
    // Slots no clip touched get mask 0 even though their values are filled in, so apply leaves
    // those transforms alone.
    out.channels[s] = mask;
  }
  for (size_t f = 0; f < float_accum_.size(); ++f) {
    const glm::vec2 a = float_accum_[f];
    if (a.y > 0) {
      out.floats[f] = (a.x + std::max(0.f, total - a.y) * rest.floats[f]) * inv;
      out.float_animated[f] = 1;
    } else {
      out.floats[f] = rest.floats[f];
      out.float_animated[f] = 0;
    }
  }
}

}  // namespace engine
