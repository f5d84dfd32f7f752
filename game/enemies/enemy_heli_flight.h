#pragma once
// Brings an enemy helicopter from its spawn point to its firing station (picked by its spawn index)
// and holds it there in a slow hover, nose towards the player, so the gunner can fire from the moment
// it appears and the player can answer it.
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class enemy_heli_flight : public engine::Component {
 public:
  float speed = 14;                          // units per second towards the station
  float hover_speed = 1.5f;                  // drifting about the station
  float hover_radius = 3;                    // how far it drifts about the station
  float turn_speed = 1.5f;                   // share of the turn towards the player per second
  std::vector<engine::vec3> station_points;  // world positions, one per spawn index (wrapping)
  engine::vec3 station{0};
  bool on_station = false;

  void start();
  void update();
  static void describe(engine::TypeInfo<enemy_heli_flight>& t);

 private:
  engine::vec3 hover_target() const;
};

}  // namespace game
