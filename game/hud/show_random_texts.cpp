/*
 * Draws one entry in start and hands it to set_text, so the choice is made once.
 */
#include "game/hud/show_random_texts.h"

#include "engine/core/world.h"
#include "game/common/ui_access.h"

namespace game {

void show_random_texts::start() {
  // An empty list has no valid index, so it is ruled out before the draw.
  if (texts.empty()) {
    log("show_random_texts: no texts to show");
    return;
  }
  const std::string& pick = texts[size_t(world().random().range(0, int(texts.size())))];
  set_text(my_text.get() ? my_text : object_ref(), pick);
}

void show_random_texts::describe(engine::TypeInfo<show_random_texts>& t) {
  t.field("texts", &show_random_texts::texts).field("my_text", &show_random_texts::my_text);
}

}  // namespace game
