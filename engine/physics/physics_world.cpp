/*
 * Runs a 3D rigid-body simulation on Bullet and answers ray and sphere queries about it. A body
 * owns one compound shape holding its enabled solid colliders, while an enabled trigger collider
 * becomes a collision object of its own that is carried along with the body. The public methods
 * turn ids into slot records and pass Bullet the change, then refresh the cached bounds, pairs or
 * mass that depend on it. A step moves the bodies, gathers Bullet's contact points into one state
 * per collider pair and compares them with the previous step's to produce enter, stay and exit
 * events.
 */
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "engine/core/assert.h"
#include "engine/core/slot_pool.h"

namespace engine {
namespace {

btVector3 to_bt(glm::vec3 v) {
  return {v.x, v.y, v.z};
}
glm::vec3 to_glm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
// Bullet's quaternion constructor takes x, y, z, w while glm's takes w first, so the two
// conversions list the parts in different orders.
btQuaternion to_bt(glm::quat q) {
  return {q.x, q.y, q.z, q.w};
}
glm::quat to_glm(const btQuaternion& q) {
  return glm::quat(q.w(), q.x(), q.y(), q.z());
}
// The rotation is normalised because a Bullet transform must be rigid; a quaternion that has
// drifted in length would otherwise scale the shape.
btTransform to_bt(glm::vec3 p, glm::quat q) {
  return btTransform(to_bt(glm::normalize(q)), to_bt(p));
}

// An infinite query distance is cut to this, since Bullet needs a finite end point for a ray.
constexpr float max_query_distance = 1e6f;
// Stored in a Bullet object's second user index to say what the first one means: a body slot for
// kind_body, a collider slot for kind_trigger.
constexpr int kind_body = 0;
constexpr int kind_trigger = 1;
// Contact points Bullet keeps slightly apart still count as touching for solid pairs; triggers need
// real overlap.
constexpr float collision_touch = 0.01f;
constexpr float trigger_touch = 0.0f;

// Drag is "v' = -drag * v"; Bullet damps by (1 - d)^dt. Matched at the frame loop's 0.02 s step.
float damping_for(float drag) {
  // Zero, negative and NaN drag all end here as no damping.
  if (!(drag > 0.0f)) return 0.0f;
  // Chosen so that (1 - d)^0.02 equals 1 / (1 + 0.02 * drag). For drag 1, 1.02^-50 is about 0.37,
  // so d is about 0.63 and one 0.02 s step scales the velocity by 1 / 1.02, about 0.98.
  return std::clamp(1.0f - std::pow(1.0f + 0.02f * drag, -50.0f), 0.0f, 1.0f);
}

// A right-handed basis whose `axis_index` column is `axis`.
btMatrix3x3 basis_along(glm::vec3 axis, int axis_index) {
  // An axis too short to normalise falls back to world up.
  btVector3 a = to_bt(glm::length(axis) > 1e-6f ? glm::normalize(axis) : glm::vec3(0, 1, 0));
  btVector3 p, q;
  btPlaneSpace1(a, p, q);
  btVector3 cols[3];
  // btPlaneSpace1 gives p and q so that a, p, q is right-handed, and placing them cyclically keeps
  // that. With axis_index 2 the columns become p, q, a.
  cols[axis_index] = a;
  cols[(axis_index + 1) % 3] = p;
  cols[(axis_index + 2) % 3] = q;
  // The constructor takes its values row by row, so the columns are written out transposed.
  return btMatrix3x3(cols[0].x(), cols[1].x(), cols[2].x(), cols[0].y(), cols[1].y(), cols[2].y(),
                     cols[0].z(), cols[1].z(), cols[2].z());
}

// Triangle data in the layout Bullet reads. `array` keeps raw pointers into the two vectors, so
// they must not be resized once it is built and must outlive the shape that uses it.
struct BulletMesh {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
};

// One collider in one of three states: enabled and solid (a child of the body's compound), enabled
// trigger (its `trigger` object is in the world), or disabled (neither). `rebuild_compound` and
// `update_trigger` move it between them.
struct ColliderRec {
  uint32_t body = 0;
  ShapeKind kind = ShapeKind::box;
  glm::vec3 offset{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool is_trigger = false;
  bool enabled = true;
  int layer = 0;
  uint64_t user = 0;
  int child = -1;  // index in the body's compound while solid and enabled
  // Kept apart from `trigger` being set, because a trigger that is disabled or turned solid leaves
  // the world but keeps its object for reuse.
  bool trigger_in_world = false;
  // Declaration order is destruction order in reverse: the trigger object goes before its shape,
  // the shape before the mesh it reads.
  std::unique_ptr<BulletMesh> mesh;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> trigger;
};

// A body and the slots tied to it. The index lists hold bare slot numbers without generations, so
// whatever removes a collider, joint or body must also take its number out of these lists.
struct BodyRec {
  BodyType type = BodyType::fixed;
  float mass = 1.0f;
  float linear_drag = 0.0f;
  float angular_drag = 0.0f;
  bool use_gravity = true;
  bool freeze_rotation = false;
  uint64_t user = 0;
  // The layer bits of the enabled solid colliders put together. With none it is 0, which makes the
  // body itself collide with nothing and drop out of queries.
  uint32_t solid_layers = 0;
  bool has_mesh = false;
  // Dynamic bodies' velocities before the last step: contacts report how hard things met, which
  // the solver has already taken out by the end of the step.
  btVector3 pre_linear{0, 0, 0};
  btVector3 pre_angular{0, 0, 0};
  std::vector<uint32_t> colliders;
  // Runs parallel to the compound's children: entry k is the collider slot behind child k.
  std::vector<uint32_t> child_to_collider;
  std::vector<uint32_t> joints;
  // Kept in both bodies of a pair, so that removing either one can find the other.
  std::vector<uint32_t> no_collide;
  std::unique_ptr<btCompoundShape> compound;
  // Declared after the compound so that it is destroyed first, while the shape it points to still
  // exists.
  std::unique_ptr<btRigidBody> rb;
  bool touched = false;      // listed by set_collider_local_poses
  bool shape_moved = false;  // a compound part moved there
};

struct JointRec {
  uint32_t a = 0;
  uint32_t b = 0;
  std::unique_ptr<btTypedConstraint> constraint;
};

// One contact point between two colliders, with `a` the smaller id. `depth` is Bullet's signed
// distance, so overlap is negative and the deepest point has the smallest value.
struct PairState {
  ColliderId a;
  ColliderId b;
  ContactKind kind = ContactKind::collision;
  float depth = 0.0f;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  glm::vec3 relative_velocity{0.0f};
};

bool pair_less(const PairState& x, const PairState& y) {
  return std::tie(x.a, x.b, x.depth) < std::tie(y.a, y.b, y.depth);
}

}  // namespace

// Holds the Bullet world and the records behind the ids. The records are declared after `world`
// and so are destroyed before it, which is why the destructor first takes their objects out of the
// world.
struct PhysicsWorld::Impl {
  // Bullet asks this when the bounds of two objects meet; it takes the place of Bullet's own group
  // and mask test. The answer is cached with the pair, hence `refresh` after a change to types or
  // layers.
  struct Filter : btOverlapFilterCallback {
    const Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return impl->pair_allowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
  };

  const Log& log;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  Filter filter;
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  // The length of the latest step, which `add_torque` needs to turn an angular acceleration into a
  // velocity change. Before the first step it is the usual 0.02 s.
  float last_dt = 0.02f;
  // Bit j of matrix[i] says whether layers i and j collide. Both halves are kept equal, so a
  // lookup may use either order.
  std::array<uint32_t, layer_count> matrix;

  // Removing one resets its slot before its Bullet objects are torn down, in reverse declaration order.
  SlotPool<BodyRec> bodies;
  SlotPool<ColliderRec> colliders;
  SlotPool<JointRec> joints;

  // Touching pairs of the previous step and of this one, both sorted by collider ids with one
  // entry per pair, as the merge in `diff_contacts` requires.
  std::vector<PairState> pairs;
  std::vector<PairState> current;
  std::vector<ContactEvent> events;
  std::vector<uint32_t> touched_bodies;  // scratch of set_collider_local_poses

  // Shared by the overlap queries, each of which overwrites the radius and position, so two of
  // them must not run at the same time. The object is not added to the world.
  btSphereShape query_sphere{1.0f};
  btCollisionObject query_object;

  explicit Impl(const Log& l) : log(l) {
    matrix.fill(all_layers);
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(to_bt(gravity));
    // Bounds of sleeping and fixed bodies only change through the calls that move or reshape them,
    // which update them at once; the step refreshes the bounds of what moves.
    world.setForceUpdateAllAabbs(false);
    query_object.setCollisionShape(&query_sphere);
  }

