#pragma once
// Reading files named by data. A data folder may come from anywhere (a download, a mod, a typo on the
// command line), so every name it holds is resolved inside the folder after links are followed, only
// regular files are read, and sizes and nesting are bounded before anything is allocated for them.
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace engine {

// Limits far above any real content (the largest scene is under 1 MB, 21 levels deep, 726 objects;
// the largest texture is a few hundred pixels wide). Anything past them is refused with a message.
inline constexpr std::uintmax_t max_data_file_bytes = 16u << 20;
inline constexpr int max_json_depth = 128;          // arrays and objects inside each other
inline constexpr int max_objects_per_file = 50000;  // objects a scene or template declares
inline constexpr int max_image_side = 8192;         // pixels, checked from the PNG header
inline constexpr float max_abs_scale = 1e5f;        // an object's local scale, per axis

// What a file that is not a regular one is, for messages: "a folder", "a FIFO", "a device"...
std::string file_kind(std::filesystem::file_type type);

// The file `relative` names inside `data_dir`, with links followed; nothing (and `why` set) when the
// name is absolute, climbs with "..", leads outside the folder, is missing, or is not a regular file.
std::optional<std::filesystem::path> resolve_data_file(const std::filesystem::path& data_dir,
                                                       const std::filesystem::path& relative,
                                                       std::string& why);

// The whole content of a resolved data file, at most max_data_file_bytes. Opened without blocking and
// checked again once open, so a file swapped for a FIFO or device after resolving is refused too.
std::optional<std::string> read_data_file(const std::filesystem::path& file, std::string& why);

// Counts the nesting of an event-driven parse against max_json_depth.
class JsonDepth {
 public:
  // False past the limit, with `error` set to the message.
  bool enter(std::string& error);
  void leave() { --depth_; }

 private:
  int depth_ = 0;
};

// Parses JSON text, refusing nesting deeper than max_json_depth. Every error the JSON library can raise
// (syntax, a number out of range, bad UTF-8) comes back in `why`.
std::optional<nlohmann::json> parse_data_json(const std::string& text, std::string& why);

}  // namespace engine
