/*
 * Steers the detached camera home frame by frame. start_backing stores what to look at and raises
 * start_going_back; until then update returns at once. From there on a frame turns toward the
 * target while it still exists, steps toward the player and tests the distance. arrive is the
 * single exit, taken on closeness or on a missing player, and it clears the shared golden-shot
 * flag before the object is destroyed.
 */
#include "game/player/go_back_to_player.h"

#include "engine/core/world.h"
#include "game/common/names.h"
#include "game/player/golden_effect_controller.h"

namespace game {

void goBack_to_player::start() {
  if (engine::GameObject* player = world().find_with_tag(names::tag::Player)) player_trans = player->ref();
}

void goBack_to_player::start_backing(engine::ObjectRef target) {
  target_obj = target;
  start_going_back = true;
  // Looks the player up again if the reference is empty or its object has gone.
  if (!player_trans.get()) start();
}

void goBack_to_player::update() {
  if (!start_going_back) return;
  engine::GameObject* player = player_trans.get();
  if (!player) {
    // No player to return to: end the shot here rather than leave the soldiers frozen.
    log("golden shot camera has no player to return to");
    arrive();
    return;
  }
  if (engine::GameObject* target = target_obj.get()) transform().look_at(target->transform().position());
  const engine::vec3 home = player->transform().position();
  // At the default 300 and a 0.02 s frame the step is 6 units.
  transform().set_position(engine::move_towards(transform().position(), home, speed * world().delta_time()));
  const engine::vec3 at = transform().position();
  if (glm::distance(at, home) < kArrivalRadius || at == home) arrive();
}

void goBack_to_player::arrive() {
  start_going_back = false;
  golden_effect_controller::is_golden_bullet = false;
  world().destroy(game_object());
}

void goBack_to_player::describe(engine::TypeInfo<goBack_to_player>& t) {
  using G = goBack_to_player;
  t.field("start_going_back", &G::start_going_back)
      .field("speed", &G::speed)
      .field("target_obj", &G::target_obj)
      .field("player_trans", &G::player_trans)
      .operation("start_backing", &G::start_backing);
}

}  // namespace game