  ~Impl() {
    // Constraints go first, because removing one also unhooks it from its two rigid bodies, which
    // must still exist.
    joints.for_each([&](uint32_t, JointRec& j) { world.removeConstraint(j.constraint.get()); });
    colliders.for_each([&](uint32_t, ColliderRec& c) {
      if (c.trigger_in_world) world.removeCollisionObject(c.trigger.get());
    });
    bodies.for_each([&](uint32_t, BodyRec& b) { world.removeRigidBody(b.rb.get()); });
  }

  // --- lookup
  BodyRec* body(BodyId id) { return bodies.find(id.index, id.generation); }
  const BodyRec* body(BodyId id) const { return const_cast<Impl*>(this)->body(id); }
  ColliderRec* collider(ColliderId id) { return colliders.find(id.index, id.generation); }
  const ColliderRec* collider(ColliderId id) const { return const_cast<Impl*>(this)->collider(id); }
  JointRec* joint(JointId id) { return joints.find(id.index, id.generation); }
  BodyId body_id(uint32_t index) const { return {index, bodies.generation(index)}; }
  ColliderId collider_id(uint32_t index) const { return {index, colliders.generation(index)}; }

  // The body a Bullet object stands for, and its layer bits.
  uint32_t owner_index(const btCollisionObject* o) const {
    // A trigger counts as the body that carries it, so the pair rules can compare bodies.
    return o->getUserIndex2() == kind_trigger ? colliders[o->getUserIndex()].body
                                              : static_cast<uint32_t>(o->getUserIndex());
  }
  uint32_t layer_bits(const btCollisionObject* o) const {
    if (o->getUserIndex2() == kind_trigger) return 1u << colliders[o->getUserIndex()].layer;
    return bodies[o->getUserIndex()].solid_layers;
  }
  // Tests each layer set in `a` against `b`. For a = 0b101 it looks at matrix[0] and matrix[2];
  // one permitted combination is enough to let the objects pair up, and `gather_contacts` then
  // checks the exact layers of the two colliders.
  bool masks_collide(uint32_t a, uint32_t b) const {
    for (int i = 0; a != 0 && i < layer_count; ++i, a >>= 1)
      if ((a & 1u) && (matrix[i] & b)) return true;
    return false;
  }

  // The collider a contact or ray result on `o` belongs to; `part` is the compound child Bullet
  // reported (meshes report triangles instead, which is why a mesh is alone in its body).
  const ColliderRec* resolve(const btCollisionObject* o, int part, uint32_t* index_out = nullptr) const {
    uint32_t index;
    if (o->getUserIndex2() == kind_trigger) {
      index = static_cast<uint32_t>(o->getUserIndex());
    } else {
      const BodyRec& b = bodies[o->getUserIndex()];
      const size_t n = b.child_to_collider.size();
      if (n == 0) return nullptr;
      // With a single child the reported part is ignored, since for a mesh it is a triangle
      // number. With several children, a part that is negative or past the end gives null and the
      // caller skips the contact.
      size_t child = n == 1 ? 0 : static_cast<size_t>(part);
      if (part < 0 && n != 1) return nullptr;
      if (child >= n) return nullptr;
      index = b.child_to_collider[child];
    }
    if (index_out) *index_out = index;
    return &colliders[index];
  }

  bool pair_allowed(const btCollisionObject* o0, const btCollisionObject* o1) const {
    // The query object has no user indices set, so it must be let through before `owner_index`
    // would use them to look up a slot.
    if (o0 == &query_object || o1 == &query_object) return true;
    const uint32_t i0 = owner_index(o0), i1 = owner_index(o1);
    // A body does not pair with its own triggers, nor do two triggers on the same body.
    if (i0 == i1) return false;
    const BodyType t0 = bodies[i0].type, t1 = bodies[i1].type;
    const bool trigger = o0->getUserIndex2() == kind_trigger || o1->getUserIndex2() == kind_trigger;
    // Triggers pair unless both bodies are fixed; solid parts need at least one dynamic body. A
    // kinematic door is thus not tested against a fixed wall, yet it does set off a fixed trigger.
    if (trigger ? (t0 == BodyType::fixed && t1 == BodyType::fixed)
                : (t0 != BodyType::dynamic && t1 != BodyType::dynamic))
      return false;
    return masks_collide(layer_bits(o0), layer_bits(o1));
  }

  // Bullet caches pairs once their bounds meet; re-adding an object makes it re-filter them.
  void refresh(btCollisionObject* o) {
    if (auto* rb = btRigidBody::upcast(o)) {
      world.removeRigidBody(rb);
      world.addRigidBody(rb);
    } else {
      world.removeCollisionObject(o);
      world.addCollisionObject(o);
    }
  }

  // --- bodies
  void configure(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.type == BodyType::fixed) flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (b.type == BodyType::kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);
    update_mass(b);
    if (b.type == BodyType::kinematic) {
      // A kinematic body is kept from falling asleep: `set_pose` wakes only dynamic bodies, and
      // Bullet skips a pair when both objects are inactive.
      rb.forceActivationState(DISABLE_DEACTIVATION);
    } else if (b.type == BodyType::dynamic) {
      // The forced call is needed because plain setActivationState does not leave
      // DISABLE_DEACTIVATION, which a body that was kinematic still has.
      rb.forceActivationState(ACTIVE_TAG);
      rb.setDeactivationTime(0);
    }
    rb.setDamping(damping_for(b.linear_drag), damping_for(b.angular_drag));
    rb.setAngularFactor(b.freeze_rotation ? 0.0f : 1.0f);
    apply_gravity(b);
  }

  void update_mass(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    if (b.type == BodyType::dynamic) {
      btVector3 inertia(0, 0, 0);
      // A dynamic body without solid parts keeps zero inertia, which Bullet treats as unable to
      // turn. Otherwise the inertia comes from the compound's bounds, so these must be current
      // before this runs.
      if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(b.mass, inertia);
      rb.setMassProps(b.mass, inertia);
    } else {
      rb.setMassProps(0.0f, btVector3(0, 0, 0));
    }
    rb.updateInertiaTensor();
  }

  void apply_gravity(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    if (b.type == BodyType::dynamic && b.use_gravity) {
      // The flag matters beyond this call: addRigidBody gives a moving body the world's gravity
      // unless it is set, so without it a `refresh` would turn gravity back on for bodies that
      // opted out.
      rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      rb.setGravity(to_bt(gravity));
    } else {
      rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      rb.setGravity(btVector3(0, 0, 0));
    }
  }

  // Empties the compound and fills it again from the body's collider list. Bullet fills the gap of
  // a removed child with the last one, so removing single children would upset the numbering in
  // `child_to_collider`.
  void rebuild_compound(BodyRec& b) {
    btCompoundShape& c = *b.compound;
    while (c.getNumChildShapes() > 0) c.removeChildShapeByIndex(c.getNumChildShapes() - 1);
    b.child_to_collider.clear();
    b.solid_layers = 0;
    for (uint32_t ci : b.colliders) {
      ColliderRec& col = colliders[ci];
      // If the body lists colliders 4 (solid), 7 (trigger) and 9 (solid), then 4 becomes child 0,
      // 9 becomes child 1, 7 stays at -1 and `child_to_collider` ends as {4, 9}.
      col.child = -1;
      if (!col.enabled || col.is_trigger) continue;
      col.child = c.getNumChildShapes();
      c.addChildShape(to_bt(col.offset, col.rotation), col.shape.get());
      b.child_to_collider.push_back(ci);
      b.solid_layers |= 1u << col.layer;
    }
    // Adding a child only widens the bounds and removing one does not shrink them, so they are
    // worked out anew. This comes before `update_mass`, which reads them.
    c.recalculateLocalAabb();
    update_mass(b);
    // The layers and bounds may have changed, so the cached pairs have to be filtered again.
    refresh(b.rb.get());
  }

  btTransform trigger_transform(const BodyRec& b, const ColliderRec& c) const {
    return b.rb->getWorldTransform() * to_bt(c.offset, c.rotation);
  }

