#pragma once
// An enemy bullet or rocket: flies straight to its target point and hurts the player when it passes
// through the player's body (the box colliders on the object tagged "Player"). A rocket explodes through
// its blast component (`Damage`) at the target or in the player's body.
//
// The bullet enters the body as a trigger would report it, once per entry, but tests its own path of
// each frame against the body's boxes instead of being a physics body: hundreds of bullets in the
// physics broadphase cost more than the rest of a battle, and a path test cannot step over the body.
#include "engine/core/component.h"
#include "engine/core/contact.h"
#include "engine/core/math.h"
#include "engine/data/type_registry.h"

namespace game {

class enemy_bullet_mover : public engine::Component {
 public:
  static constexpr float kSpeed = 150;
  static constexpr float kLifetime = 5;
  static constexpr float kRocketHitDamage = 4;

  engine::vec3 target{0};
  float damage = 10;
  bool is_rocket = false;
  bool on_boat = false;
  engine::ObjectRef player;

  void awake();
  void start();
  void update();
  // Entering the player's body: the hurt (and a rocket's blast).
  void on_trigger_enter(const engine::Contact& contact);

  // Damage of a soldier's bullet on level `level`: half the level, within [3, 6] on land, [2, 5] on the
  // boat (where every hit counts 3 anyway).
  static float damage_for_level(int level, bool boat);

  static void describe(engine::TypeInfo<enemy_bullet_mover>& t);

 private:
  static constexpr float kHeadingTolerance = 0.99999f;  // cosine of about a quarter of a degree
  void arrive();
  void face_target();
  engine::vec3 boat_aim_point();
  // Whether the path from `from` to where the bullet is now touches the player's body, and whether it
  // ends inside it.
  void check_body(engine::vec3 from);
  bool lifetime_started_ = false;
  bool in_body_ = false;
};

}  // namespace game
