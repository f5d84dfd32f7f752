#pragma once
// A bare gun for tests and benchmarks: an object tagged "gun" with its own clip player, aiming through
// the given camera and firing copies of a bullet template.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/animation_components.h"
#include "engine/core/world.h"
#include "game/player/gun.h"
#include "game/player/gun_handdle.h"
#include "game/player/player_bullet_mover.h"

namespace game_test {

// A prototype carrying a player_bullet_mover: what a gun's shots are copies of.
inline engine::GameObject& bullet_template(engine::World& w) {
  engine::GameObject& bullet = w.create_object("bullet_tmpl");
  w.add_component<game::player_bullet_mover>(bullet);
  w.mark_prototype(bullet);
  return bullet;
}

// The gun's clips are `prefix` + each of `clips`; all four poses are named the same way, so a pose
// without its clip never plays. Without a bullet template the gun gets a fresh one.
inline game::Gun& add_gun(engine::World& w, engine::Transform& parent, engine::GameObject& camera,
                          const std::string& prefix, const std::vector<std::string>& clips,
                          engine::GameObject* bullet = nullptr) {
  if (!bullet) bullet = &bullet_template(w);
  engine::GameObject& g = w.create_object("gun", &parent);
  w.set_tag(g, "gun");
  auto& anim = w.add_component<engine::Animation>(g);
  for (const std::string& c : clips) anim.clips.push_back(prefix + c);
  auto& gun = w.add_component<game::Gun>(g);
  gun.IdlePose = prefix + "idle";
  gun.ShootPose = prefix + "shoot";
  gun.BoltPose = prefix + "bolt";
  gun.ReloadPose = prefix + "reload";
  gun.NormalCamera = camera.ref();
  gun.player_bullet = bullet->ref();
  gun.ZoomFOVLists = {40, 30, 20};
  return gun;
}

// The gunship from its template at `at`, two frames on: its gun hand has picked and started its gun.
inline game::GunHanddle& gunship(engine::World& w, const std::function<void(int)>& step, engine::vec3 at) {
  engine::GameObject* player = w.instantiate_template("player", at, engine::quat(1, 0, 0, 0));
  if (!player) throw std::runtime_error("no gunship template");
  step(2);
  auto* hand = player->get_component<game::GunHanddle>();
  if (!hand || !hand->CurrentGun()) throw std::runtime_error("the gunship holds no current gun");
  return *hand;
}

}  // namespace game_test
