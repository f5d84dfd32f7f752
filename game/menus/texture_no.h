#pragma once
// Textured-model pickers: a button's `texture_no` asks a model's `change_textures` for one of its
// textures; `change_textures` also gives its model a random one before the first frame.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/data/type_registry.h"

namespace game {

class texture_no : public engine::Component {
 public:
  engine::ObjectRef obj;

  void texture_is(int n);

  static void describe(engine::TypeInfo<texture_no>& t);
};

class change_textures : public engine::Component {
 public:
  bool not_random = false;            // scene-supplied
  std::vector<std::string> textures;  // scene-supplied asset paths

  void start();
  void change_tex(int n);

  static void describe(engine::TypeInfo<change_textures>& t);

 private:
  // The model's mesh: on this object, else the first one below it.
  void set_main_texture(const std::string& texture);
};

}  // namespace game
