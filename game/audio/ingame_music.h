#pragma once
// The mission's music on the object tagged "ingame_music": the calm track from the start, the action
// track from its beginning each time "change_music" asks for it.
#include <string>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class ingame_music : public engine::Component {
 public:
  std::string clip1;  // calm track
  std::string clip2;  // action track

  void start();
  // 1 selects the calm track, anything else the action track; either restarts from the beginning.
  void change_music(int i);

  static void describe(engine::TypeInfo<ingame_music>& t);
};

}  // namespace game
