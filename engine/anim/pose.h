#pragma once
// The output of a player or animator: one TRS per bound child path, with a mask of the channels that
// some playing clip animates this frame. The owner of the scene objects resolves each slot's path to a
// child transform once and copies only the masked channels each frame, so an unanimated channel keeps
// whatever the scene gave it.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip.h"

namespace engine {

enum AnimChannel : std::uint8_t {
  anim_position = 1,
  anim_rotation = 2,
  anim_scale = 4,
};

// Slots are only ever appended, so indices handed out stay valid.
class PoseLayout {
 public:
  struct FloatChannel {
    std::string path;
    std::string property;
  };

  int slot(std::string_view path);             // finds or appends
  int find_slot(std::string_view path) const;  // -1 when absent
  int float_slot(std::string_view path, std::string_view property);
  int find_float_slot(std::string_view path, std::string_view property) const;

  const std::vector<std::string>& paths() const { return paths_; }
  const std::vector<FloatChannel>& float_channels() const { return floats_; }
  size_t slot_count() const { return paths_.size(); }
  size_t float_count() const { return floats_.size(); }

 private:
  std::vector<std::string> paths_;
  std::vector<FloatChannel> floats_;
};

struct AnimPose {
  std::vector<glm::vec3> positions;
  std::vector<glm::quat> rotations;
  std::vector<glm::vec3> scales;
  std::vector<std::uint8_t> channels;  // AnimChannel bits per slot
  std::vector<float> floats;
  std::vector<std::uint8_t> float_animated;

  size_t slot_count() const { return positions.size(); }
  // New slots start at identity (and float 0), unanimated.
  void resize(size_t slots, size_t float_slots);
  bool animated(size_t slot, AnimChannel c) const { return (channels[slot] & c) != 0; }
};

// A clip's tracks resolved to layout slots: all string work happens here, once.
class Binding {
 public:
  Binding(std::shared_ptr<const Clip> clip, PoseLayout& layout);

  const Clip& clip() const { return *clip_; }
  const std::shared_ptr<const Clip>& clip_ptr() const { return clip_; }
  int track_slot(size_t track) const { return track_slots_[track]; }
  int float_slot(size_t track) const { return float_slots_[track]; }
  // Same result as sample_keys on the track's rotation keys, with each segment's slerp angle worked
  // out at bind time so a frame costs one sincos per rotation instead of acos and two sines.
  glm::quat sample_rotation(size_t track, float time) const;

 private:
  struct Span {
    float cos_theta;
    float inv_sin_theta;  // 0: the keys are too close to slerp, lerp them instead
    float theta;
    float sign;  // -1 takes the shorter way to the next key
  };
  std::shared_ptr<const Clip> clip_;
  std::vector<int> track_slots_;
  std::vector<int> float_slots_;
  std::vector<unsigned> span_offsets_;  // per track, into spans_
  std::vector<Span> spans_;
};

// Weighted blend of several clips into a pose. Weights are normalised by their sum; a channel that only
// some of the clips animate takes the rest pose's value for the others' share, so fading into a clip
// that leaves an arm alone returns the arm to rest rather than snapping it.
class PoseBlender {
 public:
  void begin(const AnimPose& rest);
  // `clip_time` is already wrapped into the clip; weights at or below 0 are ignored.
  void add(const Binding& binding, float clip_time, float weight);
  // A share of the blend held at the rest pose (an empty state fading in).
  void add_rest(float weight) {
    if (weight > 0) total_ += weight;
  }
  void finish(AnimPose& out) const;

 private:
  struct Accum {
    glm::vec3 position;
    float position_w;
    glm::vec4 rotation;
    float rotation_w;
    glm::vec3 scale;
    float scale_w;
  };
  const AnimPose* rest_ = nullptr;
  std::vector<Accum> accum_;
  std::vector<glm::vec2> float_accum_;  // value sum, weight
  float total_ = 0;
};

}  // namespace engine
