/*
 * Runs a soldier as a set of flags advanced once per frame by update, with animator state tags
 * deciding when a step is over. Before the alarm it alternates between walking to a wander point
 * and looking around there. start_firing switches to firing points: a request stores the point, a
 * delayed call starts the walk, and the arrival check then chooses the blocker or pillar sequence.
 * Both sequences count up to kPasses before asking for the next point, and death ends all of it.
 */
#include "game/enemies/enemy_movement1.h"

#include "engine/anim/animation_components.h"
#include "engine/core/world.h"
#include "engine/nav/nav_components.h"
#include "game/common/names.h"

namespace game {

void enemy_movement1::start() {
  anim = game_object().get_component_in_children<engine::Animator>();
  navmesh = game_object().get_component<engine::NavMeshAgent>();
  en_dam = game_object().get_component<enemy_damage>();
  // The wander source has to be looked up before request_wander_point at the end, which does
  // nothing without it.
  if (engine::GameObject* wand = world().find_with_tag(names::tag::dest_wand))
    pos_dest = wand->get_component<position_distributor>();
  if (!pos_dest) log("enemy_movement1: no wander points tagged dest_wand");
  player_look_pos = engine::ObjectRef(world().find_with_tag(names::tag::Player));
  get_destination_position_script();
  request_wander_point();
}

void enemy_movement1::get_destination_position_script() {
  // An earlier success is kept, so start_firing can call this again as a second try if start found
  // nothing.
  if (dest_positions_script) return;
  if (engine::GameObject* pos = world().find_with_tag(names::tag::dest_pos))
    dest_positions_script = pos->get_component<dest_positions>();
  if (!dest_positions_script) log("enemy_movement1: no firing points tagged dest_pos");
}

void enemy_movement1::request_wander_point() {
  // The index handed over is the one stored with the last wander point, or -1 before the first.
  if (position_distributor* d = pos_dest.get()) d->get_random_position(*this, recieve_pos_wand);
}

void enemy_movement1::request_firing_point() {
  if (dest_positions* d = dest_positions_script.get())
    d->get_random_position_for_firing(*this, recieve_pos_firing);
}

void enemy_movement1::set_next_firing_pos(const engine::ObjectRef& point, int index) {
  // A wander point that arrives after the alarm is dropped, so it cannot redirect the run to a
  // firing point.
  if (firing_mode_activated) return;
  target_transform = point;
  recieve_pos_wand = index;
  // With the stop flag set, the point and its index are still recorded but the soldier does not
  // set off.
  if (stop_next_pos) return;
  if (engine::GameObject* p = point.get()) {
    target_point_wand = p->transform().position();
    go_to(target_point_wand);
  }
}

void enemy_movement1::set_next_firing_pos_for_firing(const engine::ObjectRef& point, int index) {
  recieve_pos_firing = index;
  target_transform_for_firing = point;
  // Only the reference is stored now; the position is read when the delayed call runs, 0.1 later,
  // so the point may have moved or gone by then.
  invoke(names::msg::move_firing_positions, kMoveDelay);
}

void enemy_movement1::move_firing_positions() {
  if (firing_mode_activated) set_bool("scared_run", true);
  set_bool("crouch", false);
  engine::GameObject* p = target_transform_for_firing.get();
  if (!p) return;  // the point went away
  go_to(p->transform().position());
  // Clearing this lets arrive_at_firing_point act again for the new point.
  crouching = false;
  target_point_firing = p->transform().position();
  // Until this is set, target_point_firing is still the origin, and a soldier standing near it
  // would be taken as having arrived.
  firing_point_given_ = true;
}

void enemy_movement1::golden_shot_stop_navmesh_agent() {
  halt();
}

void enemy_movement1::start_firing() {
  set_bool("after_fire_simple_run", false);
  set_bool("look_here_there", false);
  set_bool("idle_look", false);
  set_bool("scared_run", true);
  firsttime_look_towards_player_bool = true;
  firing_mode_activated = true;
  stop_next_pos = true;
  if (!state_has_tag("hit_tag")) set_bool("scared_run", true);
  // Despite its name this flag starts true and turns false on the first alarm. Later calls repeat
  // the animator settings above but do not request another firing point.
  if (!is_firing_mode_already_on) return;
  get_destination_position_script();
  is_firing_mode_already_on = false;
  firsttime_look_towards_player_bool = true;
  request_firing_point();
}

void enemy_movement1::update() {
  // Death is checked first so that no later step can move or animate a dead soldier. The order of
  // the rest matters too: a pillar arrival detected in this frame is acted on by
  // step_out_from_pillar in the same frame.
  if (handle_death()) return;
  look_around();
  end_look_around();
  arrive_at_firing_point();
  step_out_from_pillar();
  fire_from_pillar();
  count_pillar_frames();
  // The counter is reset before the next point is requested, and clearing pillar_bool lets the
  // arrival check work again at that point.
  if (fifteen_times_pillar == kPasses) {
    fifteen_times_pillar = 0;
    leave_firing_point();
    pillar_bool = false;
    request_firing_point();
  }
  count_blocker_pass();
  if (fifteen_times == kPasses) {
    fifteen_times = 0;
    leave_firing_point();
    crouching = false;
    request_firing_point();
  }
}

bool enemy_movement1::handle_death() {
  // The latch makes the shutdown below run once; every later frame ends here.
  if (is_soldier_dead) return true;
  const enemy_damage* health = en_dam.get();
  if (!health || !health->is_dead) return false;
  is_soldier_dead = true;
  // An agent with no path is left as it is; the soldier does nothing more either way.
  engine::NavMeshAgent* agent = navmesh.get();
  if (agent && agent->has_path()) {
    agent->stop();
    agent->reset_path();
    agent->set_enabled(false);
    world().destroy(*agent);
    set_enabled(false);
  }
  return true;
}

void enemy_movement1::look_around() {
  // The counter passes 4 on the fifth call and is then reset, so the check below runs on calls 5,
  // 10, 15 and so on.
  if (++counter <= kCheckFrames) return;
  counter = 0;
  if (!within(target_point_wand, kArrival) || seeing_around || firing_mode_activated) return;
  halt();
  set_bool(look_parameter(), true);
  // The animator may need some frames to enter the look state. Until its tag shows, the halt and
  // the parameter are simply applied again at the next check.
  if (state_has_tag(look_tag())) seeing_around = true;
}

void enemy_movement1::end_look_around() {
  // The look is over when the animator has left the tagged state, which is why seeing_around is
  // set only after that state was seen.
  if (!seeing_around || state_has_tag(look_tag())) return;
  seeing_around = false;
  // The parameter has to be cleared before the toggle below, because look_parameter picks its name
  // from the toggled value. The other way round, the wrong parameter would be cleared.
  set_bool(look_parameter(), false);
  altering_look_here_there = altering_look_here_there == 1 ? 0 : 1;
  request_wander_point();
}

void enemy_movement1::arrive_at_firing_point() {
  if (++counter_firing_mode <= kCheckFrames) return;
  counter_firing_mode = 0;
  // Not during a pillar cycle: standing at the pillar it would stop the walk to the step-out spot
  // every fifth frame, and the soldier would never step out.
  if (!firing_point_given_ || pillar_bool) return;
  if (!within(target_point_firing, kArrival) || crouching) return;
  halt();
  set_bool("after_fire_simple_run", false);
  set_bool("scared_run", false);
  engine::GameObject* point = target_transform_for_firing.get();
  // A point without properties is treated as neither blocker nor pillar: the soldier just stops
  // there and waits for the firing state.
  target_properties* props = point ? point->get_component<target_properties>() : nullptr;
  if (props && props->is_blocker) {
    set_bool("crouch", true);
    set_bool("one_frame", true);
    set_bool("after_fire_simple_run", false);
  }
  // This is tested separately from the blocker case and comes after it, so for a point marked as
  // both, the pillar settings win and crouch ends up false.
  if (props && props->is_pillar) {
    target_pro_script = props;
    set_bool("crouch", false);
    set_bool("idle_pillar", true);
    halt();
    // The pillar sequence begins only once the animator is idling at the pillar; until then this
    // branch repeats at each check.
    if (state_has_tag("idle_for_pillar")) pillar_bool = true;
  }
  // Here the flag means that the firing state was reached, whatever the kind of point. It stops
  // further arrival checks and arms count_blocker_pass.
  if (state_has_tag("firing_stand_tag")) crouching = true;
}

void enemy_movement1::step_out_from_pillar() {
  // one_time keeps the walk to the step-out spot from being ordered again on each frame of the
  // pillar sequence.
  if (!pillar_bool || one_time) return;
  if (const target_properties* props = target_pro_script.get())
    rec_pos_pillar = props->get_pillar_new_destination();
  if (engine::NavMeshAgent* agent = navmesh.get()) agent->reset_path();
  if (engine::GameObject* spot = rec_pos_pillar.get()) go_to(spot->transform().position());
  set_bool("idle_pillar", false);
  set_bool("after_pillar_run", true);
  one_time = true;
}

void enemy_movement1::fire_from_pillar() {
  if (!pillar_bool) return;
  // This counter advances only during a pillar sequence, and the check runs on every fifth such
  // frame.
  if (++counter_pillar <= kCheckFrames) return;
  counter_pillar = 0;
  const engine::GameObject* spot = rec_pos_pillar.get();
  if (spot && within(spot->transform().position(), kPillarArrival)) {
    face_player();
    halt();
    set_bool("after_pillar_run", false);
    set_bool("start_fire_for_pillar", true);
    set_bool("one_frame", true);
  }
  // Remembers that firing has been seen, so that count_pillar_frames counts the time after it and
  // not the walk before it.
  if (state_has_tag("firing_stand_tag")) pillar_check = true;
}

void enemy_movement1::count_pillar_frames() {
  // Counts frames, not passes: each frame spent outside the firing state adds one. Returning to
  // that state pauses the count without resetting it.
  if (!pillar_bool || !pillar_check || state_has_tag("firing_stand_tag")) return;
  log("print for fire, for pillar");
  // The flag is shared with the blocker case and set again only by start_firing, so this turn
  // happens once per alarm call.
  if (firsttime_look_towards_player_bool) {
    face_player();
    firsttime_look_towards_player_bool = false;
  }
  ++fifteen_times_pillar;
  set_bool("crouch", false);
}

void enemy_movement1::count_blocker_pass() {
  // A pass is the firing state being entered and then left. arrive_at_firing_point sets crouching
  // on entry, and clearing it below makes each exit count once and lets the next arrival check
  // start another pass.
  if (!crouching || state_has_tag("firing_stand_tag")) return;
  if (firsttime_look_towards_player_bool) {
    face_player();
    firsttime_look_towards_player_bool = false;
  }
  log("print for fire, for blocker");
  crouching = false;
  ++fifteen_times;
  set_bool("crouch", false);
}

// After the fifteenth pass at a blocker or the fifteenth counted frame at a pillar: run on.
void enemy_movement1::leave_firing_point() {
  set_bool("one_frame", false);
  set_bool("start_fire_for_pillar", false);
  set_bool("after_fire_simple_run", true);
  if (engine::NavMeshAgent* agent = navmesh.get()) agent->set_speed(kRunSpeed);
}

void enemy_movement1::set_bool(const char* parameter, bool value) const {
  if (engine::Animator* a = anim.get()) a->set_bool(parameter, value);
}

bool enemy_movement1::state_has_tag(const char* tag) const {
  const engine::Animator* a = anim.get();
  // Without an animator every tag test is false, so steps that wait for a state to appear do not
  // advance.
  return a && a->current_state_has_tag(tag);
}

const char* enemy_movement1::look_parameter() const {
  // Must stay paired with look_tag: value 1 selects idle_look here and idle_look_tag there, any
  // other value the look_here_there pair.
  return altering_look_here_there == 1 ? "idle_look" : "look_here_there";
}

const char* enemy_movement1::look_tag() const {
  return altering_look_here_there == 1 ? "idle_look_tag" : "look_here_there_tag";
}

bool enemy_movement1::within(engine::vec3 point, float radius) const {
  return glm::distance(transform().position(), point) <= radius;
}

void enemy_movement1::halt() const {
  if (engine::NavMeshAgent* agent = navmesh.get()) {
    agent->reset_path();
    agent->stop();
  }
}

void enemy_movement1::go_to(engine::vec3 point) const {
  if (engine::NavMeshAgent* agent = navmesh.get()) {
    agent->set_destination(point);
    // halt leaves the agent stopped, so a new destination needs this resume as well.
    agent->resume();
  }
}

void enemy_movement1::face_player() const {
  const engine::GameObject* player = player_look_pos.get();
  if (!player) return;
  // Upright: the soldier turns about its vertical axis only.
  const engine::vec3 at = transform().position();
  const engine::vec3 target = player->transform().position();
  // Takes the player's x and z but the soldier's own height: from y 2, a player at y 10 is looked
  // at as if at y 2.
  const engine::vec3 level{target.x, at.y, target.z};
  // A player directly above or below leaves no horizontal direction to look along, so the rotation
  // is kept.
  if (glm::distance(level, at) > 1e-4f) transform().look_at(level);
}

void enemy_movement1::describe(engine::TypeInfo<enemy_movement1>& t) {
  using E = enemy_movement1;
  // Registers the state and the callable operations under their names, among them
  // move_firing_positions, which is started through a delayed message.
  t.field("player_look_pos", &E::player_look_pos)
      .field("target_transform", &E::target_transform)
      .field("target_point_wand", &E::target_point_wand)
      .field("target_transform_for_firing", &E::target_transform_for_firing)
      .field("target_point_firing", &E::target_point_firing)
      .field("recieve_pos_wand", &E::recieve_pos_wand)
      .field("recieve_pos_firing", &E::recieve_pos_firing)
      .field("stop_next_pos", &E::stop_next_pos)
      .field("firing_mode_activated", &E::firing_mode_activated)
      .field("is_firing_mode_already_on", &E::is_firing_mode_already_on)
      .field("seeing_around", &E::seeing_around)
      .field("altering_look_here_there", &E::altering_look_here_there)
      .field("crouching", &E::crouching)
      .field("fifteen_times", &E::fifteen_times)
      .field("pillar_bool", &E::pillar_bool)
      .field("one_time", &E::one_time)
      .field("pillar_check", &E::pillar_check)
      .field("rec_pos_pillar", &E::rec_pos_pillar)
      .field("fifteen_times_pillar", &E::fifteen_times_pillar)
      .field("firsttime_look_towards_player_bool", &E::firsttime_look_towards_player_bool)
      .field("is_soldier_dead", &E::is_soldier_dead)
      .operation("start_firing", &E::start_firing)
      .operation("move_firing_positions", &E::move_firing_positions)
      .operation("golden_shot_stop_navmesh_agent", &E::golden_shot_stop_navmesh_agent)
      .operation("get_destination_position_script", &E::get_destination_position_script);
}

}  // namespace game
