#pragma once
// The gunship's flight around its circuit of waypoints (bird_movement_1) and the boat's sail around
// its own (bird_movement_Boat). Each waypoint's speed_giver sets the speed towards it and whether
// arriving alarms the soldiers or loses the mission. The craft moves straight towards its waypoint,
// at most its speed times the frame time, so it flies exactly the circuit the level was checked for;
// it keeps its open door (its forward) turned to the battlefield (the environment's centre) while it
// flies round, so the gunner's view, which lives in the door, always looks out at the fight. Its body
// (`bank_model`) leans into the turns of its course while the craft itself, and with it the view's
// limits, stays level.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class speed_giver;

class bird_flight : public engine::Component {
 public:
  static constexpr float kArrivalRadius = 3.3f;
  static constexpr int kArrivalCheckFrames = 5;

  std::vector<engine::ObjectRef> way_points;  // entry 0 is the container itself and is never flown to
  float chasing_speed = 10;
  int current_pt = -1;
  int rand_pt = 0;
  engine::vec3 current_target{0};
  bool is_moving = false;
  int frame_counter = 0;
  float damping = 0.9f;
  // Within this distance, at the periodic check, a waypoint counts as reached. The chasing flight
  // needs the full radius to catch a point; a gunship that flies straight at its points may set a
  // smaller one so that it flies short legs of a tight circuit to their ends.
  float arrival_radius = kArrivalRadius;
  bool can_alert_local = false;
  bool can_fail_level_local = false;
  float slow_speed = 0;
  bool increase_speed_bool = false;
  engine::ObjectRef bank_model;  // the body that leans into turns; may be absent
  float bank_angle = 12;         // greatest lean, degrees
  // Degrees of lean per degree a second of turning.
  float bank_per_turn_rate = 0.25f;

  void increase_speed() {
    increase_speed_bool = true;
    chasing_speed = 10;
  }

 protected:
  // Collects the waypoints under the object tagged `container_tag` and heads for the first one.
  void start_flight(std::string_view container_tag, bool announce_points);
  void fly(bool announce_points);
  void choose_next_point(bool announce_points);

  template <class T>
  static void describe_flight(engine::TypeInfo<T>& t) {
    auto f = []<class M>(M bird_flight::*m) { return static_cast<M T::*>(m); };
    t.field("way_points", f(&bird_flight::way_points))
        .field("chasing_speed", f(&bird_flight::chasing_speed))
        .field("current_pt", f(&bird_flight::current_pt))
        .field("rand_pt", f(&bird_flight::rand_pt))
        .field("current_target", f(&bird_flight::current_target))
        .field("is_moving", f(&bird_flight::is_moving))
        .field("frame_counter", f(&bird_flight::frame_counter))
        .field("damping", f(&bird_flight::damping))
        .field("arrival_radius", f(&bird_flight::arrival_radius))
        .field("can_alert_local", f(&bird_flight::can_alert_local))
        .field("can_fail_level_local", f(&bird_flight::can_fail_level_local))
        .field("slow_speed", f(&bird_flight::slow_speed))
        .field("increase_speed_bool", f(&bird_flight::increase_speed_bool))
        .field("bank_model", f(&bird_flight::bank_model))
        .field("bank_angle", f(&bird_flight::bank_angle))
        .field("bank_per_turn_rate", f(&bird_flight::bank_per_turn_rate))
        .operation("increase_speed", f(&bird_flight::increase_speed));
  }

 private:
  void arrive(bool announce_points);
  // A duck point lowers the gunner's view until the gunship heads for a point that is not one.
  void duck_for(const speed_giver* point);
  bool ducked_for_point_ = false;
  void steer(float dt);
  // Facing the battlefield's centre from here, level; none without an environment.
  std::optional<engine::quat> door_facing();
  engine::quat heading_{1, 0, 0, 0};  // the door's facing
  engine::quat course_{1, 0, 0, 0};   // the line of flight, turning gradually towards the waypoint
  float bank_ = 0;
};

class bird_movement_1 : public bird_flight {
 public:
  void start();
  void update() { fly(true); }
  static void describe(engine::TypeInfo<bird_movement_1>& t) { describe_flight(t); }
};

// Sails like the gunship flies, but does not release a wave at every waypoint, and stays moored on
// the first level.
class bird_movement_Boat : public bird_flight {
 public:
  void start();
  void update();
  static void describe(engine::TypeInfo<bird_movement_Boat>& t) { describe_flight(t); }
};

}  // namespace game
