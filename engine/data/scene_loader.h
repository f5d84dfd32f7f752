#pragma once
// Strict loading of scene and template files. Parsing and validation touch no world, so they may run on
// a worker thread; building runs on the game thread. Every problem names the file, the JSON path and
// what was expected, e.g.
//   scenes/main_menu.json: objects[2].components[0].FireRate: expected a number, got "fast"
#include <atomic>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class Registry;
class World;
class GameObject;

class DataError : public std::runtime_error {
 public:
  explicit DataError(std::vector<std::string> problems);
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  std::vector<std::string> problems_;
};

enum class DataKind { scene, template_file };

struct ParsedFile {
  std::string name;   // scene or template name
  std::string label;  // file name used in messages, relative to the data folder
  DataKind kind = DataKind::scene;
  nlohmann::json doc;
  std::vector<std::string> errors;
  bool ok() const { return errors.empty(); }
};

class DataLoader {
 public:
  DataLoader(const Registry& registry, std::filesystem::path data_dir);

  const std::filesystem::path& data_dir() const { return data_dir_; }
  std::filesystem::path scene_path(const std::string& name) const;
  std::filesystem::path template_path(const std::string& name) const;

  // Thread-safe. `progress` (optional) climbs to 0.9 when the file is parsed and valid.
  ParsedFile parse_scene(const std::string& name, std::atomic<float>* progress = nullptr) const;
  ParsedFile parse_template(const std::string& name) const;
  ParsedFile parse_text(std::string label, const std::string& text, DataKind kind) const;

  // Game thread. Builds a valid file into the world and returns its roots; wakes them unless the world
  // is inside a larger build. A template becomes a dormant prototype. Throws DataError when a template
  // it uses cannot be loaded.
  std::vector<GameObject*> build(World& world, const ParsedFile& file) const;

  // Validates every scene and template under the data folder; returns every problem found.
  std::vector<std::string> check_all() const;

  // Writes live objects back in the scene format (a round trip loads to the same objects).
  nlohmann::json save(World& world, const std::vector<GameObject*>& roots) const;

 private:
  void validate(ParsedFile& f) const;

  const Registry& registry_;
  std::filesystem::path data_dir_;
};

}  // namespace engine
