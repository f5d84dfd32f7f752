/*
 * Steers nav agents through a Detour crowd and adds what Detour lacks: arrival, braking to a
 * stopping distance, path status and facing. Each agent pairs a pool entry with a Detour slot, and
 * public calls mostly edit the pool entry, while new targets go to Detour at once. update() then
 * pushes speeds and parameters into Detour, steps it, and reads back path state, distance left,
 * arrival and yaw. The distance measured in one update sets the braking speed of the next. On an
 * empty mesh there is no Detour crowd, so agents stand still and destinations are refused.
 */
#include "engine/nav/nav_crowd.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/slot_pool.h"
#include "engine/nav/nav_detour.h"

namespace engine {

using nav_detail::ptr;
using nav_detail::vec;

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Detour's own end-of-path slowdown approaches the end only asymptotically, so arrival needs a floor.
constexpr float kArriveEpsilon = 0.1f;
// An arrived agent pushed this much past its stopping distance walks back.
constexpr float kRestartSlack = 0.5f;
// Keeps a braking agent creeping forward so it actually crosses its stopping distance.
constexpr float kMinApproachSpeed = 0.3f;
// Below this speed the facing holds still instead of following velocity noise.
constexpr float kMinTurnSpeed = 0.05f;

// Wraps an angle into the 0 to 360 range. fmod keeps the sign of its input, hence the extra turn
// for negatives: -90 becomes 270, and 725 becomes 5.
float wrap_degrees(float a) {
  a = std::fmod(a, 360.0f);
  return a < 0.0f ? a + 360.0f : a;
}

}  // namespace

// Holds the state behind the public class. The flags in Agent encode the path: with a destination
// set, invalid means it failed, path_ready means it is planned, and neither means it is still
// pending.
struct NavCrowd::Impl {
  struct Agent {
    int idx = -1;  // slot in the Detour crowd; -1 on an empty mesh
    NavAgentParams params;
    glm::vec3 position{0.0f};  // used only without a Detour crowd
    float yaw = 0.0f;
    std::optional<glm::vec3> destination;
    bool stopped = false;
    bool arrived = false;
    bool path_ready = false;  // planned at least once since the last request
    bool invalid = false;     // the last request could not be served
    NavPathStatus status = NavPathStatus::none;
    float remaining = kInfinity;
    bool remaining_exact = false;  // else a lower bound, refined on request
  };

  std::shared_ptr<const NavMesh> mesh;
  Log& log;
  NavCrowdSettings settings;
  nav_detail::CrowdPtr crowd;  // null on an empty mesh
  SlotPool<Agent> agents;
  mutable Agent removed;  // what a call through a stale id reads and writes, reset on every such call
  // Reused between distance queries to avoid an allocation each time. It is written from const
  // methods, so two of those queries must not run at once on the same crowd.
  mutable std::vector<float> corner_scratch;

  Impl(std::shared_ptr<const NavMesh> m, Log& l, NavCrowdSettings s)
      : mesh(std::move(m)), log(l), settings(s) {}

  // Resolves an id without a failure path for callers. A stale id yields a freshly reset
  // placeholder whose idx is -1, so writes to it vanish at the next stale call and the Detour
  // branches are skipped.
  Agent& get(NavAgentId id) {
    if (Agent* a = agents.find(id.slot, id.generation)) return *a;
    removed = Agent{};
    return removed;
  }
  const Agent& get(NavAgentId id) const { return const_cast<Impl*>(this)->get(id); }

  // Converts stored parameters on each use, so the stored values stay as the caller gave them and
  // the clamping happens here. The ranges scale with size: a radius of 0.5 looks 6 metres around
  // for neighbours and 15 metres ahead for path shortcuts.
  dtCrowdAgentParams detour_params(const NavAgentParams& p) const {
    dtCrowdAgentParams d{};
    d.radius = std::clamp(p.radius, 0.01f, settings.max_agent_radius);
    d.height = std::max(p.height, 0.01f);
    d.maxAcceleration = std::max(p.acceleration, 0.0f);
    d.maxSpeed = std::max(p.speed, 0.0f);
    d.collisionQueryRange = d.radius * 12.0f;
    d.pathOptimizationRange = d.radius * 30.0f;
    d.separationWeight = 2.0f;
    d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // Index 0 selects the avoidance settings the constructor installs, and filter 0 below is the
    // one request() and warp() snap with.
    d.obstacleAvoidanceType = 0;
    d.queryFilterType = 0;
    return d;
  }

