/*
 * Moves the helicopter in two phases that share `station` and `on_station`. start chooses the
 * station, update flies straight to it, and once it is reached the goal becomes a point that
 * drifts around it with world time.
 */
#include "game/enemies/enemy_heli_flight.h"

#include <cmath>

#include "engine/core/world.h"
#include "game/common/names.h"
#include "game/enemies/heli_controller.h"

namespace game {

void enemy_heli_flight::start() {
  station = transform().position();
  // With no points the spawn position itself is the station, so the approach phase is skipped.
  if (station_points.empty()) {
    on_station = true;
    return;
  }
  const auto* heli = game_object().get_component<heli_controller_1>();
  const int n = int(station_points.size());
  const int id = heli ? heli->my_pos_id : -1;
  // A valid index wraps: id 5 with 3 points gives 5 % 3 = 2. Without a controller, or with a
  // negative id, the point is drawn at random.
  station = station_points[size_t(id >= 0 ? id % n : world().random().range(0, n))];
}

engine::vec3 enemy_heli_flight::hover_target() const {
  const float t = float(world().time().time);
  // The three differing frequencies keep the drift from looking like a plain circle. With radius 3
  // it reaches 3 units in x, 0.9 in y and 1.5 in z.
  return station + engine::vec3(hover_radius * std::sin(t * 0.37f), 0.3f * hover_radius * std::sin(t * 0.61f),
                                0.5f * hover_radius * std::cos(t * 0.29f));
}

void enemy_heli_flight::update() {
  const float dt = world().delta_time();
  const engine::vec3 at = transform().position();
  const engine::vec3 goal = on_station ? hover_target() : station;
  transform().set_position(engine::move_towards(at, goal, (on_station ? hover_speed : speed) * dt));
  // This is a one-way switch: drifting further than 0.2 from the station later does not restart
  // the approach.
  if (!on_station && glm::distance(transform().position(), station) < 0.2f) on_station = true;
  // Heading: along the flight while approaching, then towards the player.
  engine::vec3 face = goal - at;
  if (on_station)
    if (engine::GameObject* p = world().find_with_tag(names::tag::Player))
      face = p->transform().position() - at;
  // Dropping the height keeps the nose level, and the length test below skips a direction too
  // short to give a heading.
  face.y = 0;
  if (glm::length(face) > 1e-3f)
    transform().set_rotation(
        engine::slerp(transform().rotation(), engine::look_rotation(face), std::min(1.f, turn_speed * dt)));
}

void enemy_heli_flight::describe(engine::TypeInfo<enemy_heli_flight>& t) {
  using F = enemy_heli_flight;
  t.field("speed", &F::speed)
      .field("hover_speed", &F::hover_speed)
      .field("hover_radius", &F::hover_radius)
      .field("turn_speed", &F::turn_speed)
      .field("station_points", &F::station_points);
}

}  // namespace game