  // Makes the trigger object match the collider's flags and its body's type and pose. It may be
  // called for a solid or disabled collider too, and then just makes sure no trigger is left in
  // the world.
  void update_trigger(ColliderRec& c, uint32_t index) {
    BodyRec& b = bodies[c.body];
    const bool want = c.enabled && c.is_trigger;
    if (!want) {
      if (c.trigger_in_world) world.removeCollisionObject(c.trigger.get());
      c.trigger_in_world = false;
      return;
    }
    if (!c.trigger) {
      c.trigger = std::make_unique<btCollisionObject>();
      c.trigger->setCollisionShape(c.shape.get());
      c.trigger->setUserIndex(static_cast<int>(index));
      c.trigger->setUserIndex2(kind_trigger);
    }
    // Contacts are still found but push nothing. On a dynamic body the trigger is marked
    // kinematic, because `sync_triggers` places it and the solver does not.
    int flags = btCollisionObject::CF_NO_CONTACT_RESPONSE |
                (b.type == BodyType::fixed ? btCollisionObject::CF_STATIC_OBJECT
                                           : btCollisionObject::CF_KINEMATIC_OBJECT);
    c.trigger->setCollisionFlags(flags);
    c.trigger->forceActivationState(b.type == BodyType::fixed ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    c.trigger->setWorldTransform(trigger_transform(b, c));
    // Taking it out and adding it again makes Bullet filter its pairs under the new type and
    // recompute its bounds.
    if (c.trigger_in_world) world.removeCollisionObject(c.trigger.get());
    world.addCollisionObject(c.trigger.get());
    c.trigger_in_world = true;
  }

  // Bullet does not know that a trigger belongs to a body, so this must run whenever the body may
  // have moved. The bounds are updated here because the world is set not to refresh them for
  // resting objects.
  void sync_triggers(BodyRec& b) {
    for (uint32_t ci : b.colliders) {
      ColliderRec& c = colliders[ci];
      if (!c.trigger_in_world) continue;
      c.trigger->setWorldTransform(trigger_transform(b, c));
      world.updateSingleAabb(c.trigger.get());
    }
  }

  void set_type(BodyRec& b, BodyType type) {
    if (b.type == type) return;
    b.type = type;
    // Speed left from the dynamic phase is dropped; a kinematic body's velocity comes from how far
    // it is moved.
    if (type == BodyType::kinematic) {
      b.rb->setLinearVelocity(btVector3(0, 0, 0));
      b.rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    // Both poses are made equal so that the first kinematic step does not see an old difference as
    // movement.
    b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
    configure(b);
    refresh(b.rb.get());
    // The trigger's static or kinematic flag follows the body's type, so each one is set up again.
    for (uint32_t ci : b.colliders) update_trigger(colliders[ci], ci);
  }

  // Frees a collider slot. `remove_body` passes false for `rebuild`, since the compound is about
  // to go as well. `index` is a copy, so it stays valid when the list it was read from shrinks.
  void remove_collider_at(uint32_t index, bool rebuild) {
    ColliderRec& c = colliders[index];
    if (c.trigger_in_world) world.removeCollisionObject(c.trigger.get());
    c.trigger_in_world = false;
    BodyRec& b = bodies[c.body];
    // Must come before the rebuild, which would otherwise add the collider back.
    std::erase(b.colliders, index);
    if (c.kind == ShapeKind::mesh) b.has_mesh = false;
    const bool was_child = c.child >= 0;
    if (rebuild && was_child) {
      // The compound still points at this shape until rebuilt.
      rebuild_compound(b);
    }
    colliders.erase(index);
  }

  // Unlinks the joint from both bodies before its slot is freed, so no stale number is left that a
  // later joint in the same slot could be mistaken for.
  void remove_joint_at(uint32_t index) {
    JointRec& j = joints[index];
    world.removeConstraint(j.constraint.get());
    std::erase(bodies[j.a].joints, index);
    std::erase(bodies[j.b].joints, index);
    joints.erase(index);
  }

  // Returns null after a warning when the sizes or indices are unusable. `mesh` is filled just for
  // a mesh shape, and the caller must keep it alive as long as the shape.
  std::unique_ptr<btCollisionShape> make_shape(const ColliderShape& s, std::unique_ptr<BulletMesh>& mesh) {
    switch (s.kind) {
      case ShapeKind::box:
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // sizes.
        if (!(s.half_extents.x > 0 && s.half_extents.y > 0 && s.half_extents.z > 0)) {
          log.warning("physics: box collider needs positive half extents; not added");
          return nullptr;
        }
        return std::make_unique<btBoxShape>(to_bt(s.half_extents));
      case ShapeKind::sphere:
        if (!(s.radius > 0)) {
          log.warning("physics: sphere collider needs a positive radius; not added");
          return nullptr;
        }
        return std::make_unique<btSphereShape>(s.radius);
      case ShapeKind::capsule:
        if (!(s.radius > 0)) {
          log.warning("physics: capsule collider needs a positive radius; not added");
          return nullptr;
        }
        // Our height includes the caps, Bullet's is the cylinder between them. Radius 0.5 and
        // height 2 give 1; radius 0.5 and height 0.8 would give -0.2 and are clamped to 0.
        return std::make_unique<btCapsuleShape>(s.radius, std::max(0.0f, s.height - 2.0f * s.radius));
      case ShapeKind::mesh: {
        const bool bad_index = std::any_of(s.indices.begin(), s.indices.end(),
                                           [&](uint32_t i) { return i >= s.vertices.size(); });
        if (s.indices.empty() || s.indices.size() % 3 != 0 || bad_index) {
          log.warning("physics: mesh collider needs triangles indexing its vertices; not added");
          return nullptr;
        }
        mesh = std::make_unique<BulletMesh>();
        for (glm::vec3 v : s.vertices) mesh->vertices.insert(mesh->vertices.end(), {v.x, v.y, v.z});
        mesh->indices.assign(s.indices.begin(), s.indices.end());
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(mesh->indices.size() / 3);
        // These pointers reach into the vectors owned by `mesh`, which is why both are filled
        // before this point.
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = static_cast<int>(s.vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
        part.m_vertexStride = 3 * sizeof(btScalar);
        part.m_indexType = PHY_INTEGER;
        // Holds while btScalar is a float, as in Bullet's default single-precision build.
        part.m_vertexType = PHY_FLOAT;
        mesh->array = std::make_unique<btTriangleIndexVertexArray>();
        mesh->array->addIndexedMesh(part, PHY_INTEGER);
        return std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
      }
    }
    return nullptr;
  }

  // --- contacts
  static glm::vec3 contact_velocity(const BodyRec& b, const btVector3& point) {
    const btRigidBody& rb = *b.rb;
    const btVector3 r = point - rb.getCenterOfMassPosition();
    // For a ball that came down at 5 units per second this still gives -5, although the solver may
    // already have stopped it. Other bodies have no recorded value in use, so Bullet's current
    // velocity is taken.
    if (b.type == BodyType::dynamic) return to_glm(b.pre_linear + b.pre_angular.cross(r));
    return to_glm(rb.getVelocityInLocalPoint(r));
  }

  // Flattens Bullet's manifolds into `current`. A manifold belongs to two objects, and a compound
  // may touch with several children, so each point is resolved to its own pair of colliders.
  void gather_contacts() {
    current.clear();
    const int n = dispatcher.getNumManifolds();
    for (int m = 0; m < n; ++m) {
      const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
      const btCollisionObject* o0 = manifold->getBody0();
      const btCollisionObject* o1 = manifold->getBody1();
      for (int p = 0; p < manifold->getNumContacts(); ++p) {
        const btManifoldPoint& pt = manifold->getContactPoint(p);
        uint32_t i0 = 0, i1 = 0;
        const ColliderRec* c0 = resolve(o0, pt.m_index0, &i0);
        const ColliderRec* c1 = resolve(o1, pt.m_index1, &i1);
        if (!c0 || !c1 || !c0->enabled || !c1->enabled) continue;
        const bool trigger = c0->is_trigger || c1->is_trigger;
        // A gap of 0.005 counts as touching for two solid colliders but not when one is a trigger.
        if (pt.getDistance() > (trigger ? trigger_touch : collision_touch)) continue;
        // `pair_allowed` compared the joined layers of whole bodies, so a pair of children on
        // layers that do not collide can still get this far.
        if (!(matrix[c0->layer] & (1u << c1->layer))) continue;
        PairState s;
        s.kind = trigger ? ContactKind::trigger : ContactKind::collision;
        s.depth = pt.getDistance();
        const btVector3 point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
        s.point = to_glm(point);
        glm::vec3 normal = to_glm(pt.m_normalWorldOnB);  // from o1 towards o0
        glm::vec3 v0 = contact_velocity(bodies[c0->body], point);
        glm::vec3 v1 = contact_velocity(bodies[c1->body], point);
        ColliderId a = collider_id(i0), b = collider_id(i1);
        // Bullet may list the two objects in either order. Sorting by id gives a pair the same key
        // in each step, and the velocities and the normal are switched along with it.
        if (b < a) {
          std::swap(a, b);
          std::swap(v0, v1);
          normal = -normal;
        }
        s.a = a;
        s.b = b;
        s.normal = normal;
        s.relative_velocity = v1 - v0;
        current.push_back(s);
      }
    }
    // Keep the deepest point of each pair.
    std::sort(current.begin(), current.end(), pair_less);
    // The sort puts the smallest distance first within a pair and std::unique keeps the first. Of
    // two points at -0.03 and -0.01, the one at -0.03 stays.
    current.erase(
        std::unique(current.begin(), current.end(),
                    [](const PairState& x, const PairState& y) { return x.a == y.a && x.b == y.b; }),
        current.end());
  }

  // Looks the slots up by index alone, so both colliders must still exist; `diff_contacts` checks
  // that before it reports an old pair as ended.
  void emit(const PairState& s, ContactPhase phase) {
    ContactEvent e;
    e.kind = s.kind;
    e.phase = phase;
    const ColliderRec& a = colliders[s.a.index];
    const ColliderRec& b = colliders[s.b.index];
    e.collider_a = s.a;
    e.collider_b = s.b;
    e.user_a = a.user;
    e.user_b = b.user;
    e.body_a = body_id(a.body);
    e.body_b = body_id(b.body);
    e.point = s.point;
    e.normal = s.normal;
    e.relative_velocity = s.relative_velocity;
    events.push_back(e);
  }

  void diff_contacts() {
    events.clear();
    auto key_less = [](const PairState& x, const PairState& y) {
      return std::tie(x.a, x.b) < std::tie(y.a, y.b);
    };
    // Walks both sorted lists together. With old pairs {(1,2), (1,5)} and current {(1,5), (3,4)}
    // it emits exit for (1,2), stay for (1,5) and enter for (3,4).
    size_t i = 0, j = 0;
    while (i < pairs.size() || j < current.size()) {
      if (j == current.size() || (i < pairs.size() && key_less(pairs[i], current[j]))) {
        const ColliderRec* a = collider(pairs[i].a);
        const ColliderRec* b = collider(pairs[i].b);
        // A pair whose collider was removed or disabled is dropped without an exit event. An exit
        // that is sent carries the point and normal of the last step in which the two touched.
        if (a && b && a->enabled && b->enabled) emit(pairs[i], ContactPhase::exit);
        ++i;
      } else if (i == pairs.size() || key_less(current[j], pairs[i])) {
        emit(current[j++], ContactPhase::enter);
      } else {
        // A pair that turned from trigger to solid (or back) ends and starts anew.
        if (pairs[i].kind != current[j].kind) {
          emit(pairs[i], ContactPhase::exit);
          emit(current[j], ContactPhase::enter);
        } else {
          emit(current[j], ContactPhase::stay);
        }
        ++i;
        ++j;
      }
    }
    // This step's pairs become the ones to compare with next time; the old list's storage is
    // reused after `gather_contacts` clears it.
    std::swap(pairs, current);
  }

  // --- queries
  bool query_accepts(const btCollisionObject* o, uint32_t mask, bool triggers) const {
    if (o == &query_object) return false;
    if (o->getUserIndex2() == kind_trigger && !triggers) return false;
    return (layer_bits(o) & mask) != 0;
  }
  bool collider_accepts(const ColliderRec& c, uint32_t mask, bool triggers) const {
    return c.enabled && ((1u << c.layer) & mask) && (triggers || !c.is_trigger);
  }

  // Ray queries walk the broadphase themselves: primitives are intersected exactly in closed form
  // (Bullet's convex casts are iterative and several times slower), meshes go to Bullet.
  struct RayQuery : btBroadphaseRayCallback {
    const Impl& impl;
    btVector3 from, dir;
    float length = 0.0f;
    uint32_t mask = all_layers;
    bool triggers = true;
    std::vector<RayHit>* all = nullptr;  // null: keep the closest only
    bool has = false;
    RayHit best;

    // Needs two distinct points, because the direction is divided by its length. A unit `dir`
    // makes the ray parameter a distance in world units.
    RayQuery(const Impl& i, btVector3 f, btVector3 to) : impl(i), from(f) {
      dir = to - from;
      length = dir.length();
      dir /= length;
      for (int k = 0; k < 3; ++k) {
        // The inverse direction, its signs and `m_lambda_max` are what Bullet's tree walk uses to
        // test bounds. A zero component gets a huge value in place of a division by zero.
        m_rayDirectionInverse[k] = dir[k] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[k];
        m_signs[k] = m_rayDirectionInverse[k] < 0.0f;
      }
      m_lambda_max = length;
    }
    bool process(const btBroadphaseProxy* proxy) override {
      impl.ray_visit(static_cast<const btCollisionObject*>(proxy->m_clientObject), *this);
      return true;
    }
  };

  // Intersects the ray with the three pairs of box faces and keeps the latest entry and the
  // earliest exit. With half extents 1, origin (-3,0,0) and direction (1,0,0), x gives 2 to 4 and
  // the other axes are parallel, so the hit is at 2.
  static bool ray_box(const btVector3& o, const btVector3& d, const btVector3& h, float limit, float& t_out,
                      btVector3& n_out) {
    float t_min = -BT_LARGE_FLOAT, t_max = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
      // A ray parallel to these faces either misses, when it lies outside them, or is not limited
      // by this axis.
      if (std::abs(d[i]) < 1e-12f) {
        if (std::abs(o[i]) > h[i]) return false;
        continue;
      }
      float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
      if (t1 > t2) std::swap(t1, t2);
      if (t1 > t_min) {
        t_min = t1;
        axis = i;
      }
      t_max = std::min(t_max, t2);
      if (t_min > t_max) return false;
    }
    // Behind the origin, or the origin is inside: mainstream engines skip such colliders.
    if (axis < 0 || t_min < 0.0f || t_min > limit) return false;
    t_out = t_min;
    n_out.setZero();
    // The normal is that of the face entered last and points against the ray.
    n_out[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
    return true;
  }

  // Solves the quadratic for a unit direction, with `oc` the origin relative to the centre. For r
  // = 1, oc = (0,0,-3) and d = (0,0,1): b = -3, c = 8, disc = 1 and t = 2, the nearer of the two
  // crossings.
  static bool ray_sphere(const btVector3& oc, const btVector3& d, float r, float& t_out) {
    const float b = oc.dot(d), c = oc.length2() - r * r;
    if (c <= 0.0f) return false;  // inside
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    const float t = -b - std::sqrt(disc);
    if (t < 0.0f) return false;
    t_out = t;
    return true;
  }

  // Capsule along local Y: a cylinder of half height h capped by two spheres.
  static bool ray_capsule(const btVector3& o, const btVector3& d, float r, float h, float limit, float& t_out,
                          btVector3& n_out) {
    // The point of the capsule's inner segment closest to the origin; being nearer to it than the
    // radius means the ray starts inside.
    const btVector3 nearest(0, std::clamp(o.y(), -h, h), 0);
    if ((o - nearest).length2() < r * r) return false;  // inside
    float best = limit;
    bool found = false;
    const float a = d.x() * d.x() + d.z() * d.z();
    // A ray running along the axis cannot meet the side wall, and dividing by `a` would blow up,
    // so only the caps are tried.
    if (a > 1e-12f) {
      const float b = o.x() * d.x() + o.z() * d.z();
      const float c = o.x() * o.x() + o.z() * o.z() - r * r;
      const float disc = b * b - a * c;
      if (disc >= 0.0f) {
        // For r = 0.5, h = 0.5, origin (-2,0,0) and direction (1,0,0): a = 1, b = -2, c = 3.75 and
        // disc = 0.25, so t = 1.5. The hit counts when its height lies within the cylinder.
        const float t = (-b - std::sqrt(disc)) / a;
        const btVector3 p = o + d * t;
        if (t >= 0.0f && t <= best && std::abs(p.y()) <= h) {
          best = t;
          n_out = btVector3(p.x(), 0, p.z()) / r;
          found = true;
        }
      }
    }
    for (const float cap : {-h, h}) {
      const btVector3 centre(0, cap, 0);
      float t;
      if (!ray_sphere(o - centre, d, r, t) || t > best) continue;
      const btVector3 p = o + d * t;
      if (cap > 0.0f ? p.y() < h : p.y() > -h) continue;  // that point belongs to the cylinder
      best = t;
      n_out = (p - centre) / r;
      found = true;
    }
    if (found) t_out = best;
    return found;
  }

  bool ray_mesh(const ColliderRec& c, const btTransform& t, const RayQuery& q, float limit, float& t_out,
                btVector3& n_out) const {
    const btVector3 to = q.from + q.dir * limit;
    btCollisionWorld::ClosestRayResultCallback cb(q.from, to);
    // Triangles facing away from the ray are ignored, in keeping with the primitives, which are
    // not hit from inside.
    cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    const btCollisionObject* o = c.trigger ? c.trigger.get() : bodies[c.body].rb.get();
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), q.from),
                                    btTransform(btQuaternion::getIdentity(), to),
                                    const_cast<btCollisionObject*>(o), c.shape.get(), t, cb);
    if (!cb.hasHit()) return false;
    // Bullet reports a fraction of the ray it was given, which ends at `limit`: 0.25 with a limit
    // of 40 is a distance of 10.
    t_out = cb.m_closestHitFraction * limit;
    n_out = cb.m_hitNormalWorld.normalized();
    return true;
  }

