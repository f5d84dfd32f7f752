#pragma once
// Agents steered over one navigation mesh, avoiding each other and the mesh's edges. Paths are planned
// asynchronously: after set_destination the path is "pending" until a following update() finds it
// (usually the first; long searches spread over a few frames).
//
// Arrival: once the distance left along the path is within the agent's stopping distance, the agent
// halts on the spot (velocity zero) and keeps its destination and path; it moves again if pushed more
// than a little beyond that distance. With auto-braking it slows down beforehand so it does not
// overshoot; without, it arrives at full speed.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

struct NavAgentId {
  std::uint32_t slot = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t generation = 0;
  bool valid() const { return slot != std::numeric_limits<std::uint32_t>::max(); }
  friend bool operator==(const NavAgentId&, const NavAgentId&) = default;
};

struct NavAgentParams {
  float radius = 0.5f;
  float height = 2.0f;
  float speed = 3.5f;            // metres per second
  float acceleration = 8.0f;     // metres per second squared
  float angular_speed = 120.0f;  // degrees per second the facing turns towards the motion
  float stopping_distance = 0.0f;
  bool auto_braking = true;
  float yaw = 0.0f;        // initial facing, degrees about +Y (0 faces +Z, 90 faces +X)
  std::uint64_t user = 0;  // the owner's handle, handed back untouched
};

struct NavCrowdSettings {
  int max_agents = 256;
  float max_agent_radius = 2.0f;  // larger agents are clamped to this for neighbour queries
};

class NavCrowd {
 public:
  NavCrowd(std::shared_ptr<const NavMesh> mesh, Log& log, NavCrowdSettings settings = {});
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  // Places an agent at the closest mesh point near position (it stays put, with every path request
  // invalid, if there is none). A full crowd logs one line and returns an invalid id.
  NavAgentId add_agent(const glm::vec3& position, const NavAgentParams& params);
  // Every call through the id of a removed agent is a silent no-op that reads as a removed agent: no
  // destination, no path, zero position and speed.
  void remove_agent(NavAgentId id);
  bool contains(NavAgentId id) const;
  int agent_count() const;

  // Returns false, with status invalid, when the destination or the agent is not on the mesh. Clears
  // a stop, like assigning a new destination does.
  bool set_destination(NavAgentId id, const glm::vec3& destination);
  std::optional<glm::vec3> destination(NavAgentId id) const;
  // Drops the destination and path; the agent brakes to a halt.
  void reset_path(NavAgentId id);
  // A stopped agent brakes to a halt but keeps its destination and path; resume() walks on.
  void stop(NavAgentId id);
  void resume(NavAgentId id);
  bool is_stopped(NavAgentId id) const;

  bool has_path(NavAgentId id) const;      // a path to the current destination is known
  bool path_pending(NavAgentId id) const;  // requested, not yet planned
  // none without a destination or while pending; partial when only a point near it can be reached.
  NavPathStatus path_status(NavAgentId id) const;
  // Along the path to its end; infinity while pending or without a path.
  float remaining_distance(NavAgentId id) const;

  // Moves the agent to the closest mesh point near position with zero velocity; a destination, if
  // any, is planned again from there. Returns false and leaves the agent alone when off the mesh.
  bool warp(NavAgentId id, const glm::vec3& position);
  void set_speed(NavAgentId id, float speed);
  float speed(NavAgentId id) const;
  void set_stopping_distance(NavAgentId id, float distance);

  glm::vec3 position(NavAgentId id) const;
  glm::vec3 velocity(NavAgentId id) const;
  float yaw(NavAgentId id) const;           // degrees about +Y
  glm::quat rotation(NavAgentId id) const;  // the yaw as a rotation
  // Turns the agent to face `degrees`; the crowd turns it again only while it moves.
  void set_yaw(NavAgentId id, float degrees);
  std::uint64_t user(NavAgentId id) const;

  void update(float dt);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
