/*
 * Aims and fires a gun at the last stored player position. update waits until the range check or
 * start_firing sets `can_fire`, then calls shoot each frame, which limits itself by time. With
 * rockets, the shot count decides when pick_mode draws the next mode and its fire rate.
 */
#include "game/enemies/enemy_weapon_controller.h"

#include "engine/core/world.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"
#include "game/common/shared_statics.h"
#include "game/enemies/enemy_bullet_mover.h"

namespace game {

void enemy_weapon_controller::start() {
  get_player_pos();
  if (has_rocket) {
    // The configured rate is saved before pick_mode runs, since that overwrites fire_rate.
    simple_fire_rate = fire_rate;
    rocket_fire_rate = 3;
    pick_mode();
  }
  gui_script = engine::ObjectRef(world().find_with_tag(names::tag::ingamegui));
}

void enemy_weapon_controller::get_player_pos() {
  player = engine::ObjectRef(world().find_with_tag(names::tag::Player));
  if (engine::GameObject* p = player.get()) player_pos = p->transform().position();
}

void enemy_weapon_controller::pick_mode() {
  fire_rocket_on = world().random().range(0, 2) == 1;
  fire_rate = fire_rocket_on ? rocket_fire_rate : simple_fire_rate;
}

void enemy_weapon_controller::redraw_mode_after(int shots) {
  // Redraws after 50 bullets or after a single rocket. The draw may give the same mode again, so
  // bursts can follow one another.
  if (number_of_fire < shots) return;
  number_of_fire = 0;
  pick_mode();
}

void enemy_weapon_controller::update() {
  if (InGameGUI_statics::Mode != 0) return;
  // This is the position saved by get_player_pos, not the live one; the range check below does
  // read the live position.
  transform().look_at(player_pos);
  if (can_fire) {
    shoot();
    return;
  }
  if (++counter < kRangeCheckFrames) return;
  counter = 0;
  engine::GameObject* p = player.get();
  // min_distance works as the largest range at which firing starts. Once set, can_fire is not
  // cleared here when the player moves away.
  if (p && glm::distance(p->transform().position(), transform().root().position()) < min_distance)
    can_fire = true;
}

void enemy_weapon_controller::shoot() {
  const float now = float(world().time().time);
  // next_fire_time holds the time of the last attempt: with a rate of 0.04 and an attempt at
  // 10.00, the next comes after 10.04, at most one per frame.
  if (now <= next_fire_time + fire_rate) return;
  next_fire_time = now;
  engine::GameObject* muzzle = nullptr;
  if (!bullet_pos.empty())
    muzzle = bullet_pos[size_t(world().random().range(0, int(bullet_pos.size())))].get();
  const bool rocket = has_rocket && fire_rocket_on;
  engine::GameObject* prefab = (rocket ? rocket_prefab : bullet_prefab).get();
  if (!muzzle || !prefab) return;
  engine::Random& rng = world().random();
  // The offsets start at 0, so shots scatter to one side of the stored position and above it, not
  // evenly around it.
  const engine::vec3 aim = player_pos + engine::vec3(rng.range(0, 4), rng.range(0, 4), 0);
  engine::GameObject& shot =
      world().instantiate(*prefab, muzzle->transform().position(), muzzle->transform().rotation());
  if (auto* mover = shot.get_component<enemy_bullet_mover>()) mover->target = aim;
  if (!has_rocket) return;
  ++number_of_fire;
  if (rocket) {
    shot.transform().look_at(aim);
    redraw_mode_after(kRocketsPerVolley);
    return;
  }
  redraw_mode_after(kBulletsPerBurst);
  // The counter is not reset, so the camera message goes out only with the first bullet of a gun
  // that has rockets.
  if (++bullet_counter == 1) send_to_tag(world(), names::tag::MainCamera, names::msg::play_under_heavy_fire);
}

void enemy_weapon_controller::describe(engine::TypeInfo<enemy_weapon_controller>& t) {
  using E = enemy_weapon_controller;
  t.field("fire_rate", &E::fire_rate)
      .field("min_distance", &E::min_distance)
      .field("bullet_prefab", &E::bullet_prefab)
      .field("rocket_prefab", &E::rocket_prefab)
      .field("bullet_pos", &E::bullet_pos)
      .field("has_rocket", &E::has_rocket)
      .operation("start_firing", &E::start_firing)
      .operation("get_player_pos", &E::get_player_pos);
}

}  // namespace game
