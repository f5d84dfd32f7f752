#pragma once
// Navigation components:
//
// NavMeshSurface {use_meshes, agent_radius, agent_height, agent_max_climb, agent_max_slope, cell_size}
//   On an environment root: at awake it bakes the static geometry under its object
//   (scene_geometry.h) through the NavSystem's content-hash cache, so the same environment loaded
//   again does not bake, and it owns the crowd its agents walk in. bake() rebakes after edits.
// NavMeshAgent {speed, acceleration, angular_speed, stopping_distance, radius, height, auto_braking,
//   update_rotation}
//   Joins the crowd of the surface under it when enabled (retried each frame until one is there) and
//   leaves it when disabled. The NavSystem moves the object's transform after update. speed and
//   stopping_distance may be changed at any time; the other settings apply when the agent joins.
//   Calls made before the agent has joined (set_destination, stop, warp) take effect when it joins.
//
// Both need a NavSystem; without one (tests that install no systems) they do nothing.
#include <limits>
#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/type_registry.h"
#include "engine/nav/nav_cache.h"
#include "engine/nav/nav_crowd.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

class NavSystem;

class NavMeshSurface : public Component {
 public:
  bool use_meshes = true;  // MeshFilter meshes of collider-less objects count as ground too
  float agent_radius = 0.5f;
  float agent_height = 2.0f;
  float agent_max_climb = 0.4f;
  float agent_max_slope = 45.0f;
  float cell_size = 0.3f;

  static void describe(TypeInfo<NavMeshSurface>& t);

  void awake();
  void on_enable();
  void on_disable();

  // Gathers the geometry again and loads or bakes it; agents rejoin the new crowd.
  void bake();
  // Null before the first bake.
  const NavMesh* nav_mesh() const { return live_.mesh.get(); }
  NavCrowd* crowd() const { return live_.crowd.get(); }
  // Where the last mesh came from (baked now, or a cache hit).
  NavMeshSource source() const { return live_.source; }

 private:
  struct Live {
    std::shared_ptr<NavMesh> mesh;
    std::unique_ptr<NavCrowd> crowd;
    NavMeshSource source = NavMeshSource::baked;
    Live() = default;
    Live(const Live&) {}
    Live& operator=(const Live&) { return *this; }
  };
  Live live_;
};

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;
  float acceleration = 8.0f;
  float angular_speed = 120.0f;
  float stopping_distance = 0.0f;
  float radius = 0.5f;
  float height = 2.0f;
  bool auto_braking = true;
  bool update_rotation = true;  // face the motion; off leaves the rotation to game code

  static void describe(TypeInfo<NavMeshAgent>& t);

  void on_enable();
  void on_disable();

  // False when the destination is not on the mesh (the agent keeps still).
  bool set_destination(vec3 destination);
  std::optional<vec3> destination() const;
  // Brakes to a halt keeping destination and path; resume() walks on. A new destination resumes too.
  void stop();
  void resume();
  bool is_stopped() const;
  void set_stopped(bool stopped) { stopped ? stop() : resume(); }
  // Drops destination and path.
  void reset_path();
  // Jumps to the closest mesh point; false (and no move) when there is none.
  bool warp(vec3 position);

  bool has_path() const;
  bool path_pending() const;
  NavPathStatus path_status() const;
  // Along the path; infinity while the path is pending or unknown, 0 without a destination.
  float remaining_distance() const;
  vec3 velocity() const;
  void set_speed(float s) { speed = s; }
  bool is_on_nav_mesh() const { return live_.crowd != nullptr; }

  // NavSystem side.
  bool join(NavMeshSurface& surface);  // false when the agent's position is not on that mesh
  void leave();
  void push_settings();
  void pull_pose();
  const NavMeshSurface* surface() const { return live_.surface; }

 private:
  struct Live {
    NavCrowd* crowd = nullptr;  // owned by `surface`, which detaches its agents before it goes
    NavMeshSurface* surface = nullptr;
    NavAgentId id;
    std::optional<vec3> pending_destination;
    bool stopped = false;
    float pushed_speed = -1;
    float pushed_stopping = -1;
    Live() = default;
    Live(const Live&) {}
    Live& operator=(const Live&) { return *this; }
  };
  Live live_;
};

}  // namespace engine
