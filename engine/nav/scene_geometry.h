#pragma once
// The static triangles of an environment, gathered for baking. Colliders are read by type name and
// field (BoxCollider center/size, SphereCollider center/radius, CapsuleCollider center/radius/height/
// direction, MeshCollider mesh or the object's MeshFilter), so navigation needs no physics library.
//
// Counted: enabled, non-trigger colliders on active objects under root (root included), and, with
// use_meshes, the MeshFilter mesh of active objects that carry no collider. Skipped: everything at or
// below an object with an enabled, non-kinematic Rigidbody (it moves), and objects that carry a
// NavMeshAgent (agents are not ground).
#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

class GameObject;

NavGeometry collect_static_geometry(const GameObject& root, bool use_meshes, const Log& log);

}  // namespace engine
