#pragma once
// A strip of promoted-game panels showing one game; the index is shared by every strip and kept across
// scenes, so each appearance of a strip shows the next game.
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class more_games : public engine::Component {
 public:
  static inline int counter = 0;

  std::vector<engine::ObjectRef> games_panels;

  void on_enable();
  void start();
  void disbable_all_games_panels();

  static void describe(engine::TypeInfo<more_games>& t);
  static void reset_statics() { counter = 0; }

 private:
  void show_next();
};

}  // namespace game
