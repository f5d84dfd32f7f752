#pragma once
// Shows one of its texts, drawn at random, when its object first appears (tips on a loading panel).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class show_random_texts : public engine::Component {
 public:
  std::vector<std::string> texts;
  engine::ObjectRef my_text;  // the text widget; empty: this object

  void start();

  static void describe(engine::TypeInfo<show_random_texts>& t);
};

}  // namespace game
