/*
 * Picks one of two sprites from the on/off word stored for music or sound. The volume sliders
 * write those words, so a swap has to come after their update to show the new state.
 */
#include "game/menus/sprite_switch.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/widgets/graphics.h"
#include "game/common/names.h"

namespace game {

void sprite_switch::sprite_swap() {
  show_by(names::key::Music);
}
void sprite_switch::sprite_swap2() {
  show_by(names::key::Sound);
}

void sprite_switch::start() {
  // Must come before the swaps, which return without effect while image_com is empty.
  image_com = game_object().ref();
  sprite_swap();
  sprite_swap2();
}

void sprite_switch::show_by(std::string_view key) {
  engine::GameObject* o = image_com.get();
  engine::Image* img = o ? o->get_component<engine::Image>() : nullptr;
  if (!img) return;
  // Only the exact word "yes" selects image_2, so a missing or different word counts as off.
  img->sprite = world().prefs().get_string(key) == "yes" ? image_2 : image_1;
}

void sprite_switch::describe(engine::TypeInfo<sprite_switch>& t) {
  t.field("image_1", &sprite_switch::image_1)
      .field("image_2", &sprite_switch::image_2)
      .field("spriteRenderer", &sprite_switch::spriteRenderer)
      .operation("sprite_swap", &sprite_switch::sprite_swap)
      .operation("sprite_swap2", &sprite_switch::sprite_swap2);
}

}  // namespace game
