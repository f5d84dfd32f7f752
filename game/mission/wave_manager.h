#pragma once
// Owns the level's prepared waves on the environment root: switches the next one on when the spawner
// asks, swaps tower soldiers for their active variants, cues the player's movement and the wave voice
// line, and raises GameManager::waves_completed once the list is used up.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/data/type_registry.h"

namespace game {

class Wave_manager : public engine::Component {
 public:
  engine::ObjectRef enemyInTower;
  engine::ObjectRef enemyAttacking;
  std::vector<engine::ObjectRef> wave;
  std::vector<engine::ObjectRef> tower;
  std::vector<engine::ObjectRef> tower_pos = std::vector<engine::ObjectRef>(3);
  engine::ObjectRef player;
  int wave_count = 0;
  bool have_wave = true;

  void start();
  void enable_next_wave();
  void show_enemy();

  static void describe(engine::TypeInfo<Wave_manager>& t);

 private:
  void place_towers();
  void replace_attackers();
  void man_towers();
};

}  // namespace game