  bool ray_collider(const ColliderRec& c, const btTransform& t, const RayQuery& q, float limit, float& t_out,
                    btVector3& n_out) const {
    if (c.kind == ShapeKind::mesh) return ray_mesh(c, t, q, limit, t_out, n_out);
    const btMatrix3x3& basis = t.getBasis();
    // The ray is moved into the shape's own frame, where the tests are simple. The transform is
    // rigid, so distances found there hold in the world too.
    const btVector3 o = (q.from - t.getOrigin()) * basis;  // row vector: basis transposed
    const btVector3 d = q.dir * basis;
    bool hit = false;
    btVector3 n(0, 0, 0);
    switch (c.kind) {
      case ShapeKind::box:
        // Bullet stores a box shrunk by its collision margin; this getter adds the margin back and
        // gives the size that was asked for.
        hit = ray_box(o, d, static_cast<const btBoxShape&>(*c.shape).getHalfExtentsWithMargin(), limit, t_out,
                      n);
        break;
      case ShapeKind::sphere: {
        const float r = static_cast<const btSphereShape&>(*c.shape).getRadius();
        hit = ray_sphere(o, d, r, t_out) && t_out <= limit;
        if (hit) n = (o + d * t_out) / r;
        break;
      }
      case ShapeKind::capsule: {
        const auto& cap = static_cast<const btCapsuleShape&>(*c.shape);
        hit = ray_capsule(o, d, cap.getRadius(), cap.getHalfHeight(), limit, t_out, n);
        break;
      }
      case ShapeKind::mesh:
        break;
    }
    if (hit) n_out = basis * n;
    return hit;
  }