  // An agent added where no polygon was near keeps its slot but is not in the walking state. A
  // non-negative idx implies that the crowd exists, so checking it first guards the pointer.
  bool on_mesh(const Agent& a) const {
    return a.idx >= 0 && crowd->getAgent(a.idx)->state == DT_CROWDAGENT_STATE_WALKING;
  }

  // Snaps a destination and hands it to Detour; false when there is nothing to walk to.
  bool request(Agent& a) {
    // Failure is written first, so each early return below leaves a consistent invalid agent.
    // Success undoes just the invalid flag and status, which leaves path_ready false and the
    // request pending.
    a.path_ready = false;
    a.arrived = false;
    a.remaining = kInfinity;
    a.remaining_exact = false;
    a.invalid = true;
    a.status = NavPathStatus::invalid;
    if (!a.destination || !on_mesh(a)) return false;
    const dtNavMeshQuery* q = crowd->getNavMeshQuery();
    dtPolyRef ref = 0;
    glm::vec3 snapped;
    q->findNearestPoly(ptr(*a.destination), ptr(nav_detail::kSnapHalfExtents), crowd->getFilter(0), &ref,
                       ptr(snapped));
    if (!ref || !crowd->requestMoveTarget(a.idx, ref, ptr(snapped))) return false;
    a.invalid = false;
    a.status = NavPathStatus::none;
    return true;
  }

  // Measures the whole corridor by pulling it straight into corners and adding up the legs.
  // Returns infinity without a corridor, and the straight-line distance if Detour cannot produce
  // corners.
  float exact_remaining(const dtCrowdAgent& ag) const {
    const dtPathCorridor& c = ag.corridor;
    const int npath = c.getPathCount();
    if (npath == 0) return kInfinity;
    // Room for the start, the end and a turn at each polygon boundary between them, so the result
    // is not cut short.
    const int max_corners = npath + 2;
    corner_scratch.resize(static_cast<std::size_t>(max_corners) * 3);
    int n = 0;
    if (dtStatusFailed(crowd->getNavMeshQuery()->findStraightPath(c.getPos(), c.getTarget(), c.getPath(),
                                                                  npath, corner_scratch.data(), nullptr,
                                                                  nullptr, &n, max_corners)))
      return glm::distance(vec(ag.npos), vec(c.getTarget()));
    float d = 0.0f;
    glm::vec3 prev = vec(ag.npos);
    for (int i = 0; i < n; ++i) {
      const glm::vec3 p = vec(&corner_scratch[static_cast<std::size_t>(i) * 3]);
      d += glm::distance(prev, p);
      prev = p;
    }
    return d;
  }

