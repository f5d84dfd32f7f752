#pragma once
// Strict loading of scene and template files. Parsing and validation touch no world, so they may run on
// a worker thread; building runs on the game thread. Every problem names the file, the JSON path and
// what was expected, e.g.
//   scenes/main_menu.json: objects[2].components[0].FireRate: expected a number, got "fast"
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Registry;
class World;
class GameObject;
class DataTree;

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
  std::shared_ptr<const DataTree> doc;  // shared by the copies of a remembered template
  std::vector<std::string> errors;
  bool ok() const { return errors.empty(); }
  // The document as a JSON library value (a copy; null when the file could not be parsed).
  nlohmann::json to_json() const;
};

class DataLoader {
 public:
  DataLoader(const Registry& registry, std::filesystem::path data_dir);

  const std::filesystem::path& data_dir() const { return data_dir_; }
  std::filesystem::path scene_path(const std::string& name) const;
  std::filesystem::path template_path(const std::string& name) const;

  // Thread-safe. `progress` (optional) climbs to 0.9 when the file is parsed and valid. A file is valid
  // only when every template it uses, directly or through other templates, is valid and none of them
  // contains itself. Templates are parsed once: successes and failures alike are remembered.
  ParsedFile parse_scene(const std::string& name, std::atomic<float>* progress = nullptr) const;
  ParsedFile parse_template(const std::string& name) const;
  ParsedFile parse_text(std::string label, const std::string& text, DataKind kind) const;

  // Game thread. Builds a valid file into the world and returns its roots; wakes them unless the world
  // is inside a larger build. A template becomes a dormant prototype. Throws DataError when a template
  // it uses cannot be loaded.
  std::vector<GameObject*> build(World& world, const ParsedFile& file) const;

  // Validates every scene and template under the data folder; returns every problem found, once each.
  // Files there that cannot be read as data (special files, links leading outside) are problems too.
  std::vector<std::string> check_all() const;
  // The names of every file named *.json under scenes/ or templates/, sorted; a folder that cannot be
  // listed adds a problem.
  std::vector<std::string> list(DataKind kind, std::vector<std::string>& problems) const;

  // Writes live objects back in the scene format (a round trip loads to the same objects).
  nlohmann::json save(World& world, const std::vector<GameObject*>& roots) const;

 private:
  // A template named by a file: where (JSON path) and how (as an object or as a reference).
  struct TemplateUse {
    std::string name;
    std::string where;
    bool as_object = true;
  };
  struct TemplateEntry {
    ParsedFile file;  // checked on its own; the document is dropped when the file has problems
    std::vector<TemplateUse> uses;
    bool missing = false;  // no readable file: `file.errors` holds why
  };

  ParsedFile read_and_parse(const std::string& name, const std::string& folder, DataKind kind,
                            std::vector<TemplateUse>& uses, bool* unreadable = nullptr) const;
  ParsedFile parse_local(std::string label, const std::string& text, DataKind kind,
                         std::vector<TemplateUse>& uses) const;
  void validate(ParsedFile& f, std::vector<TemplateUse>& uses) const;
  std::shared_ptr<const TemplateEntry> template_entry(const std::string& name) const;
  void check_uses(ParsedFile& f, const std::vector<TemplateUse>& uses) const;
  void parse_ahead(const std::vector<TemplateUse>& uses) const;
  void follow(const std::string& from, const TemplateUse& use, std::vector<std::string>& chain,
              std::vector<std::string>& seen, std::vector<std::string>& out) const;

  const Registry& registry_;
  std::filesystem::path data_dir_;
  mutable std::mutex templates_mutex_;
  mutable std::unordered_map<std::string, std::shared_ptr<const TemplateEntry>> templates_;
};

}  // namespace engine