  void ray_consider(uint32_t index, const btTransform& t, RayQuery& q) const {
    const ColliderRec& c = colliders[index];
    if (!collider_accepts(c, q.mask, q.triggers)) return;
    // When looking for the closest hit, the best distance so far becomes the limit, so a farther
    // collider cannot replace it. When collecting, each collider is tested along the full ray.
    const float limit = (q.all || !q.has) ? q.length : q.best.distance;
    float distance;
    btVector3 normal;
    if (!ray_collider(c, t, q, limit, distance, normal)) return;
    RayHit hit;
    hit.collider = collider_id(index);
    hit.body = body_id(c.body);
    hit.user = c.user;
    hit.point = to_glm(q.from + q.dir * distance);
    hit.normal = to_glm(normal);
    hit.distance = distance;
    if (q.all) {
      q.all->push_back(hit);
    } else {
      q.best = hit;
      q.has = true;
    }
  }

  void ray_visit(const btCollisionObject* o, RayQuery& q) const {
    if (!query_accepts(o, q.mask, q.triggers)) return;
    if (o->getUserIndex2() == kind_trigger) {
      // A trigger object's transform already includes the collider's offset; for a compound it has
      // to be multiplied in per child.
      ray_consider(static_cast<uint32_t>(o->getUserIndex()), o->getWorldTransform(), q);
      return;
    }
    const BodyRec& b = bodies[o->getUserIndex()];
    for (size_t k = 0; k < b.child_to_collider.size(); ++k)
      ray_consider(b.child_to_collider[k],
                   o->getWorldTransform() * b.compound->getChildTransform(static_cast<int>(k)), q);
  }

