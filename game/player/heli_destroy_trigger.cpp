/*
 * Filters collisions by the other object's layer, then messages its own object to explode and the
 * tagged sound object to play the blast.
 */
#include "game/player/heli_destroy_trigger.h"

#include "engine/core/world.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"

namespace game {

void heli_destroy_trigger::on_collision_enter(const engine::Contact& contact) {
  engine::GameObject* other = contact.other.get();
  // The contact's object reference can be null.
  if (!other || other->layer() != kWreckLayer) return;
  game_object().send_message(names::msg::explode_barrel_rocket);
  send_to_tag(world(), names::tag::interactive_sound, names::msg::play_blast_shot);
}

void heli_destroy_trigger::describe(engine::TypeInfo<heli_destroy_trigger>&) {}

}  // namespace game
