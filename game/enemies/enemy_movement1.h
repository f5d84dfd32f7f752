#pragma once
// The cover-seeking soldier: walks a navigation agent between free wander points and looks around at
// each; once alarmed it runs between free firing points, crouching and firing in passes behind a
// blocker or stepping out from a pillar to fire, and moves on to another point after fifteen passes.
// It moves and animates the soldier only: its firing is the firing-stand animation.
#include "engine/core/component.h"
#include "engine/core/component_ref.h"
#include "engine/core/math.h"
#include "engine/data/type_registry.h"
#include "game/enemies/dest_positions.h"
#include "game/enemies/enemy_damage.h"
#include "game/enemies/position_distributor.h"
#include "game/enemies/target_properties.h"

namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine

namespace game {

class enemy_movement1 : public engine::Component {
 public:
  static constexpr int kCheckFrames = 4;  // the every-fifth-frame checks run when a counter exceeds this
  static constexpr float kArrival = 1.0f;
  static constexpr float kPillarArrival = 2.0f;
  static constexpr int kPasses = 15;
  static constexpr float kRunSpeed = 4.0f;
  static constexpr float kMoveDelay = 0.1f;

  engine::ComponentRef<engine::Animator> anim;
  engine::ComponentRef<engine::NavMeshAgent> navmesh;
  engine::ComponentRef<enemy_damage> en_dam;
  engine::ComponentRef<position_distributor> pos_dest;
  engine::ComponentRef<dest_positions> dest_positions_script;
  engine::ObjectRef player_look_pos;
  engine::ObjectRef target_transform;
  engine::vec3 target_point_wand{0};
  engine::ObjectRef target_transform_for_firing;
  engine::vec3 target_point_firing{0};
  int recieve_pos_wand = -1;
  int recieve_pos_firing = -1;
  bool stop_next_pos = false;
  bool firing_mode_activated = false;
  bool is_firing_mode_already_on = true;
  bool seeing_around = false;
  int altering_look_here_there = 0;  // 0: "look_here_there" next, 1: "idle_look"
  bool crouching = false;
  int fifteen_times = 0;
  bool pillar_bool = false;
  bool one_time = false;
  bool pillar_check = false;
  engine::ComponentRef<target_properties> target_pro_script;
  engine::ObjectRef rec_pos_pillar;
  int fifteen_times_pillar = 0;
  bool firsttime_look_towards_player_bool = true;
  int counter = 0;
  int counter_firing_mode = 0;
  int counter_pillar = 0;
  bool is_soldier_dead = false;

  void start();
  void update();

  void start_firing();
  void set_next_firing_pos(const engine::ObjectRef& point, int index);
  void set_next_firing_pos_for_firing(const engine::ObjectRef& point, int index);
  void move_firing_positions();
  void golden_shot_stop_navmesh_agent();
  void get_destination_position_script();

  static void describe(engine::TypeInfo<enemy_movement1>& t);

 private:
  bool handle_death();
  void look_around();
  void end_look_around();
  void arrive_at_firing_point();
  void step_out_from_pillar();
  void fire_from_pillar();
  void count_pillar_frames();
  void count_blocker_pass();
  void leave_firing_point();
  void request_wander_point();
  void request_firing_point();

  void set_bool(const char* parameter, bool value) const;
  bool state_has_tag(const char* tag) const;
  const char* look_parameter() const;
  const char* look_tag() const;
  bool within(engine::vec3 point, float radius) const;
  void halt() const;  // clears the agent's path and stops it
  void go_to(engine::vec3 point) const;
  void face_player() const;

  bool firing_point_given_ = false;  // target_point_firing holds a real point
};

}  // namespace game
