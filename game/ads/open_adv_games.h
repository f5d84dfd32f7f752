#pragma once
// Opens a promoted game's store page from a button that names its package.
#include <string>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class open_adv_games : public engine::Component {
 public:
  void open_link(const std::string& id);

  static void describe(engine::TypeInfo<open_adv_games>& t);
};

}  // namespace game
