#pragma once
// An on/off picture for the sound and music toggles: `image_2` when the stored word is "yes",
// `image_1` otherwise.
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/data/type_registry.h"

namespace game {

class sprite_switch : public engine::Component {
 public:
  std::string image_1, image_2;  // sprite asset paths: off, on
  engine::ObjectRef image_com;   // fetched before the first frame: this object
  engine::ObjectRef spriteRenderer;

  void start();
  void sprite_swap();   // by "Music"
  void sprite_swap2();  // by "Sound"

  static void describe(engine::TypeInfo<sprite_switch>& t);

 private:
  void show_by(std::string_view key);
};

}  // namespace game
