/*
 * Connects scene objects to the navigation crowd. A surface bakes its mesh and owns a NavCrowd,
 * while an agent holds a borrowed pointer to that crowd plus an id while joined. Enabling or
 * disabling either one tells the NavSystem, which pairs agents with surfaces. Most agent calls go
 * to the crowd when joined and otherwise to values in live_, which join() replays and leave()
 * saves, so orders survive a rebake or a spell without a surface.
 */
#include "engine/nav/nav_components.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/nav/nav_system.h"
#include "engine/nav/scene_geometry.h"

namespace engine {
namespace {
// Below this ground speed the crowd does not turn an agent (as NavCrowd's own threshold).
constexpr float kTurningSpeed = 0.05f;
}  // namespace

// ---- NavMeshSurface ----

void NavMeshSurface::describe(TypeInfo<NavMeshSurface>& t) {
  t.field("use_meshes", &NavMeshSurface::use_meshes)
      .field("agent_radius", &NavMeshSurface::agent_radius)
      .field("agent_height", &NavMeshSurface::agent_height)
      .field("agent_max_climb", &NavMeshSurface::agent_max_climb)
      .field("agent_max_slope", &NavMeshSurface::agent_max_slope)
      .field("cell_size", &NavMeshSurface::cell_size);
}

void NavMeshSurface::awake() {
  bake();
}

void NavMeshSurface::bake() {
  NavSystem* system = world().find_system<NavSystem>();
  if (!system) return;
  // Settings that the component does not expose, such as the region sizes, keep the defaults of
  // NavBuildSettings.
  NavBuildSettings settings;
  settings.agent_radius = agent_radius;
  settings.agent_height = agent_height;
  settings.agent_max_climb = agent_max_climb;
  settings.agent_max_slope = agent_max_slope;
  settings.cell_size = cell_size;
  const NavGeometry geometry = collect_static_geometry(game_object(), use_meshes, world().log());
  NavMeshLoad load = system->load(geometry, settings, world().log());
  // A surface that is disabled or inactive still gets its new mesh and crowd but is not added
  // here; on_enable does that later.
  const bool registered = enabled() && game_object().active_in_hierarchy();
  if (registered) system->remove(*this);  // agents leave the old crowd before it goes
  live_.crowd.reset();
  live_.mesh = std::move(load.mesh);
  live_.source = load.source;
  // The crowd is built on the new mesh, so the mesh is replaced first, and the surface is added
  // again only once crowd() returns the new one.
  live_.crowd = std::make_unique<NavCrowd>(live_.mesh, world().log());
  if (registered) system->add(*this);
}

void NavMeshSurface::on_enable() {
  if (NavSystem* s = world().find_system<NavSystem>()) s->add(*this);
}

void NavMeshSurface::on_disable() {
  if (NavSystem* s = world().find_system<NavSystem>()) s->remove(*this);
}

// ---- NavMeshAgent ----

void NavMeshAgent::describe(TypeInfo<NavMeshAgent>& t) {
  t.field("speed", &NavMeshAgent::speed)
      .field("acceleration", &NavMeshAgent::acceleration)
      .field("angular_speed", &NavMeshAgent::angular_speed)
      .field("stopping_distance", &NavMeshAgent::stopping_distance)
      .field("radius", &NavMeshAgent::radius)
      .field("height", &NavMeshAgent::height)
      .field("auto_braking", &NavMeshAgent::auto_braking)
      .field("update_rotation", &NavMeshAgent::update_rotation);
}

void NavMeshAgent::on_enable() {
  if (NavSystem* s = world().find_system<NavSystem>()) s->add(*this);
}

void NavMeshAgent::on_disable() {
  if (NavSystem* s = world().find_system<NavSystem>()) s->remove(*this);
}

// Copies the settings into the crowd and starts from the transform's present position and yaw. On
// false nothing in live_ has changed, so the attempt can simply be repeated.
bool NavMeshAgent::join(NavMeshSurface& surface) {
  NavCrowd* crowd = surface.crowd();
  if (!crowd) return false;
  NavAgentParams p;
  p.radius = radius;
  p.height = height;
  p.speed = speed;
  p.acceleration = acceleration;
  p.angular_speed = angular_speed;
  p.stopping_distance = stopping_distance;
  p.auto_braking = auto_braking;
  p.yaw = transform().euler_angles().y;
  const NavAgentId id = crowd->add_agent(transform().position(), p);
  if (!id.valid()) return false;
  live_.crowd = crowd;
  live_.surface = &surface;
  live_.id = id;
  // Records what the crowd already knows, so that push_settings sends nothing until game code
  // changes a value.
  live_.pushed_speed = speed;
  live_.pushed_stopping = stopping_distance;
  if (live_.pending_destination) crowd->set_destination(id, *live_.pending_destination);
  live_.pending_destination.reset();
  // Has to follow set_destination, since a new destination sets an agent walking again; in the
  // other order a stopped agent would walk off on joining.
  if (live_.stopped) crowd->stop(id);
  return true;
}

void NavMeshAgent::leave() {
  if (!live_.crowd) return;
  // Keep walking to the same place once the agent joins a crowd again.
  live_.pending_destination = live_.crowd->destination(live_.id);
  // Destination and stopped flag must be read before remove_agent, while the id still names an
  // agent.
  live_.stopped = live_.crowd->is_stopped(live_.id);
  live_.crowd->remove_agent(live_.id);
  live_.crowd = nullptr;
  live_.surface = nullptr;
  live_.id = {};
}

void NavMeshAgent::push_settings() {
  if (!live_.crowd) return;
  // Sends a value only when it differs from the last one sent: raising speed from 3.5 to 5 makes
  // one call, and the next frames make none. The assignment in the argument updates the record at
  // the same time.
  if (speed != live_.pushed_speed) live_.crowd->set_speed(live_.id, live_.pushed_speed = speed);
  if (stopping_distance != live_.pushed_stopping)
    live_.crowd->set_stopping_distance(live_.id, live_.pushed_stopping = stopping_distance);
}

// Needs a joined agent, as live_.crowd is used without a test.
void NavMeshAgent::pull_pose() {
  Transform& t = transform();
  const vec3 p = live_.crowd->position(live_.id);
  const vec3 v = live_.crowd->velocity(live_.id);
  // Compares squares to avoid a root and ignores vertical motion. At 0.1 along x the sum is 0.01,
  // above 0.05 * 0.05 = 0.0025, so the crowd's rotation is taken.
  if (update_rotation && v.x * v.x + v.z * v.z > kTurningSpeed * kTurningSpeed) {
    t.set_position_and_rotation(p, live_.crowd->rotation(live_.id));
    return;
  }
  // A standing agent keeps the facing game code gives it (a soldier turning to its target) and walks
  // off from there.
  if (update_rotation) live_.crowd->set_yaw(live_.id, t.euler_angles().y);
  t.set_position(p);
}

bool NavMeshAgent::set_destination(vec3 destination) {
  // Cleared before place(), because a join made there would otherwise pass the old stop on to the
  // crowd.
  live_.stopped = false;
  // Tries to join at once, so that the destination can be checked against the mesh now. If that
  // fails it is stored and true is returned, which then says nothing about whether it can be
  // reached.
  if (!live_.crowd)
    if (NavSystem* s = world().find_system<NavSystem>()) s->place(*this);
  if (!live_.crowd) {
    live_.pending_destination = destination;
    return true;
  }
  return live_.crowd->set_destination(live_.id, destination);
}

std::optional<vec3> NavMeshAgent::destination() const {
  return live_.crowd ? live_.crowd->destination(live_.id) : live_.pending_destination;
}

void NavMeshAgent::stop() {
  // Kept even while joined, though is_stopped() then asks the crowd; leave() overwrites it with
  // the crowd's answer.
  live_.stopped = true;
  if (live_.crowd) live_.crowd->stop(live_.id);
}

void NavMeshAgent::resume() {
  live_.stopped = false;
  if (live_.crowd) live_.crowd->resume(live_.id);
}

bool NavMeshAgent::is_stopped() const {
  return live_.crowd ? live_.crowd->is_stopped(live_.id) : live_.stopped;
}

void NavMeshAgent::reset_path() {
  live_.pending_destination.reset();
  if (live_.crowd) live_.crowd->reset_path(live_.id);
}

bool NavMeshAgent::warp(vec3 position) {
  if (!live_.crowd) {
    // With no mesh to snap to, the position is taken as given, and join() later starts from it.
    transform().set_position(position);
    return true;
  }
  if (!live_.crowd->warp(live_.id, position)) return false;
  // Copies the crowd's position to the transform at once, so the caller sees where the agent
  // landed, which may differ from the requested point.
  pull_pose();
  return true;
}

bool NavMeshAgent::has_path() const {
  return live_.crowd && live_.crowd->has_path(live_.id);
}

bool NavMeshAgent::path_pending() const {
  // A destination waiting for a crowd counts as pending, so callers that wait for a path also wait
  // for the join.
  return live_.crowd ? live_.crowd->path_pending(live_.id) : live_.pending_destination.has_value();
}

NavPathStatus NavMeshAgent::path_status() const {
  return live_.crowd ? live_.crowd->path_status(live_.id) : NavPathStatus::none;
}

float NavMeshAgent::remaining_distance() const {
  if (!destination()) return 0.f;
  // Infinity keeps an arrival test such as remaining_distance() <= stopping_distance from passing
  // before the agent has joined.
  return live_.crowd ? live_.crowd->remaining_distance(live_.id) : std::numeric_limits<float>::infinity();
}

vec3 NavMeshAgent::velocity() const {
  return live_.crowd ? live_.crowd->velocity(live_.id) : vec3(0);
}

}  // namespace engine
