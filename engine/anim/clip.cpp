/*
 * Reads keyframe clips from JSON and computes their values at a given time. parse_clip walks the
 * document through Node objects, which are given the file name so that a bad field can be reported
 * with its place, and hands each key list to parse_keys. The key lists share one running last
 * time, which becomes the clip length when the file gives none. In playback, wrap_time first folds
 * the play time into the clip, then sample_keys interpolates between the two keys around it. The
 * checks made while parsing are what sample_keys and wrap_time rely on when they divide.
 */
#include "engine/anim/clip.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/json_reader.h"

namespace engine {
namespace {

using anim_json::Node;

// A quaternion product applies its rightmost factor first, so the turn about Z comes first, then
// X, then Y. Changing the order of the factors would change the pose of every clip that mixes
// axes.
glm::quat euler_degrees(glm::vec3 d) {
  const glm::vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 parse_vec3(const Node& n) {
  if (n.array_size() != 3) n.fail("an array of 3 numbers");
  return {n.at(0).number(), n.at(1).number(), n.at(2).number()};
}

// The element count selects the form: 3 numbers are Euler degrees, 4 are a quaternion. The file
// stores x, y, z, w but the glm constructor takes w first, hence index 3 in front. The result is
// scaled to unit length because slerp expects it: [0, 0, 0, 2] becomes the identity.
glm::quat parse_rotation(const Node& n) {
  const size_t size = n.array_size();
  if (size == 3) return euler_degrees(parse_vec3(n));
  if (size == 4) {
    glm::quat q(n.at(3).number(), n.at(0).number(), n.at(1).number(), n.at(2).number());
    const float len = glm::length(q);
    if (len < 1e-6f) n.fail("a non-zero quaternion");
    return q / len;
  }
  n.fail("3 Euler angles or a quaternion of 4 numbers");
}

// Key lists share shape: an array of { time, value } with strictly increasing times.
template <class Key, class ParseValue>
std::vector<Key> parse_keys(const Node& list, float& last_time, ParseValue parse_value) {
  std::vector<Key> keys;
  const size_t n = list.array_size();
  keys.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    Node k = list.at(i);
    Node t = k.field("time");
    const float time = t.number();
    if (time < 0) t.fail("a time of 0 or more");
    // sample_keys divides by the gap between neighbouring keys, so two equal times must be refused
    // here.
    if (!keys.empty() && time <= keys.back().time) t.fail("a time after the previous key's");
    keys.push_back(Key{time, parse_value(k.field("value"))});
    // The caller passes the same variable for every list, so it ends as the latest key time of the
    // whole clip.
    last_time = std::max(last_time, time);
  }
  return keys;
}

}  // namespace

std::optional<WrapMode> wrap_mode_from_string(std::string_view s) {
  if (s == "once") return WrapMode::once;
  if (s == "loop") return WrapMode::loop;
  if (s == "ping_pong") return WrapMode::ping_pong;
  if (s == "clamp_forever") return WrapMode::clamp_forever;
  return std::nullopt;
}

const char* to_string(WrapMode mode) {
  switch (mode) {
    case WrapMode::once:
      return "once";
    case WrapMode::loop:
      return "loop";
    case WrapMode::ping_pong:
      return "ping_pong";
    case WrapMode::clamp_forever:
      return "clamp_forever";
  }
  return "once";
}

float wrap_time(WrapMode mode, float time, float length) {
  assert(length > 0);
  switch (mode) {
    case WrapMode::loop: {
      // fmod keeps the sign of the time, so backward play needs the shift: with length 2, time
      // -0.5 gives 1.5. A time equal to the length gives 0, the start of the next pass.
      float t = std::fmod(time, length);
      return t < 0 ? t + length : t;
    }
    case WrapMode::ping_pong: {
      // One period is a pass forward and a pass back. With length 2, time 3 lies past the turn and
      // gives 4 - 3 = 1.
      float t = std::fmod(time, 2 * length);
      if (t < 0) t += 2 * length;
      return t > length ? 2 * length - t : t;
    }
    // Both modes hold the end values here; they differ in ClipPlayer::update, which finishes only
    // a "once" clip.
    case WrapMode::once:
    case WrapMode::clamp_forever:
      break;
  }
  return std::clamp(time, 0.f, length);
}

glm::vec3 sample_keys(const std::vector<Vec3Key>& keys, float time) {
  assert(!keys.empty());
  // Past the two early returns, a.time <= time < b.time holds, so the factor stays in 0..1. With
  // keys at 1 and 3, time 1.5 gives index 1 and factor 0.25.
  const size_t i = key_segment(keys, time);
  if (i == 0) return keys.front().value;
  if (i == keys.size()) return keys.back().value;
  const Vec3Key& a = keys[i - 1];
  const Vec3Key& b = keys[i];
  return glm::mix(a.value, b.value, (time - a.time) / (b.time - a.time));
}

glm::quat sample_keys(const std::vector<QuatKey>& keys, float time) {
  assert(!keys.empty());
  const size_t i = key_segment(keys, time);
  if (i == 0) return keys.front().value;
  if (i == keys.size()) return keys.back().value;
  const QuatKey& a = keys[i - 1];
  const QuatKey& b = keys[i];
  // slerp takes the shorter arc, so a turn of more than 180 degrees needs keys in between.
  return glm::slerp(a.value, b.value, (time - a.time) / (b.time - a.time));
}

float sample_keys(const std::vector<FloatKey>& keys, float time) {
  assert(!keys.empty());
  const size_t i = key_segment(keys, time);
  if (i == 0) return keys.front().value;
  if (i == keys.size()) return keys.back().value;
  const FloatKey& a = keys[i - 1];
  const FloatKey& b = keys[i];
  return a.value + (b.value - a.value) * ((time - a.time) / (b.time - a.time));
}

Clip parse_clip(const nlohmann::json& json, std::string_view file) {
  Node root(json, file, "");
  root.expect_object();
  Clip clip;
  clip.name = root.field("name").string();
  if (clip.name.empty()) root.field("name").fail("a non-empty name");
  if (auto w = root.optional_field("wrap_mode")) {
    auto mode = wrap_mode_from_string(w->string());
    if (!mode) w->fail("one of once, loop, ping_pong, clamp_forever");
    clip.wrap = *mode;
  }

  // Tracks must be read before "length", since the fallback below needs the latest key time.
  float last_time = 0;
  if (auto tracks = root.optional_field("tracks")) {
    const size_t n = tracks->array_size();
    for (size_t i = 0; i < n; ++i) {
      Node t = tracks->at(i);
      Track track;
      track.path = t.string_or("path", "");
      for (const Track& other : clip.tracks)
        if (other.path == track.path) t.field("path").fail("a path no other track animates");
      if (auto k = t.optional_field("position"))
        track.position = parse_keys<Vec3Key>(*k, last_time, parse_vec3);
      if (auto k = t.optional_field("rotation"))
        track.rotation = parse_keys<QuatKey>(*k, last_time, parse_rotation);
      if (auto k = t.optional_field("scale")) track.scale = parse_keys<Vec3Key>(*k, last_time, parse_vec3);
      clip.tracks.push_back(std::move(track));
    }
  }
  if (auto tracks = root.optional_field("float_tracks")) {
    const size_t n = tracks->array_size();
    for (size_t i = 0; i < n; ++i) {
      Node t = tracks->at(i);
      FloatTrack track;
      track.path = t.string_or("path", "");
      track.property = t.field("property").string();
      if (track.property.empty()) t.field("property").fail("a property name");
      Node keys = t.field("keys");
      track.keys = parse_keys<FloatKey>(keys, last_time, [](const Node& v) { return v.number(); });
      // Unlike the position, rotation and scale lists, which may be empty, a float track without
      // keys is refused.
      if (track.keys.empty()) keys.fail("at least one key");
      clip.float_tracks.push_back(std::move(track));
    }
  }

  // A given length is not compared with the key times, so it may cut off later keys or hold the
  // last ones for longer. It must be above 0 because wrap_time and the normalised time divide by
  // it.
  if (auto len = root.optional_field("length")) {
    clip.length = len->number();
    if (clip.length <= 0) len->fail("a length above 0");
  } else {
    clip.length = last_time;
    if (clip.length <= 0) root.fail("a \"length\" field or a key after time 0");
  }
  return clip;
}

std::shared_ptr<const Clip> load_clip_file(const std::string& path) {
  return std::make_shared<const Clip>(parse_clip(anim_json::read_file(path), path));
}

void ClipLibrary::add(std::shared_ptr<const Clip> clip) {
  assert(clip);
  // The name is copied while `clip` still owns the object. Replacing an entry drops only the
  // library's reference, so holders of the old clip keep it.
  std::string name = clip->name;
  clips_[std::move(name)] = std::move(clip);
}

std::shared_ptr<const Clip> ClipLibrary::find(std::string_view name) const {
  auto it = clips_.find(std::string(name));
  return it == clips_.end() ? nullptr : it->second;
}

}  // namespace engine
