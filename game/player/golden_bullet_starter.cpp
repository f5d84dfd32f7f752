/*
 * Gets the bullet from creation to flight through messages to its own object. on_enable asks for
 * the fire sound; start then frees the barrel and flash from the bullet and calls launch, which
 * sends start_moving followed by the flight sound. Since launch sets reached, update's own
 * movement toward end_obj does nothing afterwards.
 */
#include "game/player/golden_bullet_starter.h"

#include "engine/core/world.h"
#include "game/common/names.h"

namespace game {

void golden_bullet_starter::on_enable() {
  send_message(names::msg::play_fire_sound);
}

void golden_bullet_starter::start() {
  engine::World& w = world();
  // Detached before launch sends start_moving, or the barrel and flash would travel with the
  // bullet.
  if (engine::GameObject* barrel = barrel_obj.get()) w.set_parent(*barrel, nullptr, true);
  if (engine::GameObject* flash = muzzle.get()) w.set_parent(*flash, nullptr, true);
  launch();
}

void golden_bullet_starter::launch() {
  engine::World& w = world();
  reached = true;
  if (engine::GameObject* flash = muzzle.get()) {
    flash->set_active(true);
    // Delayed destruction, so the flash is seen for its second; the barrel goes after half a
    // second.
    w.destroy(*flash, kMuzzleLife);
  }
  send_message(names::msg::start_moving);
  if (engine::GameObject* barrel = barrel_obj.get()) w.destroy(*barrel, kBarrelLife);
  send_message(names::msg::play_moving_sound);
}

void golden_bullet_starter::update() {
  if (reached) return;
  if (engine::GameObject* to = end_obj.get())
    transform().set_position(engine::move_towards(transform().position(), to->transform().position(),
                                                  speed * world().delta_time()));
}

void golden_bullet_starter::describe(engine::TypeInfo<golden_bullet_starter>& t) {
  using S = golden_bullet_starter;
  t.field("barrel_obj", &S::barrel_obj)
      .field("muzzle", &S::muzzle)
      .field("start", &S::start_obj)
      .field("end", &S::end_obj)
      .field("speed", &S::speed)
      .field("reached", &S::reached);
}

}  // namespace game
