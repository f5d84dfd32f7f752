#pragma once
// The visible bullet or rocket of a player's shot. The gun decided at firing what was hit and how hard;
// the bullet flies to the aimed point and on arrival applies that damage and the surface's effect.
// A rocket turns hits into explosions and hands area damage to the rocket blast controller.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class player_bullet_mover : public engine::Component {
 public:
  static constexpr float kSpeed = 500;
  static constexpr float kLifetime = 2;

  engine::vec3 target{0};
  engine::ObjectRef target_object;
  float damage_is = 0;
  bool is_rocket = false;
  engine::ObjectRef explosion;
  bool is_call = false;
  engine::ObjectRef sand_effect_prefab;
  engine::ObjectRef water_effect_prefab;
  engine::ObjectRef wood_effect_prefab;
  engine::ObjectRef metal_effect_prefab;
  engine::ObjectRef metal_effect_prefab_impact;

  void start();
  void update();

  static void describe(engine::TypeInfo<player_bullet_mover>& t);

 private:
  void arrive();
  void arrive_as_bullet(engine::GameObject& hit);
  void arrive_as_rocket(engine::GameObject& hit);
  void damage_enemy(engine::GameObject& hit, float amount, bool through_health_component);
  void damage_helicopter(engine::GameObject& hit, float amount);
  void hand_over_blast();
  void effect(const engine::ObjectRef& prefab);
};

}  // namespace game