  bool ray_ends(glm::vec3 origin, glm::vec3 direction, float max_distance, btVector3& from,
                btVector3& to) const {
    const float len = glm::length(direction);
    // Refuses a direction without length and a distance that is zero, negative or NaN; the ray
    // queries then return no hit.
    if (!(len > 1e-12f) || !(max_distance > 0.0f)) return false;
    from = to_bt(origin);
    // The direction is scaled to unit length first, so direction (0,0,2) with distance 10 ends 10
    // units away, not 20.
    to = to_bt(origin + direction / len * std::min(max_distance, max_query_distance));
    return true;
  }
};

PhysicsWorld::PhysicsWorld(const Log& log) : impl_(std::make_unique<Impl>(log)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::set_gravity(glm::vec3 gravity) {
  impl_->gravity = gravity;
  // The world's own value matters as well as the bodies', because Bullet hands it to moving bodies
  // that are added again by `refresh`.
  impl_->world.setGravity(to_bt(gravity));
  impl_->bodies.for_each([&](uint32_t, BodyRec& b) { impl_->apply_gravity(b); });
}
glm::vec3 PhysicsWorld::gravity() const {
  return impl_->gravity;
}

void PhysicsWorld::step(float dt) {
  Impl& w = *impl_;
  // A step without time moves nothing. The events are cleared so that the previous ones are not
  // delivered twice, while the touching pairs are kept for the next real step.
  if (!(dt > 0.0f)) {
    w.events.clear();
    return;
  }
  w.last_dt = dt;
  w.bodies.for_each([&](uint32_t, BodyRec& b) {
    if (b.type == BodyType::fixed) return;
    // Kinematic bodies may have been moved since the last step, so their triggers must be in place
    // before Bullet looks for contacts. The velocities have to be saved here too, before the
    // solver changes them.
    w.sync_triggers(b);
    b.pre_linear = b.rb->getLinearVelocity();
    b.pre_angular = b.rb->getAngularVelocity();
  });
  // Zero substeps makes Bullet advance by exactly one step of length dt, without splitting or
  // saving up time.
  w.world.stepSimulation(dt, 0);
  w.bodies.for_each([&](uint32_t, BodyRec& b) {
    // Only dynamic bodies are moved by the step itself, so just their triggers have to catch up.
    if (b.type == BodyType::dynamic) w.sync_triggers(b);
  });
  // Bullet leaves bounds where bodies were before integrating; queries until the next step need the
  // poses they now have.
  w.world.updateAabbs();
  w.gather_contacts();
  w.diff_contacts();
}

const std::vector<ContactEvent>& PhysicsWorld::events() const {
  return impl_->events;
}

BodyId PhysicsWorld::add_body(const BodyDesc& desc) {
  Impl& w = *impl_;
  const uint32_t index = w.bodies.insert();
  BodyRec& b = w.bodies[index];
  b.type = desc.type;
  // An unusable mass becomes 1 for other body types too, without the warning, since a kinematic
  // body may later be made dynamic.
  b.mass = desc.mass > 0.0f ? desc.mass : 1.0f;
  if (!(desc.mass > 0.0f) && desc.type == BodyType::dynamic)
    w.log.warning("physics: body mass must be positive; using 1");
  b.linear_drag = desc.linear_drag;
  b.angular_drag = desc.angular_drag;
  b.use_gravity = desc.use_gravity;
  b.freeze_rotation = desc.freeze_rotation;
  b.user = desc.user;
  b.compound = std::make_unique<btCompoundShape>(false);
  // Built with no mass and no motion state: `configure` sets the real mass, and poses are read and
  // written directly on the body.
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b.compound.get());
  b.rb = std::make_unique<btRigidBody>(info);
  // The indices and settings must be in place before addRigidBody, because the pair filter and
  // Bullet's own bookkeeping read them then.
  b.rb->setUserIndex(static_cast<int>(index));
  b.rb->setUserIndex2(kind_body);
  b.rb->setWorldTransform(to_bt(desc.position, desc.rotation));
  b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
  w.configure(b);
  w.world.addRigidBody(b.rb.get());
  return w.body_id(index);
}

// Takes apart what refers to the body before the body itself: joints, ignore entries in other
// bodies, the world's entry, the colliders and last the slot. An unknown or outdated id does
// nothing.
void PhysicsWorld::remove_body(BodyId id) {
  Impl& w = *impl_;
  BodyRec* b = w.body(id);
  if (!b) return;
  while (!b->joints.empty()) w.remove_joint_at(b->joints.back());
  for (uint32_t other : b->no_collide) {
    BodyRec& o = w.bodies[other];
    // The other body holds a pointer to this one, which would dangle once this one is freed.
    o.rb->setIgnoreCollisionCheck(b->rb.get(), false);
    std::erase(o.no_collide, id.index);
  }
  w.world.removeRigidBody(b->rb.get());
  while (!b->colliders.empty()) w.remove_collider_at(b->colliders.back(), false);
  w.bodies.erase(id.index);
}

bool PhysicsWorld::contains(BodyId id) const {
  return impl_->body(id) != nullptr;
}

Pose PhysicsWorld::pose(BodyId id) const {
  const BodyRec* b = impl_->body(id);
  if (!b) return {};
  const btTransform& t = b->rb->getWorldTransform();
  return {to_glm(t.getOrigin()), to_glm(t.getRotation())};
}

// Moves a body as part of its motion. For a kinematic one Bullet derives the velocity from the
// distance to the previous pose: 0.1 units in a 0.02 s step is 5 units per second, which it passes
// on to what it touches.
void PhysicsWorld::set_pose(BodyId id, glm::vec3 position, glm::quat rotation) {
  BodyRec* b = impl_->body(id);
  if (!b) return;
  const btTransform t = to_bt(position, rotation);
  b->rb->setWorldTransform(t);
  // A kinematic body keeps its previous pose as the start of this step's move.
  if (b->type != BodyType::kinematic) b->rb->setInterpolationWorldTransform(t);
  if (b->type == BodyType::dynamic) b->rb->activate(true);
  // Bounds of resting and fixed bodies are not refreshed by the step, and queries may come before
  // it, so they are updated right away.
  impl_->world.updateSingleAabb(b->rb.get());
  impl_->sync_triggers(*b);
}

// Like `set_pose`, but start and end of the move are made equal, so a kinematic body gains no
// velocity from the jump.
void PhysicsWorld::teleport(BodyId id, glm::vec3 position, glm::quat rotation) {
  BodyRec* b = impl_->body(id);
  if (!b) return;
  set_pose(id, position, rotation);
  b->rb->setInterpolationWorldTransform(b->rb->getWorldTransform());
}

BodyType PhysicsWorld::type(BodyId id) const {
  const BodyRec* b = impl_->body(id);
  return b ? b->type : BodyType::fixed;
}

void PhysicsWorld::set_kinematic(BodyId id, bool kinematic) {
  BodyRec* b = impl_->body(id);
  if (!b) return;
  if (!SKY_ASSERT(b->type != BodyType::fixed, "a fixed body cannot switch to kinematic or dynamic")) return;
  impl_->set_type(*b, kinematic ? BodyType::kinematic : BodyType::dynamic);
}

void PhysicsWorld::set_mass(BodyId id, float mass) {
  BodyRec* b = impl_->body(id);
  if (!b || b->mass == mass) return;
  if (!(mass > 0.0f)) {
    impl_->log.warning("physics: body mass must be positive; unchanged");
    return;
  }
  // Stored for kinematic bodies too; Bullet keeps seeing zero mass for them until they turn
  // dynamic.
  b->mass = mass;
  impl_->update_mass(*b);
}

void PhysicsWorld::set_drag(BodyId id, float linear_drag, float angular_drag) {
  BodyRec* b = impl_->body(id);
  if (!b || (b->linear_drag == linear_drag && b->angular_drag == angular_drag)) return;
  b->linear_drag = linear_drag;
  b->angular_drag = angular_drag;
  b->rb->setDamping(damping_for(linear_drag), damping_for(angular_drag));
}

void PhysicsWorld::set_use_gravity(BodyId id, bool use_gravity) {
  BodyRec* b = impl_->body(id);
  if (!b || b->use_gravity == use_gravity) return;
  b->use_gravity = use_gravity;
  impl_->apply_gravity(*b);
  // A sleeping body would otherwise hang in the air after gravity is turned on.
  if (b->type == BodyType::dynamic) b->rb->activate(true);
}

void PhysicsWorld::set_freeze_rotation(BodyId id, bool freeze) {
  BodyRec* b = impl_->body(id);
  if (!b || b->freeze_rotation == freeze) return;
  b->freeze_rotation = freeze;
  b->rb->setAngularFactor(freeze ? 0.0f : 1.0f);
  // The angular factor holds back new turning but does not stop a spin already under way.
  if (freeze) b->rb->setAngularVelocity(btVector3(0, 0, 0));
}

uint64_t PhysicsWorld::body_user(BodyId id) const {
  const BodyRec* b = impl_->body(id);
  return b ? b->user : 0;
}
void PhysicsWorld::set_body_user(BodyId id, uint64_t user) {
  if (BodyRec* b = impl_->body(id)) b->user = user;
}

glm::vec3 PhysicsWorld::linear_velocity(BodyId id) const {
  const BodyRec* b = impl_->body(id);
  return b ? to_glm(b->rb->getLinearVelocity()) : glm::vec3(0.0f);
}
glm::vec3 PhysicsWorld::angular_velocity(BodyId id) const {
  const BodyRec* b = impl_->body(id);
  return b ? to_glm(b->rb->getAngularVelocity()) : glm::vec3(0.0f);
}
void PhysicsWorld::set_linear_velocity(BodyId id, glm::vec3 v) {
  BodyRec* b = impl_->body(id);
  // The velocity of a kinematic body follows from its moves and a fixed one has none, so both are
  // left alone.
  if (!b || b->type != BodyType::dynamic) return;
  b->rb->setLinearVelocity(to_bt(v));
  b->rb->activate(true);
}
void PhysicsWorld::set_angular_velocity(BodyId id, glm::vec3 w) {
  BodyRec* b = impl_->body(id);
  if (!b || b->type != BodyType::dynamic) return;
  // The factor is zero while rotation is frozen, which keeps this call from getting round the
  // freeze.
  b->rb->setAngularVelocity(to_bt(w) * b->rb->getAngularFactor());
  b->rb->activate(true);
}

void PhysicsWorld::add_force(BodyId id, glm::vec3 force, ForceMode mode) {
  BodyRec* b = impl_->body(id);
  if (!b || b->type != BodyType::dynamic) return;
  btRigidBody& rb = *b->rb;
  const btVector3 f = to_bt(force);
  switch (mode) {
    case ForceMode::force:
      rb.applyCentralForce(f);
      break;
    case ForceMode::acceleration:
      // Multiplied by the mass so that Bullet's division cancels out: mass 2 and acceleration 3
      // give a force of 6 and again an acceleration of 3.
      rb.applyCentralForce(f * b->mass);
      break;
    case ForceMode::impulse:
      rb.applyCentralImpulse(f);
      break;
    case ForceMode::velocity_change:
      rb.setLinearVelocity(rb.getLinearVelocity() + f * rb.getLinearFactor());
      break;
  }
  rb.activate(true);
}

void PhysicsWorld::add_relative_force(BodyId id, glm::vec3 local_force, ForceMode mode) {
  add_force(id, pose(id).rotation * local_force, mode);
}

void PhysicsWorld::add_force_at_position(BodyId id, glm::vec3 force, glm::vec3 point, ForceMode mode) {
  BodyRec* b = impl_->body(id);
  if (!b || b->type != BodyType::dynamic) return;
  btRigidBody& rb = *b->rb;
  const btVector3 rel = to_bt(point) - rb.getCenterOfMassPosition();
  btVector3 f = to_bt(force);
  switch (mode) {
    case ForceMode::force:
      rb.applyForce(f, rel);
      break;
    case ForceMode::acceleration:
      rb.applyForce(f * b->mass, rel);
      break;
    case ForceMode::impulse:
      rb.applyImpulse(f, rel);
      break;
    case ForceMode::velocity_change:
      // As an impulse of mass times change, the centre gains exactly `force` in velocity, and the
      // offset from it adds spin.
      rb.applyImpulse(f * b->mass, rel);
      break;
  }
  rb.activate(true);
}

void PhysicsWorld::add_torque(BodyId id, glm::vec3 torque, ForceMode mode) {
  BodyRec* b = impl_->body(id);
  if (!b || b->type != BodyType::dynamic) return;
  btRigidBody& rb = *b->rb;
  const btVector3 t = to_bt(torque);
  switch (mode) {
    case ForceMode::force:
      rb.applyTorque(t);
      break;
    case ForceMode::impulse:
      rb.applyTorqueImpulse(t);
      break;
    case ForceMode::acceleration:
      // Takes effect at once and bypasses the inertia. At 0.02 s, 10 rad/s² adds 0.2 rad/s.
      rb.setAngularVelocity(rb.getAngularVelocity() + t * impl_->last_dt * rb.getAngularFactor());
      break;
    case ForceMode::velocity_change:
      rb.setAngularVelocity(rb.getAngularVelocity() + t * rb.getAngularFactor());
      break;
  }
  rb.activate(true);
}

void PhysicsWorld::add_relative_torque(BodyId id, glm::vec3 local_torque, ForceMode mode) {
  add_torque(id, pose(id).rotation * local_torque, mode);
}

void PhysicsWorld::add_explosion_force(BodyId id, float force, glm::vec3 center, float radius, float upwards,
                                       ForceMode mode) {
  BodyRec* b = impl_->body(id);
  if (!b || b->type != BodyType::dynamic) return;
  btVector3 lo, hi;
  b->rb->getAabb(lo, hi);
  // Distance is measured to the nearest point of the body's bounding box, so a blast centred
  // inside the box acts at full strength.
  const glm::vec3 closest = glm::clamp(center, to_glm(lo), to_glm(hi));
  const float distance = glm::length(closest - center);
  if (radius > 0.0f && distance > radius) return;
  // The force falls off linearly: force 100, radius 10 and distance 2.5 give 75. A radius of zero
  // or less means no falloff and no range limit.
  const float scale = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
  const glm::vec3 com = to_glm(b->rb->getCenterOfMassPosition());
  // Lowering the blast centre by `upwards` tilts the push up. If it then coincides with the centre
  // of mass, the push goes straight up.
  glm::vec3 dir = com - (center - glm::vec3(0.0f, upwards, 0.0f));
  const float len = glm::length(dir);
  dir = len > 1e-6f ? dir / len : glm::vec3(0.0f, 1.0f, 0.0f);
  add_force(id, dir * (force * scale), mode);
}

bool PhysicsWorld::is_sleeping(BodyId id) const {
  const BodyRec* b = impl_->body(id);
  return b && b->type == BodyType::dynamic && b->rb->getActivationState() == ISLAND_SLEEPING;
}
void PhysicsWorld::sleep(BodyId id) {
  BodyRec* b = impl_->body(id);
  if (!b || b->type != BodyType::dynamic) return;
  // Cleared so that the body does not carry on with its old motion when something wakes it.
  b->rb->setLinearVelocity(btVector3(0, 0, 0));
  b->rb->setAngularVelocity(btVector3(0, 0, 0));
  b->rb->setActivationState(ISLAND_SLEEPING);
}
void PhysicsWorld::wake_up(BodyId id) {
  BodyRec* b = impl_->body(id);
  if (b && b->type == BodyType::dynamic) b->rb->activate(true);
}

// Switches contacts between the solid parts of two bodies. Their triggers are separate Bullet
// objects and keep reporting.
void PhysicsWorld::set_bodies_collide(BodyId a, BodyId b, bool collide) {
  BodyRec* ra = impl_->body(a);
  BodyRec* rb = impl_->body(b);
  if (!ra || !rb || ra == rb) return;
  const bool ignored =
      std::find(ra->no_collide.begin(), ra->no_collide.end(), b.index) != ra->no_collide.end();
  if (ignored == !collide) return;
  ra->rb->setIgnoreCollisionCheck(rb->rb.get(), !collide);
  rb->rb->setIgnoreCollisionCheck(ra->rb.get(), !collide);
  if (collide) {
    std::erase(ra->no_collide, b.index);
    std::erase(rb->no_collide, a.index);
  } else {
    ra->no_collide.push_back(b.index);
    rb->no_collide.push_back(a.index);
  }
  // Adding one of the two again is enough to throw away the contacts they share.
  impl_->refresh(ra->rb.get());
}

ColliderId PhysicsWorld::add_collider(BodyId body_id, const ColliderDesc& desc) {
  Impl& w = *impl_;
  BodyRec* b = w.body(body_id);
  if (!b) return {};  // a removed body: nothing to attach to
  if (desc.layer < 0 || desc.layer >= layer_count) {
    w.log.warning("physics: collider layer must be 0-31; not added");
    return {};
  }
  if (desc.shape.kind == ShapeKind::mesh && (b->type == BodyType::dynamic || !b->colliders.empty())) {
    w.log.warning("physics: a mesh collider must be alone on a fixed or kinematic body; not added");
    return {};
  }
  if (b->has_mesh) {
    w.log.warning("physics: a body with a mesh collider takes no other collider; not added");
    return {};
  }
  std::unique_ptr<BulletMesh> mesh;
  // The shape is made before a slot is taken, so a refused collider leaves nothing behind.
  auto shape = w.make_shape(desc.shape, mesh);
  if (!shape) return {};
  const uint32_t index = w.colliders.insert();
  ColliderRec& c = w.colliders[index];
  c.body = body_id.index;
  c.kind = desc.shape.kind;
  c.offset = desc.offset;
  c.rotation = desc.rotation;
  c.is_trigger = desc.is_trigger;
  c.enabled = desc.enabled;
  c.layer = desc.layer;
  c.user = desc.user;
  c.mesh = std::move(mesh);
  c.shape = std::move(shape);
  // Must come before `rebuild_compound`, which goes through this list to find the body's parts.
  b->colliders.push_back(index);
  if (c.kind == ShapeKind::mesh) b->has_mesh = true;
  if (c.enabled && !c.is_trigger) w.rebuild_compound(*b);
  w.update_trigger(c, index);
  return w.collider_id(index);
}

void PhysicsWorld::remove_collider(ColliderId id) {
  if (!impl_->collider(id)) return;
  impl_->remove_collider_at(id.index, true);
}

bool PhysicsWorld::contains(ColliderId id) const {
  return impl_->collider(id) != nullptr;
}

BodyId PhysicsWorld::body_of(ColliderId id) const {
  const ColliderRec* c = impl_->collider(id);
  return c ? impl_->body_id(c->body) : BodyId{};
}

uint64_t PhysicsWorld::collider_user(ColliderId id) const {
  const ColliderRec* c = impl_->collider(id);
  return c ? c->user : 0;
}
void PhysicsWorld::set_collider_user(ColliderId id, uint64_t user) {
  if (ColliderRec* c = impl_->collider(id)) c->user = user;
}

void PhysicsWorld::set_collider_enabled(ColliderId id, bool enabled) {
  ColliderRec* c = impl_->collider(id);
  if (!c || c->enabled == enabled) return;
  c->enabled = enabled;
  if (!c->is_trigger) impl_->rebuild_compound(impl_->bodies[c->body]);
  impl_->update_trigger(*c, id.index);
}

// The collider moves between the compound and a trigger object of its own. A disabled one is in
// neither, so only the flag changes until it is enabled.
void PhysicsWorld::set_collider_trigger(ColliderId id, bool is_trigger) {
  ColliderRec* c = impl_->collider(id);
  if (!c || c->is_trigger == is_trigger) return;
  c->is_trigger = is_trigger;
  if (c->enabled) impl_->rebuild_compound(impl_->bodies[c->body]);
  impl_->update_trigger(*c, id.index);
}

void PhysicsWorld::set_collider_layer(ColliderId id, int layer) {
  ColliderRec* c = impl_->collider(id);
  if (!c || c->layer == layer) return;
  if (layer < 0 || layer >= layer_count) {
    impl_->log.warning("physics: collider layer must be 0-31; unchanged");
    return;
  }
  c->layer = layer;
  // The rebuild recomputes the body's joined layers and filters its pairs again; a trigger has a
  // single layer and just needs the filtering.
  if (c->enabled && !c->is_trigger) impl_->rebuild_compound(impl_->bodies[c->body]);
  if (c->trigger_in_world) impl_->refresh(c->trigger.get());
}

void PhysicsWorld::set_collider_local_pose(ColliderId id, glm::vec3 offset, glm::quat rotation) {
  const LocalPose one{id, offset, rotation};
  set_collider_local_poses({&one, 1});
}

// Moves many colliders in two passes: first the offsets, then the costly updates once per body.
// Three moved parts of one body cause one recalculation of its bounds and mass. Unknown ids and
// unchanged poses are skipped.
void PhysicsWorld::set_collider_local_poses(std::span<const LocalPose> poses) {
  Impl& w = *impl_;
  std::vector<uint32_t>& touched = w.touched_bodies;
  touched.clear();
  for (const LocalPose& p : poses) {
    ColliderRec* c = w.collider(p.collider);
    if (!c || (c->offset == p.offset && c->rotation == p.rotation)) continue;
    // Stored even for a disabled collider, which takes up the new pose when it is enabled.
    c->offset = p.offset;
    c->rotation = p.rotation;
    BodyRec& b = w.bodies[c->body];
    // The compound's bounds, the mass and the broadphase entry follow all of a body's parts at once.
    if (c->child >= 0) {
      b.compound->updateChildTransform(c->child, to_bt(p.offset, p.rotation), false);
      b.shape_moved = true;
    }
    if (!b.touched) touched.push_back(c->body);
    b.touched = true;
  }
  for (uint32_t index : touched) {
    BodyRec& b = w.bodies[index];
    // The marks live in the body records and must be cleared here, or the next call would leave
    // the body out of its list.
    b.touched = false;
    if (b.shape_moved) {
      b.shape_moved = false;
      // The order matters: the inertia is computed from the new local bounds, and the world bounds
      // from them as well.
      b.compound->recalculateLocalAabb();
      w.update_mass(b);
      w.world.updateSingleAabb(b.rb.get());
    }
    w.sync_triggers(b);
  }
}

JointId PhysicsWorld::add_joint(const JointDesc& desc) {
  Impl& w = *impl_;
  BodyRec* a = w.body(desc.a);
  BodyRec* b = w.body(desc.b);
  if (!a || !b) return {};  // a removed body: nothing to link
  if (!SKY_ASSERT(a != b, "a joint links two different bodies")) return {};
  // Bullet twists a cone joint about its frame's x axis and turns a hinge about z.
  const int axis_index = desc.kind == JointKind::cone_twist ? 0 : 2;
  const btTransform joint_world(basis_along(desc.axis, axis_index), to_bt(desc.anchor));
  // The joint frame is stored relative to each body, so the poses the two have now become the
  // joint's rest position. Both should be placed before the joint is added.
  const btTransform frame_a = a->rb->getWorldTransform().inverse() * joint_world;
  const btTransform frame_b = b->rb->getWorldTransform().inverse() * joint_world;
  std::unique_ptr<btTypedConstraint> constraint;
  if (desc.kind == JointKind::cone_twist) {
    auto c = std::make_unique<btConeTwistConstraint>(*a->rb, *b->rb, frame_a, frame_b);
    c->setLimit(glm::radians(desc.swing1), glm::radians(desc.swing2), glm::radians(desc.twist));
    constraint = std::move(c);
  } else {
    auto c = std::make_unique<btHingeConstraint>(*a->rb, *b->rb, frame_a, frame_b);
    c->setLimit(glm::radians(desc.low), glm::radians(desc.high));
    constraint = std::move(c);
  }
  constraint->setEnabled(desc.enabled);
  const uint32_t index = w.joints.insert();
  JointRec& j = w.joints[index];
  j.a = desc.a.index;
  j.b = desc.b.index;
  j.constraint = std::move(constraint);
  // The flag turns off contacts between the two linked bodies, which usually overlap at the joint.
  w.world.addConstraint(j.constraint.get(), true);
  a->joints.push_back(index);
  b->joints.push_back(index);
  return {index, w.joints.generation(index)};
}

void PhysicsWorld::remove_joint(JointId id) {
  if (impl_->joint(id)) impl_->remove_joint_at(id.index);
}

void PhysicsWorld::set_joint_enabled(JointId id, bool enabled) {
  JointRec* j = impl_->joint(id);
  if (!j) return;
  j->constraint->setEnabled(enabled);
  // Sleeping bodies would not react to the joint until something else disturbed them.
  impl_->bodies[j->a].rb->activate(true);
  impl_->bodies[j->b].rb->activate(true);
}

void PhysicsWorld::set_layers_collide(int a, int b, bool collide) {
  if (!SKY_ASSERT(a >= 0 && a < layer_count && b >= 0 && b < layer_count, "layers are 0-31")) return;
  if (layers_collide(a, b) == collide) return;
  Impl& w = *impl_;
  if (collide) {
    w.matrix[a] |= 1u << b;
    w.matrix[b] |= 1u << a;
  } else {
    w.matrix[a] &= ~(1u << b);
    w.matrix[b] &= ~(1u << a);
  }
  // Pairs made under the old rule are cached, so each body and active trigger is added again. The
  // cost grows with the whole world, not just the two layers.
  w.bodies.for_each([&](uint32_t, BodyRec& body) { w.refresh(body.rb.get()); });
  w.colliders.for_each([&](uint32_t, ColliderRec& c) {
    if (c.trigger_in_world) w.refresh(c.trigger.get());
  });
}

bool PhysicsWorld::layers_collide(int a, int b) const {
  if (a < 0 || a >= layer_count || b < 0 || b >= layer_count) return false;
  return (impl_->matrix[a] >> b) & 1u;
}

std::optional<RayHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                            uint32_t layer_mask, bool hit_triggers) const {
  btVector3 from, to;
  if (!impl_->ray_ends(origin, direction, max_distance, from, to)) return std::nullopt;
  Impl::RayQuery q(*impl_, from, to);
  q.mask = layer_mask;
  q.triggers = hit_triggers;
  // Bullet's tree walk cannot shorten the ray as hits come in, so walk growing segments and stop
  // once the nearest hit lies within what has been walked: colliders not yet met are farther.
  const float total = q.length;
  // For a total of 1000 the segments are 0-16, 16-128 and 128-1000, so a near hit is found without
  // walking the whole length.
  for (float start = 0.0f, end = std::min(total, 16.0f);; start = end, end = std::min(total, end * 8.0f)) {
    // A collider is tested along the full ray once its bounds are met, so its hit may lie past the
    // segment. A hit at 40 found in 0-16 makes the next segment 16-40, where something nearer may
    // still turn up.
    if (q.has) end = std::min(end, q.best.distance);
    q.m_lambda_max = end - start;
    impl_->broadphase.rayTest(from + q.dir * start, from + q.dir * end, q);
    if ((q.has && q.best.distance <= end) || end >= total) break;
  }
  if (!q.has) return std::nullopt;
  return q.best;
}

