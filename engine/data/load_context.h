#pragma once
// State shared by every field reader while one data file is validated or built. Readers report
// problems here instead of throwing, so one pass lists every problem of a file.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

class World;
class DataNode;

// The ids a parsed file declares, each with its "id" node (in the file's tree).
using IdTable = std::unordered_map<std::string_view, const DataNode*>;

struct PendingRef {
  ObjectRef* slot;
  std::string id;
};

class LoadContext {
 public:
  using json = nlohmann::json;

  std::string file;
  std::vector<std::string>* errors = nullptr;
  // Building (not only validating): the world receives the objects; references are resolved after the
  // whole file is built.
  World* world = nullptr;
  const IdTable* ids = nullptr;  // validation: the ids the file declares
  std::vector<PendingRef> pending_refs;
  // Asks for a template by name; returns the template's root (building) or whether it exists (validating).
  std::function<ObjectRef(const std::string&, bool& ok)> resolve_template;

  bool building() const { return world != nullptr; }

  void error(const std::string& what);
  std::string path() const;

  // A step into a key or an element; the path is one string that each step extends and then cuts back.
  class Scope {
   public:
    // `segment` as written: ".key" or "[3]".
    Scope(LoadContext& c, std::string_view segment) : c_(c), restore_(c.path_.size()) { c_.path_ += segment; }
    Scope(LoadContext& c, char lead, std::string_view key) : c_(c), restore_(c.path_.size()) {
      c_.path_ += lead;
      c_.path_ += key;
    }
    Scope(LoadContext& c, size_t index) : c_(c), restore_(c.path_.size()) {
      c_.path_ += '[';
      c_.path_ += std::to_string(index);
      c_.path_ += ']';
    }
    ~Scope() { c_.path_.resize(restore_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    LoadContext& c_;
    size_t restore_;
  };
  Scope key(std::string_view k) { return Scope(*this, '.', k); }
  Scope index(size_t i) { return Scope(*this, i); }

  int error_count() const { return errors ? int(errors->size()) : 0; }

 private:
  std::string path_;  // ".objects[2].components[0]": each key with a leading dot
};

// Describes a JSON value briefly for error messages: `"abc"`, `12`, `an object`.
std::string describe_json(const nlohmann::json& j);

class SaveContext {
 public:
  // Turns a live object into the id it is saved under; empty when the object is outside the saved set.
  std::function<std::string(const ObjectRef&)> id_of;
  std::function<std::string(const ObjectRef&)> template_name_of;
};

}  // namespace engine
