#pragma once
// Keyframe clips: per child-path position / rotation / scale keys, plus named float channels (a
// material's "_Brightness", say). Values between keys are linear; rotations slerp.
//
// JSON form (times in seconds):
//   { "name": "walk", "length": 1.0, "wrap_mode": "loop",        // once | loop | ping_pong | clamp_forever
//     "tracks": [ { "path": "arm_l/hand",                         // "" is the animated object itself
//                   "position": [ { "time": 0, "value": [x, y, z] }, ... ],
//                   "rotation": [ { "time": 0, "value": [x, y, z] }, ... ],   // Euler degrees, Z then X then
//                   Y;
//                                                                            // four numbers = quaternion x,
//                                                                            y, z, w
//                   "scale":    [ { "time": 0, "value": [x, y, z] }, ... ] } ],
//     "float_tracks": [ { "path": "", "property": "_Brightness", "keys": [ { "time": 0, "value": 1 } ] } ] }
// "length" defaults to the last key's time and "wrap_mode" to "once". Key times strictly increase.
#include <algorithm>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

enum class WrapMode { once, loop, ping_pong, clamp_forever };

std::optional<WrapMode> wrap_mode_from_string(std::string_view s);
const char* to_string(WrapMode mode);

// Maps an unbounded play time onto the clip's [0, length] according to the wrap mode.
float wrap_time(WrapMode mode, float time, float length);

struct Vec3Key {
  float time;
  glm::vec3 value;
};
struct QuatKey {
  float time;
  glm::quat value;
};
struct FloatKey {
  float time;
  float value;
};

struct Track {
  std::string path;
  std::vector<Vec3Key> position;  // any of the three may be empty
  std::vector<QuatKey> rotation;
  std::vector<Vec3Key> scale;
};

struct FloatTrack {
  std::string path;
  std::string property;
  std::vector<FloatKey> keys;
};

struct Clip {
  std::string name;
  float length = 1.f;
  WrapMode wrap = WrapMode::once;
  std::vector<Track> tracks;
  std::vector<FloatTrack> float_tracks;
};

// Index of the first key strictly after `time`: 0 before the first key, keys.size() after the last.
template <class Key>
size_t key_segment(const std::vector<Key>& keys, float time) {
  auto it =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  return size_t(it - keys.begin());
}

// Key interpolation at a time already inside the clip; clamps before the first and after the last key.
glm::vec3 sample_keys(const std::vector<Vec3Key>& keys, float time);
glm::quat sample_keys(const std::vector<QuatKey>& keys, float time);
float sample_keys(const std::vector<FloatKey>& keys, float time);

// Throw AnimDataError "file: path: expected ...".
Clip parse_clip(const nlohmann::json& json, std::string_view file);
std::shared_ptr<const Clip> load_clip_file(const std::string& path);

// Clips by name, shared by every player and controller that uses them.
class ClipLibrary {
 public:
  void add(std::shared_ptr<const Clip> clip);  // replaces a clip of the same name
  std::shared_ptr<const Clip> find(std::string_view name) const;
  size_t size() const { return clips_.size(); }

 private:
  std::unordered_map<std::string, std::shared_ptr<const Clip>> clips_;
};

}  // namespace engine
