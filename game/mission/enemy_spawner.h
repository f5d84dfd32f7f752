#pragma once
// Paces a mission: whenever the field has thinned out to `min_enemies`, asks the environment for its
// next wave, counts waves against the level's table, and releases the level's humvees and helicopters
// one per counted wave, the rest at once after the last one.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/data/type_registry.h"

namespace game {

class enemy_spawner : public engine::Component {
 public:
  // Per-level tables, indexed by the level number (slot 0 unused).
  std::vector<int> number_of_waves;
  std::vector<int> number_of_humvees;
  std::vector<int> number_of_helis;
  int min_enemies = 0;
  engine::ObjectRef humvee_prefab;
  engine::ObjectRef heli_prefab;

  int level_no = 1;
  int counter = 0;
  bool can_gen_enemies = false;
  bool wave_active = false;
  int start_rand = 0;
  int max_start_pos = 0;
  int current_wave = 0;
  int max_waves = 0;
  int humvee_generated = 0;
  int heli_generated = 0;
  int humvee_rand_pos = 0;
  int max_humvee_start_pos = 0;
  int ran_heli_start_pos = 0;
  int max_heli_start_pos = 0;

  // The level's rocket allowance, read by the HUD and a kit rocket launcher.
  static inline int max_rockets = 0;

  void awake();
  void start();
  void update();

  void make_humvee();
  void make_heli();
  void invoke_humvees();
  void invoke_heli();

  // The table entry for `level`, or level 1's entry (0 without one) for a level outside the table.
  static int table_at(const std::vector<int>& table, int level);

  static void describe(engine::TypeInfo<enemy_spawner>& t);
  static void reset_statics() { max_rockets = 0; }

 private:
  void count_wave();
  bool field_thinned() const;
  int humvees_of_level() const { return table_at(number_of_humvees, level_no); }
  int helis_of_level() const { return table_at(number_of_helis, level_no); }
  engine::GameObject* make_vehicle(const engine::ObjectRef& prefab, const engine::ObjectRef& spawn_list,
                                   int cursor);

  engine::ObjectRef env_;
  engine::ObjectRef humvee_list_;
  engine::ObjectRef heli_list_;
};

}  // namespace game