std::vector<RayHit> PhysicsWorld::raycast_all(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                              uint32_t layer_mask, bool hit_triggers) const {
  std::vector<RayHit> hits;
  btVector3 from, to;
  if (!impl_->ray_ends(origin, direction, max_distance, from, to)) return hits;
  Impl::RayQuery q(*impl_, from, to);
  q.mask = layer_mask;
  q.triggers = hit_triggers;
  q.all = &hits;
  impl_->broadphase.rayTest(from, to, q);
  // Sorting first means the first entry seen for a collider is its nearest, which the loop below
  // relies on.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
  // A mesh may report several triangles; keep each collider's nearest.
  std::vector<RayHit> unique;
  unique.reserve(hits.size());
  for (const RayHit& h : hits)
    if (std::none_of(unique.begin(), unique.end(), [&](const RayHit& u) { return u.collider == h.collider; }))
      unique.push_back(h);
  return unique;
}

std::vector<OverlapHit> PhysicsWorld::overlap_sphere(glm::vec3 center, float radius, uint32_t layer_mask,
                                                     bool hit_triggers) const {
  Impl& w = *impl_;
  std::vector<OverlapHit> hits;
  if (!(radius > 0.0f)) return hits;
  struct Callback : btCollisionWorld::ContactResultCallback {
    const Impl& impl;
    uint32_t mask;
    bool triggers;
    std::vector<OverlapHit>& hits;
    Callback(const Impl& i, uint32_t m, bool t, std::vector<OverlapHit>& h)
        : impl(i), mask(m), triggers(t), hits(h) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return impl.query_accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      // Bullet also reports points that are close but apart; beyond this small tolerance they do
      // not count as overlap.
      if (cp.getDistance() > 1e-4f) return 0;
      // Bullet may put the query sphere on either side, and the child index has to come from the
      // other one.
      const bool first_is_query = w0->getCollisionObject() == &impl.query_object;
      const btCollisionObject* other = first_is_query ? w1->getCollisionObject() : w0->getCollisionObject();
      uint32_t index;
      const ColliderRec* c = impl.resolve(other, first_is_query ? index1 : index0, &index);
      if (!c || !impl.collider_accepts(*c, mask, triggers)) return 0;
      const ColliderId id = impl.collider_id(index);
      // One collider can give several contact points but is listed once.
      if (std::none_of(hits.begin(), hits.end(), [&](const OverlapHit& h) { return h.collider == id; }))
        hits.push_back({id, impl.body_id(c->body), c->user});
      return 0;
    }
  };
  w.query_sphere.setUnscaledRadius(radius);
  w.query_object.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
  Callback cb(w, layer_mask, hit_triggers, hits);
  w.world.contactTest(&w.query_object, cb);
  return hits;
}

}  // namespace engine
