#pragma once
// State shared by every field reader while one data file is validated or built. Readers report
// problems here instead of throwing, so one pass lists every problem of a file.
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

class World;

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
  const std::unordered_set<std::string>* ids = nullptr;  // ids declared in the file (validation)
  std::vector<PendingRef> pending_refs;
  // Asks for a template by name; returns the template's root (building) or whether it exists (validating).
  std::function<ObjectRef(const std::string&, bool& ok)> resolve_template;

  bool building() const { return world != nullptr; }

  void error(const std::string& what);
  std::string path() const;

  class Scope {
   public:
    Scope(LoadContext& c, std::string seg) : c_(c) { c_.path_.push_back(std::move(seg)); }
    ~Scope() { c_.path_.pop_back(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    LoadContext& c_;
  };
  Scope key(const std::string& k) { return Scope(*this, "." + k); }
  Scope index(size_t i) { return Scope(*this, "[" + std::to_string(i) + "]"); }

  int error_count() const { return errors ? int(errors->size()) : 0; }

 private:
  std::vector<std::string> path_;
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
