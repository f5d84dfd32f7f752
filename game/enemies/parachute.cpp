/*
 * Moves the soldier in a straight line at constant speed to its landing point, then hides the
 * canopy and sets the soldier acting.
 */
#include "game/enemies/parachute.h"

#include "engine/core/world.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"
#include "game/common/shared_statics.h"

namespace game {

void Parachute::update() {
  engine::GameObject* landing = spawn_pos.get();
  // Soldiers hold still while a golden shot flies, descending ones too.
  if (!landing || golden_effect_controller_statics::is_golden_bullet) return;
  const engine::vec3 to = landing->transform().position();
  // The step scales with frame time: at speed 10, a frame of 0.02 s moves it 0.2. Arrival is
  // tested after the move, so landing is handled in the same frame.
  transform().set_position(engine::move_towards(transform().position(), to, speed * world().delta_time()));
  if (glm::distance(transform().position(), to) > 1e-3f) return;
  if (engine::GameObject* canopy = parachute.get()) canopy->set_active(false);
  // `update` goes on reaching this point after the landing, so the flag keeps the alarm from being
  // raised every frame.
  if (once) {
    once = false;
    call_component(game_object(), names::type::enemy_movement_tower, names::msg::start_action, {}, false);
  }
}

void Parachute::rotate_para() {
  if (engine::GameObject* canopy = parachute.get()) {
    if (engine::Component* spin = canopy->get_component(names::type::rotate)) spin->set_enabled(true);
  }
}

void Parachute::describe(engine::TypeInfo<Parachute>& t) {
  t.field("parachute", &Parachute::parachute)
      .field("spawn_pos", &Parachute::spawn_pos)
      .field("speed", &Parachute::speed)
      .field("once", &Parachute::once)
      .operation("rotate_para", &Parachute::rotate_para);
}

}  // namespace game