  // Uses the corners Detour found this frame; only when the end lies beyond them and might still be
  // close enough to matter is the whole corridor walked.
  void refresh_remaining(Agent& a, const dtCrowdAgent& ag) {
    // Without corners there are no legs to add, so the straight line to the corridor's target
    // stands in as the distance.
    if (ag.ncorners == 0) {
      a.remaining = glm::distance(vec(ag.npos), vec(ag.corridor.getTarget()));
      a.remaining_exact = true;
      return;
    }
    float d = 0.0f;
    glm::vec3 prev = vec(ag.npos);
    for (int i = 0; i < ag.ncorners; ++i) {
      const glm::vec3 p = vec(&ag.cornerVerts[i * 3]);
      d += glm::distance(prev, p);
      prev = p;
    }
    // Detour keeps just the next few corners, so without the end flag d covers the first part of
    // the path and is a lower bound.
    const bool end_seen = (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    const float accel = std::max(a.params.acceleration, 0.01f);
    // Distance needed to stop from full speed, v² / 2a. With speed 3.5 and acceleration 8 that is
    // 12.25 / 16, about 0.77 metres, so with a stopping distance of 0 the full walk is skipped
    // once d exceeds about 1.77. The floor on acceleration avoids a division by zero.
    const float braking = a.params.speed * a.params.speed / (2.0f * accel);
    if (end_seen || d > a.params.stopping_distance + braking + 1.0f) {
      a.remaining = d;
      a.remaining_exact = end_seen;
    } else {
      a.remaining = exact_remaining(ag);
      a.remaining_exact = true;
    }
  }

  // The speed limit Detour steers with this frame: zero while stopped or arrived, and with
  // auto-braking low enough to come to rest at the stopping distance.
  float steering_speed(const Agent& a) const {
    if (a.stopped || a.arrived) return 0.0f;
    float v = std::max(a.params.speed, 0.0f);
    // Caps speed at what can still be shed in the distance left, √(2·a·left). With acceleration 8
    // and 0.25 metres left, that is 2 plus the 0.3 creep, so 2.3. At 1 metre left the cap is 4.3
    // and a speed of 3.5 is unaffected.
    if (a.params.auto_braking && a.path_ready && std::isfinite(a.remaining)) {
      const float left = std::max(a.remaining - a.params.stopping_distance, 0.0f);
      v = std::min(v, std::sqrt(2.0f * std::max(a.params.acceleration, 0.0f) * left) + kMinApproachSpeed);
    }
    return v;
  }

  // Clears current, desired and avoidance-adjusted velocity together. A zero speed limit alone
  // would let the agent brake under its acceleration and slide on: from 3.5 at 8 that takes about
  // 0.44 seconds and 0.77 metres.
  void halt(int idx) {
    dtCrowdAgent* ag = crowd->getEditableAgent(idx);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
  }
};

NavCrowd::NavCrowd(std::shared_ptr<const NavMesh> mesh, Log& log, NavCrowdSettings settings)
    : impl_(std::make_unique<Impl>(std::move(mesh), log, settings)) {
  if (!SKY_ASSERT(impl_->mesh, "a crowd needs a mesh")) return;
  SKY_ASSERT(settings.max_agents > 0 && settings.max_agent_radius > 0.0f, "a crowd needs room for agents");
  // Leaving crowd null here is a supported state: agents can still be added and keep the position
  // they were given.
  if (impl_->mesh->empty()) return;
  nav_detail::CrowdPtr crowd(dtAllocCrowd());
  if (!crowd ||
      !crowd->init(settings.max_agents, settings.max_agent_radius, impl_->mesh->impl().mesh.get())) {
    log.error("nav crowd could not be created; agents will not move");
    return;
  }
  // Medium-quality adaptive sampling: smooth enough for soldiers, cheap enough for a few dozen.
  dtObstacleAvoidanceParams avoid{};
  avoid.velBias = 0.5f;
  avoid.weightDesVel = 2.0f;
  avoid.weightCurVel = 0.75f;
  avoid.weightSide = 0.75f;
  avoid.weightToi = 2.5f;
  avoid.horizTime = 2.5f;
  avoid.gridSize = 33;
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 2;
  crowd->setObstacleAvoidanceParams(0, &avoid);
  impl_->crowd = std::move(crowd);
}

NavCrowd::~NavCrowd() = default;

NavAgentId NavCrowd::add_agent(const glm::vec3& position, const NavAgentParams& params) {
  Impl& m = *impl_;
  if (int(m.agents.size()) >= m.settings.max_agents) {
    m.log.error("nav crowd is full (" + std::to_string(m.settings.max_agents) + " agents); agent not added");
    return {};
  }
  int idx = -1;
  if (m.crowd) {
    // Detour is asked before a pool slot is taken, so a refusal leaves nothing to undo.
    const dtCrowdAgentParams dp = m.detour_params(params);
    idx = m.crowd->addAgent(ptr(position), &dp);
    if (idx < 0) {
      m.log.error("nav crowd refused an agent");
      return {};
    }
  }
  const std::uint32_t slot = m.agents.insert();
  Impl::Agent& a = m.agents[slot];
  a.idx = idx;
  a.params = params;
  a.position = position;
  a.yaw = wrap_degrees(params.yaw);
  return {slot, m.agents.generation(slot)};
}

void NavCrowd::remove_agent(NavAgentId id) {
  Impl& m = *impl_;
  Impl::Agent* a = m.agents.find(id.slot, id.generation);
  if (!a) return;
  // The Detour slot must be released before the erase, as the pool entry holds the sole record of
  // its index.
  if (a->idx >= 0) m.crowd->removeAgent(a->idx);
  m.agents.erase(id.slot);
}

bool NavCrowd::contains(NavAgentId id) const {
  return impl_->agents.contains(id.slot, id.generation);
}

int NavCrowd::agent_count() const {
  return int(impl_->agents.size());
}

bool NavCrowd::set_destination(NavAgentId id, const glm::vec3& destination) {
  Impl::Agent& a = impl_->get(id);
  a.destination = destination;
  a.stopped = false;
  return impl_->request(a);
}

std::optional<glm::vec3> NavCrowd::destination(NavAgentId id) const {
  return impl_->get(id).destination;
}

void NavCrowd::reset_path(NavAgentId id) {
  Impl::Agent& a = impl_->get(id);
  a.destination.reset();
  // Leaves stopped as it was, so an agent halted by stop() still needs resume() or a new
  // destination before it walks.
  a.path_ready = a.arrived = a.invalid = false;
  a.status = NavPathStatus::none;
  a.remaining = kInfinity;
  a.remaining_exact = false;
  if (a.idx >= 0) impl_->crowd->resetMoveTarget(a.idx);
}

void NavCrowd::stop(NavAgentId id) {
  impl_->get(id).stopped = true;
}
void NavCrowd::resume(NavAgentId id) {
  impl_->get(id).stopped = false;
}
bool NavCrowd::is_stopped(NavAgentId id) const {
  return impl_->get(id).stopped;
}

bool NavCrowd::has_path(NavAgentId id) const {
  const Impl::Agent& a = impl_->get(id);
  return a.destination && a.path_ready && !a.invalid;
}

bool NavCrowd::path_pending(NavAgentId id) const {
  const Impl::Agent& a = impl_->get(id);
  return a.destination && !a.path_ready && !a.invalid;
}

NavPathStatus NavCrowd::path_status(NavAgentId id) const {
  const Impl::Agent& a = impl_->get(id);
  return a.destination ? a.status : NavPathStatus::none;
}

float NavCrowd::remaining_distance(NavAgentId id) const {
  const Impl::Agent& a = impl_->get(id);
  if (!has_path(id)) return kInfinity;
  if (a.remaining_exact || a.idx < 0) return a.remaining;
  // The stored value is a lower bound here, so the full corridor is measured for this call. The
  // result is not stored.
  return impl_->exact_remaining(*impl_->crowd->getAgent(a.idx));
}

bool NavCrowd::warp(NavAgentId id, const glm::vec3& position) {
  Impl& m = *impl_;
  Impl::Agent& a = m.get(id);
  // The contains() check keeps a stale id away from the Detour calls below, since its placeholder
  // has no slot to remove.
  if (!m.crowd || !contains(id)) return false;
  dtPolyRef ref = 0;
  glm::vec3 nearest;
  // Snapping comes before the agent is touched, so a miss returns with its old place and path
  // intact. The box is the crowd's own placement box.
  m.crowd->getNavMeshQuery()->findNearestPoly(ptr(position), m.crowd->getQueryHalfExtents(),
                                              m.crowd->getFilter(0), &ref, ptr(nearest));
  if (!ref) return false;
  // Re-adding resets Detour's corridor, boundary and velocity in one go.
  m.crowd->removeAgent(a.idx);
  const dtCrowdAgentParams dp = m.detour_params(a.params);
  a.idx = m.crowd->addAgent(ptr(nearest), &dp);
  SKY_ASSERT(a.idx >= 0, "the crowd slot just freed is available");
  // The new Detour agent has no target, so the destination must be requested again. That also
  // clears arrived, which the other branch does by hand.
  if (a.destination)
    m.request(a);
  else
    a.arrived = false;
  return true;
}

void NavCrowd::set_speed(NavAgentId id, float speed) {
  // Takes effect at the next update(), which rebuilds the Detour parameters of each agent.
  impl_->get(id).params.speed = std::max(speed, 0.0f);
}
float NavCrowd::speed(NavAgentId id) const {
  return impl_->get(id).params.speed;
}

void NavCrowd::set_stopping_distance(NavAgentId id, float distance) {
  impl_->get(id).params.stopping_distance = std::max(distance, 0.0f);
}

glm::vec3 NavCrowd::position(NavAgentId id) const {
  const Impl::Agent& a = impl_->get(id);
  return a.idx >= 0 ? vec(impl_->crowd->getAgent(a.idx)->npos) : a.position;
}

glm::vec3 NavCrowd::velocity(NavAgentId id) const {
  const Impl::Agent& a = impl_->get(id);
  return a.idx >= 0 ? vec(impl_->crowd->getAgent(a.idx)->vel) : glm::vec3(0.0f);
}

float NavCrowd::yaw(NavAgentId id) const {
  return impl_->get(id).yaw;
}

void NavCrowd::set_yaw(NavAgentId id, float degrees) {
  impl_->get(id).yaw = wrap_degrees(degrees);
}

glm::quat NavCrowd::rotation(NavAgentId id) const {
  return glm::angleAxis(glm::radians(impl_->get(id).yaw), glm::vec3(0, 1, 0));
}

std::uint64_t NavCrowd::user(NavAgentId id) const {
  return impl_->get(id).params.user;
}

void NavCrowd::update(float dt) {
  Impl& m = *impl_;
  // Written as a negated comparison so that a NaN time step is rejected along with zero and
  // negative ones.
  if (!m.crowd || !(dt > 0.0f)) return;

  m.agents.for_each([&](std::uint32_t, Impl::Agent& a) {
    dtCrowdAgentParams dp = m.detour_params(a.params);
    // Replaces the plain speed with the braking limit, based on the distance measured in the
    // previous update. This must precede the crowd step to count for this frame.
    dp.maxSpeed = m.steering_speed(a);
    m.crowd->updateAgentParameters(a.idx, &dp);
  });

  m.crowd->update(dt, nullptr);

  m.agents.for_each([&](std::uint32_t, Impl::Agent& a) {
    const dtCrowdAgent& ag = *m.crowd->getAgent(a.idx);

    if (a.destination && !a.invalid) {
      // Detour drops a target it cannot keep, for example when the agent has lost its polygon. The
      // destination itself is kept, but the agent stays invalid until set_destination() or warp()
      // requests it again.
      if (ag.state == DT_CROWDAGENT_STATE_INVALID || ag.targetState == DT_CROWDAGENT_TARGET_FAILED ||
          ag.targetState == DT_CROWDAGENT_TARGET_NONE) {
        a.invalid = true;
        a.path_ready = false;
        a.status = NavPathStatus::invalid;
        a.remaining = kInfinity;
      } else if (ag.targetState == DT_CROWDAGENT_TARGET_VALID) {
        a.path_ready = true;
        // When the goal cannot be reached, the corridor ends on another polygon than the one
        // requested.
        a.status =
            ag.corridor.getLastPoly() == ag.targetRef ? NavPathStatus::complete : NavPathStatus::partial;
      }
      if (a.path_ready) {
        m.refresh_remaining(a, ag);
        const float arrive_at = std::max(a.params.stopping_distance, kArriveEpsilon);
        // Arrival needs an exact distance, since a lower bound cannot prove the agent is close.
        // The restart test accepts a lower bound, because if that is too far the true distance is
        // as well. With a stopping distance of 2, the agent halts at 2 and restarts beyond 2.5,
        // and the gap prevents flicker.
        if (!a.arrived && a.remaining_exact && a.remaining <= arrive_at) {
          a.arrived = true;
          m.halt(a.idx);
        } else if (a.arrived && a.remaining > arrive_at + kRestartSlack) {
          a.arrived = false;
        }
      }
    }

    // Read after halt(), and ag refers to the same Detour agent, so an agent that has just arrived
    // shows zero velocity and keeps its facing.
    const glm::vec3 v = vec(ag.vel);
    if (v.x * v.x + v.z * v.z > kMinTurnSpeed * kMinTurnSpeed) {
      // The argument order x, z makes 0 face +Z and 90 face +X, matching rotation().
      const float want = glm::degrees(std::atan2(v.x, v.z));
      // Picks the shorter way round. From yaw 350 towards 10, the raw difference of -340 becomes
      // +20. At 120 degrees per second and a step of 0.1 seconds the turn is limited to 12, giving
      // 362, which wraps to 2.
      float delta = std::remainder(want - a.yaw, 360.0f);
      const float step = std::max(a.params.angular_speed, 0.0f) * dt;
      delta = std::clamp(delta, -step, step);
      a.yaw = wrap_degrees(a.yaw + delta);
    }
  });
}

}  // namespace engine
