#pragma once
// Structures and vehicles that carry soldiers and fall to damage: watchtowers (`heli_controller`, on
// the cabin tagged "wood") and enemy helicopters (`heli_controller_1`, which also fires from the
// moment it appears). A blow that takes the health below 0 destroys it once: the occupants take that
// blow and drop, the model breaks into pieces, the mission's `heli_destroyed` counter rises by one and
// the structure is removed.
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class occupied_structure : public engine::Component {
 public:
  static constexpr int kDefaultHealth = 999;

  int total_health = kDefaultHealth;
  std::vector<engine::ObjectRef> enemy_in_tower;
  int enemy_count = 0;
  bool is_destroyed = false;
  int my_pos_id = -1;
  engine::ObjectRef explosion;  // effect left where it fell; may be absent

  void my_spawn_id(int id) { my_pos_id = id; }
  void explode() {}  // a projectile's blast only reaches structures through its damage

 protected:
  // Applies one blow; true when it destroyed the structure.
  bool take_blow(int amount);
  // Where the structure goes once destroyed: its parent, or (with none) the object itself.
  engine::GameObject& removed_object();

  template <class T>
  static void describe_structure(engine::TypeInfo<T>& t) {
    auto f = []<class M>(M occupied_structure::*m) { return static_cast<M T::*>(m); };
    t.field("total_health", f(&occupied_structure::total_health))
        .field("enemy_in_tower", f(&occupied_structure::enemy_in_tower))
        .field("enemy_count", f(&occupied_structure::enemy_count))
        .field("is_destroyed", f(&occupied_structure::is_destroyed))
        .field("my_pos_id", f(&occupied_structure::my_pos_id))
        .field("explosion", f(&occupied_structure::explosion))
        .operation("my_spawn_id", f(&occupied_structure::my_spawn_id))
        .operation("explode", f(&occupied_structure::explode));
  }

 private:
  std::vector<engine::GameObject*> occupants();
  void drop_occupants(int amount);
};

class heli_controller : public occupied_structure {
 public:
  void start() { enemy_count = int(enemy_in_tower.size()); }
  void damage_is(int amount);
  static void describe(engine::TypeInfo<heli_controller>& t) {
    describe_structure(t);
    t.operation("damage_is", &heli_controller::damage_is);
  }
};

class heli_controller_1 : public occupied_structure {
 public:
  engine::ObjectRef weapon;
  engine::ObjectRef wandering_points_to_destroy;

  // Helicopters destroyed over the whole run (every mission of it), for the run's summary.
  static inline int run_destroyed = 0;
  static void reset_statics() { run_destroyed = 0; }

  void start();
  void update();
  void on_destroy();
  void damage_is(int amount);
  static void describe(engine::TypeInfo<heli_controller_1>& t);

 private:
  void aim_weapon();
  void hover_before_the_gunner();
};

}  // namespace game
