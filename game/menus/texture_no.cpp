/*
 * Carries a texture number from one object to another and puts the matching texture on a model's
 * mesh. texture_is sends the number as a message, change_tex checks it against the model's list,
 * and start draws a number of its own; the last two both end in set_main_texture.
 */
#include "game/menus/texture_no.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_components.h"
#include "game/common/names.h"
#include "game/common/ui_access.h"

namespace game {

void texture_no::texture_is(int n) {
  if (engine::GameObject* o = obj.get()) o->send_message(names::msg::change_tex, n);
}

void texture_no::describe(engine::TypeInfo<texture_no>& t) {
  t.field("obj", &texture_no::obj).operation("texture_is", &texture_no::texture_is);
}

void change_textures::start() {
  if (not_random || textures.empty()) return;
  // The draw is used directly as an index, so its upper bound has to stay exclusive: with 4
  // textures, r runs from 0 to 3.
  const int r = world().random().range(0, int(textures.size()));
  set_main_texture(textures[size_t(r)]);
  // A soldier remembers its skin; other models have no such field and are left as they are.
  set_field(&transform().root().game_object(), names::type::enemy_damage, "text_no", r);
}

void change_textures::change_tex(int n) {
  if (n < 0 || size_t(n) >= textures.size()) {
    world().log().warning("change_tex: no texture " + std::to_string(n) + " on " + game_object().name());
    return;
  }
  set_main_texture(textures[size_t(n)]);
}

void change_textures::set_main_texture(const std::string& texture) {
  auto* mesh = game_object().get_component<engine::MeshRenderer>();
  if (!mesh) mesh = game_object().get_component_in_children<engine::MeshRenderer>(true);
  // Without a renderer here or below, the call quietly does nothing.
  if (mesh) mesh->texture = texture;
}

void change_textures::describe(engine::TypeInfo<change_textures>& t) {
  t.field("not_random", &change_textures::not_random)
      .field("textures", &change_textures::textures)
      .operation("change_tex", &change_textures::change_tex);
}

}  // namespace game
