/*
 * Plays a mission through simulated key presses and by writing the view's wanted angles.
 * run_autoplay adds the bot once a MouseLook exists; each update then releases a tapped key,
 * starts the mission, zooms a sniper gun, aims, and works the reload and fire keys.
 */
#include "game/devtools/autoplay.h"

#include <cmath>

#include "engine/core/world.h"
#include "game/hud/in_game_gui.h"
#include "game/player/aim_input.h"
#include "game/player/gun.h"

namespace game {

void autoplay_bot::tap_key(const char* key) {
  world().input().key_down(key);
  released_key_ = key;
}

void autoplay_bot::update() {
  engine::Input& in = world().input();
  // A tap spans two updates: pressed in one, released here in the next, which does nothing else.
  if (!released_key_.empty()) {
    in.key_up(released_key_);
    released_key_.clear();
    return;
  }
  if (!start_pressed_ && InGameGUI::Mode == -1) {
    tap_key("return");
    start_pressed_ = true;
    return;
  }
  if (InGameGUI::Mode != 0) return;
  auto* hand = world().find_object_of_type<GunHanddle>();
  Gun* gun = hand ? hand->CurrentGun() : nullptr;
  if (gun && gun->is_snipper && !Gun::Zooming && !zoom_pressed_) {
    tap_key("z");
    zoom_pressed_ = true;
    return;
  }
  const bool on_target = aim_at_nearest();
  if (gun && gun->gunState == Gun::kReady && gun->AmmoIn == 0 && gun->Clip == 0)
    in.key_down("e");
  else
    in.key_up("e");
  // Space changes only when the aim comes on or off target, so it stays held between those
  // moments.
  if (on_target != firing_) {
    if (on_target)
      in.key_down("space");
    else
      in.key_up("space");
    firing_ = on_target;
  }
}

bool autoplay_bot::aim_at_nearest() {
  auto* look = world().find_object_of_type<MouseLook>();
  if (!look) return false;
  engine::Transform& view = look->transform();
  const engine::vec3 eye = view.position();
  engine::GameObject* best = nullptr;
  float best_d = 1e30f;
  for (engine::GameObject* s : world().find_all_with_tag("enemy_soldier")) {
    const float d = glm::distance(eye, s->transform().position());
    if (d < best_d) {
      best_d = d;
      best = s;
    }
  }
  if (!best) return false;
  const engine::vec3 chest = best->transform().position() + engine::vec3(0, 1.2f, 0);
  engine::vec3 d = glm::normalize(chest - eye);
  if (engine::Transform* parent = view.parent()) d = parent->inverse_transform_direction(d);
  // Yaw is unwound to within half a turn of rotationX: at 350, a target at 10 becomes 370, a turn
  // of 20 instead of 340 back.
  float yaw = glm::degrees(std::atan2(d.x, d.z));
  while (yaw - look->rotationX > 180) yaw -= 360;
  while (yaw - look->rotationX < -180) yaw += 360;
  look->rotationXtemp = yaw;
  look->rotationYtemp = glm::degrees(std::asin(std::clamp(d.y, -1.f, 1.f)));
  // Compares where the view really points, in world space, so firing waits until it has caught up
  // with the angles just asked for.
  return engine::angle(view.forward(), glm::normalize(chest - eye)) < aim_tolerance;
}

void autoplay_bot::describe(engine::TypeInfo<autoplay_bot>& t) {
  t.field("aim_tolerance", &autoplay_bot::aim_tolerance);
}

void run_autoplay(engine::App& app) {
  if (!app.options().autoplay) return;
  engine::World& w = app.world();
  // Safe to call repeatedly: an existing bot stops a second one from being added.
  if (!w.find_object_of_type<MouseLook>() || w.find_object_of_type<autoplay_bot>()) return;
  engine::GameObject& bot = w.create_object("autoplay_bot");
  w.add_component<autoplay_bot>(bot);
}

}  // namespace game
