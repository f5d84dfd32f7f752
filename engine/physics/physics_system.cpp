/*
 * Mirrors scene objects and their physics components into a 3D and a 2D physics world, and carries
 * the results back as transforms and contact hooks. Components join through the add and remove
 * entry points, which keep one record each in slot pools, plus maps from component to slot. Each
 * fixed step pushes changed transforms and settings in, steps the world, writes poses back and
 * only then calls hooks. Slot index and generation travel through the worlds as a user value, so
 * an event or ray hit whose record has gone resolves to null. Ragdolls borrow collider records
 * while their rig lives and hand them back when it is removed.
 */
#include "engine/physics/physics_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/ragdoll.h"
#include "engine/render/primitives.h"

namespace engine {

// The system's side of one collider component. The record exists from registration until the
// component is dropped, even while it has no body, and sync_collider keeps trying to attach it.
// The fields from `setup` to `trigger` hold what the world was last given, so a sync can push only
// what differs.
struct PhysicsSystem::ColliderRec {
  Collider* component = nullptr;
  ObjectRef object;
  int body = -1;  // in bodies_, -1 while not in the world
  ColliderId id;
  ColliderSetup setup;
  // Offset and rotation are relative to the body, not the object: they already include the
  // object's pose within the body and the setup's own offset.
  vec3 offset{0};
  quat rotation{1, 0, 0, 0};
  int layer = 0;
  bool trigger = false;
  bool suspended = false;  // a ragdoll carries it
  // Transform versions of the object and of its body's object at the last sync, and the scale then:
  // while neither moves, the pose in the body cannot have changed.
  uint32_t seen_version = 0;
  uint32_t seen_body_version = 0;
  vec3 scale{1};
  // The component's fields when `setup` was last found current; while they and the scale hold, so
  // does the setup.
  std::optional<ColliderFields> fields;
};

// One body in the 3D world, in one of three forms: driven by a Rigidbody, a fixed body shared by
// an object's plain colliders, or a mesh collider's separate fixed body. Only the shared fixed
// form is listed in static_bodies_.
struct PhysicsSystem::BodyRec {
  ObjectRef object;
  BodyId id;
  Rigidbody* rigidbody = nullptr;  // null: a fixed body
  bool separate = false;           // a mesh collider's own fixed body
  // Slots in colliders_, the reverse of ColliderRec::body. Attach, detach and drop_body must
  // change both sides together.
  std::vector<uint32_t> colliders;
  Pose pose;                  // the object's pose as last pushed or written back
  uint32_t seen_version = 0;  // the object's transform version when `pose` was read
  // Number of transform parents when the body was made. write_back sorts on it so that parents are
  // written before children.
  int depth = 0;
  // The rigid body's settings as last handed to the world.
  struct Settings {
    float mass, drag, angular_drag;
    bool use_gravity, freeze_rotation, is_kinematic;
    bool operator==(const Settings&) const = default;
    static Settings of(const Rigidbody& rb) {
      return {rb.mass, rb.drag, rb.angular_drag, rb.use_gravity, rb.freeze_rotation, rb.is_kinematic};
    }
  };
  // Empty until the first sync, which therefore pushes the settings in full.
  std::optional<Settings> applied;
};

struct PhysicsSystem::BoxRec {
  BoxCollider2D* component = nullptr;
  ObjectRef object;
  Box2DId id;
};

// One initialised ragdoll. Until `started` the rig follows the animated objects, and afterwards
// the objects follow the rig. `part_objects` and `suspended` run parallel to the rig's parts,
// while `rig_part` is indexed like Ragdoll::parts, which may contain entries the rig left out.
struct PhysicsSystem::DollRec {
  Ragdoll* component = nullptr;
  ObjectRef object;
  std::unique_ptr<RagdollRig> rig;
  std::vector<int> rig_part;            // per entry of Ragdoll::parts: the rig's part, or -1
  std::vector<ObjectRef> part_objects;  // per rig part
  std::vector<uint32_t> suspended;      // collider records the rig carries
  bool started = false;
};

namespace {

// Collider and box records hand the physics worlds their slot and generation as the `user` value.
uint64_t pack_user(uint32_t generation, uint32_t index) {
  // Generation goes in the high half and index in the low half: generation 2 with index 5 gives
  // 8589934597, which slot_of_user splits back into 5 and 2.
  return (uint64_t(generation) << 32) | index;
}

// Looks the slot up by index and generation together, so a user value from an erased record does
// not resolve to whatever uses the slot next.
template <class Rec>
Rec* slot_of_user(SlotPool<Rec>& slots, uint64_t user) {
  return slots.find(uint32_t(user & 0xffffffffu), uint32_t(user >> 32));
}

Pose pose_of(const GameObject& obj) {
  return {obj.transform().position(), obj.transform().rotation()};
}

// Reads the pose and the transform version it belongs to.
Pose pose_of(const GameObject& obj, uint32_t& version) {
  const Pose p = pose_of(obj);
  version = obj.transform().version();
  return p;
}

// Exact comparison is intended: write_back stores the pose as the transform reports it, so an
// untouched object compares equal without a tolerance.
bool same(const Pose& a, const Pose& b) {
  return a.position == b.position && a.rotation == b.rotation;
}

// A root object has depth 0, its child 1.
int depth_of(const GameObject& obj) {
  int d = 0;
  for (const Transform* t = obj.transform().parent(); t; t = t->parent()) ++d;
  return d;
}

// Lists a parent before its children, inactive objects included.
void collect_subtree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (GameObject* c : root.transform().children()) collect_subtree(*c, out);
}

// Every live component of the object that has the hook, snapshotted so a hook may add components.
void call_contact(GameObject& obj, Hooks::ContactFn Hooks::*hook, const Contact& contact) {
  // Checked per call, because an earlier hook in the same delivery may have deactivated or
  // destroyed the object.
  if (!obj.active_in_hierarchy() || obj.is_destroy_pending()) return;
  std::vector<Component*> targets;
  for (const auto& c : obj.components())
    if (!c->is_destroyed() && c->type().hooks().*hook) targets.push_back(c.get());
  // A hook may destroy a sibling component that is already in the snapshot, hence the second check
  // before each call.
  for (Component* c : targets)
    if (!c->is_destroyed()) (c->type().hooks().*hook)(*c, contact);
}

using ContactHook = Hooks::ContactFn Hooks::*;

// Any phase other than enter and stay maps to the exit hook.
ContactHook hook_for(ContactKind kind, ContactPhase phase) {
  if (kind == ContactKind::trigger)
    return phase == ContactPhase::enter  ? &Hooks::trigger_enter
           : phase == ContactPhase::stay ? &Hooks::trigger_stay
                                         : &Hooks::trigger_exit;
  return phase == ContactPhase::enter  ? &Hooks::collision_enter
         : phase == ContactPhase::stay ? &Hooks::collision_stay
                                       : &Hooks::collision_exit;
}

// Serves only to rank ragdoll parts and share out their mass, so proportions matter more than
// exact values. A sphere of radius 0.5 gives about 0.52, and a capsule of radius 0.5 and height 2
// about 1.31.
float shape_volume(const ColliderShape& s) {
  constexpr float pi = 3.14159265f;
  switch (s.kind) {
    case ShapeKind::sphere:
      return 4.0f / 3.0f * pi * s.radius * s.radius * s.radius;
    case ShapeKind::capsule: {
      // The height includes both caps. A capsule shorter than its two radii has no cylinder left
      // and counts as a sphere.
      const float cyl = std::max(0.0f, s.height - 2 * s.radius);
      return pi * s.radius * s.radius * (cyl + 4.0f / 3.0f * s.radius);
    }
    default:
      return 8.0f * s.half_extents.x * s.half_extents.y * s.half_extents.z;
  }
}

}  // namespace

PhysicsSystem::PhysicsSystem(World& world) : world_(world), world3d_(world.log()) {
  // Components enabled before the system existed join now, rigid bodies first so colliders find them.
  for (Rigidbody* rb : world.find_objects_of_type<Rigidbody>())
    if (rb->enabled()) add_rigidbody(*rb);
  for (Collider* c : world.find_objects_of_type<Collider>())
    if (c->enabled()) add_collider(*c);
  for (BoxCollider2D* b : world.find_objects_of_type<BoxCollider2D>())
    if (b->enabled()) add_box_2d(*b);
}

PhysicsSystem::~PhysicsSystem() {
  dolls_.clear();  // rigs remove their bodies while the world lives
}

// ---------------------------------------------------------------- records

uint64_t PhysicsSystem::user_of(uint32_t index) const {
  return pack_user(colliders_.generation(index), index);
}

PhysicsSystem::ColliderRec* PhysicsSystem::rec_of_user(uint64_t user) {
  return slot_of_user(colliders_, user);
}

// Walks from the object itself upwards, so the nearest registered Rigidbody wins. One that was
// never added, or has been removed, is not in the index and is passed over.
int PhysicsSystem::find_rigidbody_owner(const GameObject& obj) const {
  for (const Transform* t = &obj.transform(); t; t = t->parent())
    for (const auto& comp : t->game_object().components())
      if (auto it = rigidbody_index_.find(comp.get()); it != rigidbody_index_.end()) return it->second;
  return -1;
}

// Creates the record and the world body from the object's current pose and returns the slot in
// bodies_. The caller enters it in rigidbody_index_ or static_bodies_; a separate mesh body is
// reachable only through its collider.
int PhysicsSystem::new_body(GameObject& obj, Rigidbody* rb, bool separate) {
  const int bi = int(bodies_.insert());
  BodyRec& b = bodies_[bi];
  b.object = obj.ref();
  b.rigidbody = rb;
  b.separate = separate;
  b.pose = pose_of(obj, b.seen_version);
  b.depth = depth_of(obj);
  BodyDesc d;
  d.position = b.pose.position;
  d.rotation = b.pose.rotation;
  if (rb) {
    d.type = rb->is_kinematic ? BodyType::kinematic : BodyType::dynamic;
    // A mass of zero or less becomes 1 here, and apply_rigidbody_settings later leaves such a mass
    // unpushed, so the body keeps a usable value.
    d.mass = rb->mass > 0 ? rb->mass : 1.0f;
    d.linear_drag = rb->drag;
    d.angular_drag = rb->angular_drag;
    d.use_gravity = rb->use_gravity;
    d.freeze_rotation = rb->freeze_rotation;
    write_order_dirty_ = true;
  }
  b.id = world3d_.add_body(d);
  return bi;
}

// All non-mesh colliders of one object that have no Rigidbody above them share this body. It is
// made on first use, and detach drops it with its last collider.
int PhysicsSystem::static_body_for(GameObject& obj) {
  if (auto it = static_bodies_.find(obj.id()); it != static_bodies_.end()) return it->second;
  const int bi = new_body(obj, nullptr, false);
  static_bodies_[obj.id()] = bi;
  return bi;
}

// Removes the body but keeps its collider records, which are left unattached. Callers that want
// those colliders back in the world must attach them again, as remove_rigidbody does.
void PhysicsSystem::drop_body(int bi) {
  if (!bodies_.alive(bi)) return;
  BodyRec& b = bodies_[bi];
  world3d_.remove_body(b.id);
  // The collider ids are cleared along with the body, so a later detach returns early and does not
  // remove them from the world a second time.
  for (uint32_t ci : b.colliders) {
    colliders_[ci].body = -1;
    colliders_[ci].id = {};
  }
  // A separate mesh body is never in static_bodies_, and the same object may also own a shared
  // body there, so erasing by object id for a mesh body would lose the wrong entry.
  if (!b.rigidbody && !b.separate) static_bodies_.erase(b.object.id());
  if (b.rigidbody) write_order_dirty_ = true;
  bodies_.erase(bi);
}

// Expresses the collider in its body's space. With an unrotated body at (10,0,0), an unrotated
// object at (12,0,0) and a setup offset of (0,1,0), the result is (2,1,0). It uses the body's
// recorded pose, so sync_body must have run first if the body moved. The object must be live.
ColliderDesc PhysicsSystem::desc_for(const ColliderRec& c, const ColliderSetup& setup,
                                     const BodyRec& b) const {
  ColliderDesc d;
  d.shape = setup.shape;
  const GameObject* obj = c.object.get();
  const Pose own = pose_of(*obj);
  const quat inv = glm::inverse(b.pose.rotation);
  const vec3 local_pos = inv * (own.position - b.pose.position);
  const quat local_rot = inv * own.rotation;
  d.offset = local_pos + local_rot * setup.offset;
  d.rotation = local_rot * setup.rotation;
  d.is_trigger = c.component->is_trigger;
  d.layer = std::clamp(obj->layer(), 0, layer_count - 1);
  return d;
}

// Puts a collider record into the world on the right body. It does nothing for a record that is
// suspended, already attached or without an object, so callers may call it freely. If the
// component yields no setup, the record stays unattached and the next sync tries again.
void PhysicsSystem::attach(uint32_t ci) {
  ColliderRec& c = colliders_[ci];
  GameObject* obj = c.object.get();
  if (c.suspended || c.body >= 0 || !obj) return;
  auto setup = c.component->setup(obj->transform().lossy_scale());
  if (!setup) return;
  const bool mesh = setup->shape.kind == ShapeKind::mesh;
  // Mesh colliders skip the owner search: they get a fixed body of their own even beneath a
  // Rigidbody.
  int bi = mesh ? -1 : find_rigidbody_owner(*obj);
  if (mesh) {
    bi = new_body(*obj, nullptr, true);
    const MeshData& m = *primitive_mesh(setup->mesh_kind);
    std::vector<vec3> v;
    v.reserve(m.positions.size());
    // The scale is baked into the vertices, so a change of mesh scale needs a new shape.
    // sync_collider brings that about by detaching and attaching.
    for (const vec3& p : m.positions) v.push_back(p * setup->mesh_scale);
    setup->shape = ColliderShape::mesh(std::move(v), m.indices);
  } else if (bi < 0) {
    bi = static_body_for(*obj);
  }
  BodyRec& b = bodies_[bi];
  ColliderDesc d = desc_for(c, *setup, b);
  d.user = user_of(ci);
  c.id = world3d_.add_collider(b.id, d);
  // The world has its geometry by now. The record keeps the setup without the vertex and index
  // copies, and sync_collider compares that against a newly built one.
  if (mesh) setup->shape.vertices.clear(), setup->shape.indices.clear();
  c.setup = *setup;
  // Emptying the cached fields makes the next sync build the setup once more before it relies on
  // the cheap comparison.
  c.fields.reset();
  c.offset = d.offset;
  c.rotation = d.rotation;
  c.layer = d.layer;
  c.trigger = d.is_trigger;
  c.body = bi;
  b.colliders.push_back(ci);
}

// Takes a collider out of the world and keeps its record. An unattached record is left as it is.
void PhysicsSystem::detach(uint32_t ci) {
  ColliderRec& c = colliders_[ci];
  if (c.body < 0) return;
  BodyRec& b = bodies_[c.body];
  // Copied before c.body is reset, since the body may still have to be dropped below.
  const int bi = c.body;
  if (c.id) world3d_.remove_collider(c.id);
  std::erase(b.colliders, ci);
  c.body = -1;
  c.id = {};
  // Fixed bodies exist only for their colliders and go with the last one. A Rigidbody's body
  // stays, because it still moves its object without any collider.
  if (!b.rigidbody && b.colliders.empty()) drop_body(bi);
}

void PhysicsSystem::drop_collider(uint32_t ci) {
  // Must come before the erase: detach reads the record to find the body that lists it.
  detach(ci);
  ColliderRec& c = colliders_[ci];
  collider_index_.erase(c.component);
  colliders_.erase(ci);
}

// Reattaches every registered collider below the root so that each searches for its owner again.
// One beneath a nearer Rigidbody simply finds the same body as before.
void PhysicsSystem::rehome_under(GameObject& root) {
  std::vector<GameObject*> objs;
  collect_subtree(root, objs);
  for (GameObject* o : objs)
    for (const auto& comp : o->components())
      if (auto it = collider_index_.find(comp.get()); it != collider_index_.end()) {
        detach(it->second);
        attach(it->second);
      }
}

// ---------------------------------------------------------------- component entry points

void PhysicsSystem::add_collider(Collider& c) {
  GameObject& obj = c.game_object();
  // Registering twice, or on an inactive or dying object, is ignored. Nothing is queued, so the
  // component has to be added again once its object is active.
  if (collider_index_.contains(&c) || obj.is_destroy_pending() || !obj.active_in_hierarchy()) return;
  const uint32_t ci = colliders_.insert();
  ColliderRec& r = colliders_[ci];
  r.component = &c;
  r.object = obj.ref();
  collider_index_[&c] = ci;
  attach(ci);
}

void PhysicsSystem::remove_collider(Collider& c) {
  if (auto it = collider_index_.find(&c); it != collider_index_.end()) drop_collider(it->second);
}

void PhysicsSystem::add_rigidbody(Rigidbody& rb) {
  GameObject& obj = rb.game_object();
  if (rigidbody_index_.contains(&rb) || obj.is_destroy_pending() || !obj.active_in_hierarchy()) return;
  // The index entry must exist before rehome_under runs, because find_rigidbody_owner finds the
  // new body through it.
  rigidbody_index_[&rb] = new_body(obj, &rb, false);
  rehome_under(obj);
}

void PhysicsSystem::remove_rigidbody(Rigidbody& rb) {
  auto it = rigidbody_index_.find(&rb);
  if (it == rigidbody_index_.end()) return;
  const int bi = it->second;
  rigidbody_index_.erase(it);
  // A copy, since drop_body erases the record that holds the list.
  std::vector<uint32_t> orphans = bodies_[bi].colliders;
  drop_body(bi);
  // With the index entry already gone, each collider lands on the next Rigidbody further up or on
  // a fixed body.
  for (uint32_t ci : orphans) attach(ci);
}

// Returns an empty id for a Rigidbody that is not registered.
BodyId PhysicsSystem::body_of(const Rigidbody& rb) const {
  auto it = rigidbody_index_.find(&rb);
  return it == rigidbody_index_.end() ? BodyId{} : bodies_[it->second].id;
}

void PhysicsSystem::rigidbody_changed(Rigidbody& rb) {
  if (auto it = rigidbody_index_.find(&rb); it != rigidbody_index_.end()) {
    // Forgetting the applied settings forces a full push even if no field differs from the last
    // one.
    bodies_[it->second].applied.reset();
    apply_rigidbody_settings(bodies_[it->second]);
  }
}

// Clears everything registered in the object's subtree before it goes. Ragdolls go first, while
// the collider records they borrowed still exist, then colliders and boxes, then rigid bodies.
// drop_body is called directly instead of remove_rigidbody, so nothing gets reattached to a dying
// object.
void PhysicsSystem::object_destroying(GameObject& obj) {
  std::vector<GameObject*> objs;
  collect_subtree(obj, objs);
  // Runs backwards because drop_doll erases the entry at i; the entries still to be visited keep
  // their positions.
  for (size_t i = dolls_.size(); i-- > 0;)
    for (GameObject* o : objs)
      if (dolls_[i]->object.id() == o->id()) {
        drop_doll(i, false);
        break;
      }
  for (GameObject* o : objs)
    for (const auto& comp : o->components()) {
      if (auto it = collider_index_.find(comp.get()); it != collider_index_.end()) drop_collider(it->second);
      if (box_index_.contains(comp.get())) remove_box_2d(static_cast<BoxCollider2D&>(*comp));
    }
  for (GameObject* o : objs)
    for (const auto& comp : o->components())
      if (auto it = rigidbody_index_.find(comp.get()); it != rigidbody_index_.end()) {
        const int bi = it->second;
        rigidbody_index_.erase(it);
        drop_body(bi);
      }
}

// ---------------------------------------------------------------- keeping the world in step

// Settings are plain fields game code may write at any time, so every sync compares them with what the
// world was last given.
void PhysicsSystem::apply_rigidbody_settings(BodyRec& b) {
  const Rigidbody& rb = *b.rigidbody;
  const BodyRec::Settings now = BodyRec::Settings::of(rb);
  if (b.applied == now) return;
  b.applied = now;
  // A mass of zero or less is not passed on, so the world keeps the last valid one.
  if (rb.mass > 0) world3d_.set_mass(b.id, rb.mass);
  world3d_.set_drag(b.id, rb.drag, rb.angular_drag);
  world3d_.set_use_gravity(b.id, rb.use_gravity);
  world3d_.set_freeze_rotation(b.id, rb.freeze_rotation);
  world3d_.set_kinematic(b.id, rb.is_kinematic);
}

void PhysicsSystem::sync_body(BodyRec& b) {
  const GameObject* obj = b.object.get();
  if (!obj) return;
  if (b.rigidbody) apply_rigidbody_settings(b);
  const uint32_t version = obj->transform().version();
  if (version == b.seen_version) return;  // not moved since the pose was read
  // The version is stored even if the pose turns out equal, as after a change of scale alone, so
  // the next sync can stop at the version check.
  const Pose now = pose_of(*obj, b.seen_version);
  if (same(now, b.pose)) return;
  b.pose = now;
  // Kinematic bodies sweep to the new pose so they push what they meet; anything else jumps.
  if (b.rigidbody && b.rigidbody->is_kinematic)
    world3d_.set_pose(b.id, now.position, now.rotation);
  else
    world3d_.teleport(b.id, now.position, now.rotation);
}

// Brings one collider up to date at the least cost: version numbers first, then plain fields, then
// the full setup. A changed setup means a new shape and so a reattach; layer, trigger flag and
// local pose are changed in place.
void PhysicsSystem::sync_collider(uint32_t ci) {
  ColliderRec& c = colliders_[ci];
  if (c.suspended) return;
  // Disabling the component or destroying its object drops the record, so both are live here; this
  // walk touches every collider twice a frame, so it reads them directly.
  const GameObject* obj = &c.component->game_object();
  if (c.body < 0) {
    // Zero marks the record as never synced, so the first pass after a successful attach treats it
    // as moved.
    c.seen_version = 0;
    return attach(ci);
  }
  const uint32_t version = obj->transform().version();
  const uint32_t body_version = bodies_[c.body].seen_version;  // sync_body read it this pass
  // The body's version counts too: the local pose changes when the body moves under a collider
  // that stays where it is.
  const bool moved = c.seen_version == 0 || version != c.seen_version || body_version != c.seen_body_version;
  if (moved) c.scale = obj->transform().lossy_scale();
  std::optional<ColliderSetup> setup;
  // A component that reports no fields cannot be compared cheaply, so its setup is built on every
  // pass.
  if (std::optional<ColliderFields> fields = c.component->fields();
      moved || !fields || !c.fields || !(*fields == *c.fields)) {
    setup = c.component->setup(c.scale);
    if (!setup || !(*setup == c.setup)) {
      // Detaching may drop a fixed body along with its last collider; attach then makes a new one.
      detach(ci);
      c.seen_version = 0;
      return attach(ci);
    }
    c.fields = fields;
  }
  if (!c.id) return;
  c.seen_version = version;
  c.seen_body_version = body_version;
  const int layer = std::clamp(obj->layer(), 0, layer_count - 1);
  if (layer != c.layer) world3d_.set_collider_layer(c.id, c.layer = layer);
  if (c.component->is_trigger != c.trigger)
    world3d_.set_collider_trigger(c.id, c.trigger = c.component->is_trigger);
  if (!moved) return;
  const ColliderDesc d = desc_for(c, *setup, bodies_[c.body]);  // moved, so the setup was built
  if (d.offset != c.offset || d.rotation != c.rotation) {
    // Local poses are gathered here and handed over in one call at the end of sync_transforms.
    moved_parts_.push_back({c.id, d.offset, d.rotation});
    c.offset = d.offset;
    c.rotation = d.rotation;
  }
}

void PhysicsSystem::sync_transforms() {
  // Bodies come before colliders, because sync_collider reads the body's pose and version as
  // refreshed in this pass.
  bodies_.for_each([&](uint32_t, BodyRec& b) { sync_body(b); });
  moved_parts_.clear();
  colliders_.for_each([&](uint32_t ci, ColliderRec&) { sync_collider(ci); });
  world3d_.set_collider_local_poses(moved_parts_);
}

// Copies simulated poses to the transforms. Kinematic bodies are skipped since their transforms
// are the source, and sleeping ones since they have not moved.
void PhysicsSystem::write_back() {
  if (write_order_dirty_) {
    write_order_.clear();
    bodies_.for_each([&](uint32_t i, const BodyRec& b) {
      if (b.rigidbody) write_order_.push_back(int(i));
    });
    // Writing a parent also moves its children, so a child's own pose must be written after it to
    // stand. Depth 0 goes first, and equal depths keep slot order.
    std::stable_sort(write_order_.begin(), write_order_.end(),
                     [&](int a, int b) { return bodies_[a].depth < bodies_[b].depth; });
    write_order_dirty_ = false;
  }
  for (int bi : write_order_) {
    BodyRec& b = bodies_[bi];
    GameObject* obj = b.object.get();
    if (!bodies_.alive(bi) || !obj || b.rigidbody->is_kinematic || world3d_.is_sleeping(b.id)) continue;
    const Pose p = world3d_.pose(b.id);
    obj->transform().set_position_and_rotation(p.position, p.rotation);
    // Read back from the transform instead of storing p: the round trip through a parent can alter
    // the last digits, and the next sync would take the difference for a move and teleport the
    // body.
    b.pose = pose_of(*obj, b.seen_version);
  }
}

// The order matters. Transforms and unstarted ragdolls are brought up to date before the step, and
// all poses are written back before any hook runs, so hooks see objects where the step left them.
void PhysicsSystem::fixed_step(World&, float dt) {
  sync_transforms();
  follow_animation();
  boxes_.for_each([&](uint32_t, BoxRec& b) { sync_box(b); });
  world3d_.step(dt);
  write_back();
  write_back_ragdolls();
  // Only step() rebuilds the event lists, so hooks that add or remove colliders leave them intact.
  deliver(world3d_.events());
  world2d_.step();
  deliver_2d();
}

// ---------------------------------------------------------------- contacts

void PhysicsSystem::deliver(const std::vector<ContactEvent>& events) {
  struct Side {
    ObjectRef object;
    ObjectRef body_object;
  };
  auto side_of = [&](const ColliderRec& c) {
    Side s{c.object, {}};
    if (c.body >= 0 && bodies_[c.body].rigidbody) s.body_object = bodies_[c.body].object;
    return s;
  };
  for (const ContactEvent& e : events) {
    const ColliderRec* ra = rec_of_user(e.user_a);
    const ColliderRec* rb = rec_of_user(e.user_b);
    if (!ra || !rb) continue;  // removed by an earlier hook
    // Both sides are copied out as object references before the first hook, since a hook may
    // remove either collider and its record with it.
    const Side a = side_of(*ra), b = side_of(*rb);
    const auto hook = hook_for(e.kind, e.phase);
    const bool collision = e.kind == ContactKind::collision;
    // The normal and relative velocity are flipped for the second side, so each receiver gets them
    // from its own point of view. Trigger events carry no point or normal, which stay at their
    // defaults.
    auto send = [&](const Side& self, const Side& other, float sign) {
      Contact k;
      k.other = other.object;
      k.other_body = other.body_object;
      if (collision) {
        k.point = e.point;
        k.normal = e.normal * sign;
      }
      k.relative_velocity = e.relative_velocity * sign;
      if (GameObject* o = self.object.get()) call_contact(*o, hook, k);
      // A collider on the Rigidbody's own object would otherwise be told twice about one contact.
      if (self.body_object.id() != self.object.id())
        if (GameObject* o = self.body_object.get()) call_contact(*o, hook, k);
    };
    send(a, b, 1.0f);
    send(b, a, -1.0f);
  }
}

// ---------------------------------------------------------------- queries

void PhysicsSystem::sync_for_query() {
  if (synced_frame_ == world_.time().frame_count) return;
  sync_transforms();
  synced_frame_ = world_.time().frame_count;
}

std::optional<RaycastHit> PhysicsSystem::raycast(vec3 origin, vec3 direction, float max_distance,
                                                 uint32_t layer_mask, bool hit_triggers) {
  sync_for_query();
  auto hit = world3d_.raycast(origin, direction, max_distance, layer_mask, hit_triggers);
  if (!hit) return std::nullopt;
  if (const ColliderRec* c = rec_of_user(hit->user))
    return RaycastHit{c->object, c->component, hit->point, hit->normal, hit->distance};
  // The nearest collider belongs to no live component (a ragdoll part whose object went): look past it.
  auto all = raycast_all(origin, direction, max_distance, layer_mask, hit_triggers);
  if (all.empty()) return std::nullopt;
  return all.front();
}

std::vector<RaycastHit> PhysicsSystem::raycast_all(vec3 origin, vec3 direction, float max_distance,
                                                   uint32_t layer_mask, bool hit_triggers) {
  sync_for_query();
  std::vector<RaycastHit> out;
  for (const RayHit& h : world3d_.raycast_all(origin, direction, max_distance, layer_mask, hit_triggers))
    if (const ColliderRec* c = rec_of_user(h.user))
      out.push_back({c->object, c->component, h.point, h.normal, h.distance});
  return out;  // the world's hits come nearest first
}

// Returns each object once, even if several of its colliders overlap the sphere.
std::vector<ObjectRef> PhysicsSystem::overlap_sphere(vec3 center, float radius, uint32_t layer_mask,
                                                     bool hit_triggers) {
  sync_for_query();
  std::vector<ObjectRef> out;
  for (const OverlapHit& h : world3d_.overlap_sphere(center, radius, layer_mask, hit_triggers))
    if (const ColliderRec* c = rec_of_user(h.user))
      if (std::find(out.begin(), out.end(), c->object) == out.end()) out.push_back(c->object);
  return out;
}

// ---------------------------------------------------------------- 2D boxes

void PhysicsSystem::sync_box(BoxRec& b) {
  const GameObject* obj = b.object.get();
  if (!obj) return;
  const BoxCollider2D& c = *b.component;
  Frame2D f;
  if (frame2d_) {
    f = frame2d_(*obj);
  } else {
    f.center = vec2(obj->transform().position());
    f.scale = vec2(obj->transform().lossy_scale());
  }
  // With centre (100,50), scale 2, offset (3,0) and size (-10,4), the box sits at (106,50) and
  // measures 20 by 8. The absolute value keeps mirrored scales from giving a negative size.
  world2d_.set_center(b.id, f.center + c.offset * f.scale);
  world2d_.set_size(b.id, glm::abs(c.size * f.scale));
  world2d_.set_trigger(b.id, c.is_trigger);
  const Rigidbody2D* rb = obj->get_component<Rigidbody2D>();
  // A Rigidbody2D counts only while it is enabled and not static, and only on the box's own
  // object.
  world2d_.set_has_body(b.id, rb && rb->enabled() && rb->body_type != "static");
}

void PhysicsSystem::add_box_2d(BoxCollider2D& box) {
  GameObject& obj = box.game_object();
  if (box_index_.contains(&box) || obj.is_destroy_pending() || !obj.active_in_hierarchy()) return;
  const uint32_t bi = boxes_.insert();
  BoxRec& b = boxes_[bi];
  b.component = &box;
  b.object = obj.ref();
  Box2DDesc d;
  d.user = pack_user(boxes_.generation(bi), bi);
  b.id = world2d_.add_box(d);
  box_index_[&box] = bi;
  // The description carried only the user value, so the real geometry has to be pushed now for the
  // box to be usable before the next fixed step.
  sync_box(b);
}

void PhysicsSystem::remove_box_2d(BoxCollider2D& box) {
  auto it = box_index_.find(&box);
  if (it == box_index_.end()) return;
  world2d_.remove_box(boxes_[it->second].id);
  boxes_.erase(it->second);
  box_index_.erase(it);
}

// Syncs both boxes first, because they may have moved since the last step. The result is empty if
// either box is not registered.
std::optional<float> PhysicsSystem::distance_2d(const BoxCollider2D& a, const BoxCollider2D& b) {
  auto ia = box_index_.find(&a), ib = box_index_.find(&b);
  if (ia == box_index_.end() || ib == box_index_.end()) return std::nullopt;
  sync_box(boxes_[ia->second]);
  sync_box(boxes_[ib->second]);
  return world2d_.distance(boxes_[ia->second].id, boxes_[ib->second].id);
}

// The 2D counterpart of deliver. Here the other body is the other object itself if it has a
// Rigidbody2D; parents are not searched, and no point, normal or velocity is filled in.
void PhysicsSystem::deliver_2d() {
  auto object_of = [&](uint64_t user) -> ObjectRef {
    const BoxRec* b = slot_of_user(boxes_, user);
    return b ? b->object : ObjectRef();
  };
  for (const ContactEvent2D& e : world2d_.events()) {
    const ObjectRef a = object_of(e.user_a), b = object_of(e.user_b);
    if (!a || !b) continue;
    const auto hook = hook_for(e.kind, e.phase);
    auto body_of_obj = [](const ObjectRef& o) { return o->get_component<Rigidbody2D>() ? o : ObjectRef(); };
    // Both contacts are built before either hook runs, since the first hook may change or destroy
    // the objects they are read from.
    Contact ka, kb;
    ka.other = b;
    ka.other_body = body_of_obj(b);
    kb.other = a;
    kb.other_body = body_of_obj(a);
    if (GameObject* o = a.get()) call_contact(*o, hook, ka);
    if (GameObject* o = b.get()) call_contact(*o, hook, kb);
  }
}

// ---------------------------------------------------------------- ragdolls

PhysicsSystem::DollRec* PhysicsSystem::doll_of(const Ragdoll& doll) const {
  for (const auto& d : dolls_)
    if (d->component == &doll) return d.get();
  return nullptr;
}

bool PhysicsSystem::ragdoll_initialised(const Ragdoll& doll) const {
  return doll_of(doll) != nullptr;
}

bool PhysicsSystem::ragdoll_started(const Ragdoll& doll) const {
  const DollRec* d = doll_of(doll);
  return d && d->started;
}

namespace {

// A ragdoll part that has a usable collider, gathered before sorting and mass sharing.
struct PartInput {
  int index;  // in Ragdoll::parts
  GameObject* object;
  uint32_t collider;
  ColliderSetup setup;
  int depth;
  float volume;
};

// Nearest part ancestor among the placed ones, else the nearest placed part by centre distance.
int choose_parent(const PartInput& p, const std::vector<PartInput>& placed, bool& by_hierarchy) {
  // Climbs from the part's parent, so the closest ancestor already placed wins. The returned index
  // is also the rig part index, because `placed` and the descriptions grow in step.
  for (const Transform* t = p.object->transform().parent(); t; t = t->parent())
    for (size_t i = 0; i < placed.size(); ++i)
      if (&placed[i].object->transform() == t) return by_hierarchy = true, int(i);
  by_hierarchy = false;
  int best = -1;
  float best_d = 0;
  const vec3 at = p.object->transform().transform_point(vec3(0));
  for (size_t i = 0; i < placed.size(); ++i) {
    const float d = glm::length(placed[i].object->transform().position() - at);
    if (best < 0 || d < best_d) best = int(i), best_d = d;
  }
  return best;
}

}  // namespace

// Builds the rig from the parts' colliders and suspends the originals. Calling it again is
// harmless and returns true. It returns false, with a warning, if no part is active with a
// registered collider that yields a setup.
bool PhysicsSystem::initialise_ragdoll(Ragdoll& doll) {
  if (doll_of(doll)) return true;
  std::vector<PartInput> inputs;
  for (int i = 0; i < int(doll.parts.size()); ++i) {
    GameObject* o = doll.parts[i].get();
    if (!o || !o->active_in_hierarchy()) continue;
    uint32_t ci = ~0u;
    for (const auto& comp : o->components())
      if (auto it = collider_index_.find(comp.get());
          it != collider_index_.end() && !colliders_[it->second].suspended) {
        ci = it->second;
        break;
      }
    if (ci == ~0u) continue;
    auto setup = colliders_[ci].component->setup(o->transform().lossy_scale());
    if (!setup) continue;
    if (setup->shape.kind == ShapeKind::mesh)
      setup->shape = ColliderShape::box(colliders_[ci].component->local_half_extents() * setup->mesh_scale);
    inputs.push_back({i, o, ci, *setup, depth_of(*o), shape_volume(setup->shape)});
  }
  if (inputs.empty()) {
    world_.log().warning("Ragdoll on '" + doll.game_object().name() + "' has no part with a collider");
    return false;
  }
  // Shallow parts come first so that ancestors are placed before their descendants. At equal depth
  // the larger part leads, and the first of all becomes the rig's root, the one part without a
  // parent.
  std::stable_sort(inputs.begin(), inputs.end(), [](const PartInput& a, const PartInput& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.volume > b.volume;
  });
  float total_volume = 0;
  for (const auto& p : inputs) total_volume += p.volume;

  auto rec = std::make_unique<DollRec>();
  rec->component = &doll;
  rec->object = doll.game_object().ref();
  rec->rig_part.assign(doll.parts.size(), -1);
  std::vector<RagdollPartDesc> descs;
  std::vector<PartInput> placed;
  for (const PartInput& p : inputs) {
    RagdollPartDesc d;
    d.name = p.object->name();
    d.shape = p.setup.shape;
    d.collider_offset = p.setup.offset;
    d.collider_rotation = p.setup.rotation;
    const Pose pose = pose_of(*p.object);
    d.position = pose.position;
    d.rotation = pose.rotation;
    // Mass follows volume: with a total of 70, parts of volume 3 and 1 get 52.5 and 17.5. The
    // floor of 0.1 keeps tiny parts from becoming nearly weightless, so the sum can slightly
    // exceed the total.
    d.mass = std::max(0.1f, doll.total_mass * (total_volume > 0 ? p.volume / total_volume : 1.0f));
    if (p.setup.shape.kind == ShapeKind::capsule) d.joint_axis = p.setup.rotation * vec3(0, 1, 0);
    d.swing1 = d.swing2 = 40.0f;
    d.twist = 25.0f;
    d.layer = std::clamp(p.object->layer(), 0, layer_count - 1);
    // The part carries the original collider's user value, so contacts and ray hits on the rig
    // resolve to the component the game knows.
    d.user = user_of(p.collider);
    if (!placed.empty()) {
      bool by_hierarchy = false;
      d.parent = choose_parent(p, placed, by_hierarchy);
      if (!by_hierarchy) {
        const vec3 mine = pose.position + pose.rotation * p.setup.offset;
        const PartInput& q = placed[d.parent];
        const vec3 theirs =
            q.object->transform().position() + q.object->transform().rotation() * q.setup.offset;
        // Without a hierarchy link the part's own origin says nothing about where the two meet, so
        // the joint goes halfway between the collider centres: (0,0,0) and (0,2,0) give (0,1,0).
        d.joint_anchor = (mine + theirs) * 0.5f;
      }
    }
    rec->rig_part[p.index] = int(descs.size());
    rec->part_objects.push_back(p.object->ref());
    rec->suspended.push_back(p.collider);
    descs.push_back(std::move(d));
    placed.push_back(p);
  }
  // The originals leave the world before the rig's bodies enter it, otherwise both would occupy
  // the same space. The suspended flag stops sync_collider from attaching them again.
  for (uint32_t ci : rec->suspended) {
    detach(ci);
    colliders_[ci].suspended = true;
  }
  rec->rig = std::make_unique<RagdollRig>(world3d_, descs);
  // The body's other colliders (a capsule for the agent, say) must not shove the parts apart.
  std::vector<GameObject*> objs;
  collect_subtree(doll.game_object(), objs);
  bodies_.for_each([&](uint32_t, const BodyRec& b) {
    if (std::find(objs.begin(), objs.end(), b.object.get()) == objs.end()) return;
    for (size_t i = 0; i < rec->rig->part_count(); ++i)
      world3d_.set_bodies_collide(b.id, rec->rig->part_body(i), false);
  });
  dolls_.push_back(std::move(rec));
  return true;
}

void PhysicsSystem::start_ragdoll(Ragdoll& doll, const std::vector<int>& hit_parts, vec3 impulse) {
  if (!initialise_ragdoll(doll)) return;
  DollRec& d = *doll_of(doll);
  if (d.started) return;
  // The last fixed step may lie behind the current animation, so the rig is moved to the present
  // pose before it takes over.
  follow_animation();
  std::vector<int> hits;
  // Translates indices in Ragdoll::parts to rig parts and leaves out invalid ones. With rig_part
  // {0,-1,1}, hits {1,2,7} become {1}: entry 1 has no rig part and 7 is out of range.
  for (int h : hit_parts)
    if (h >= 0 && size_t(h) < d.rig_part.size() && d.rig_part[h] >= 0) hits.push_back(d.rig_part[h]);
  d.rig->start(hits, impulse);
  d.started = true;
}

// Moves the parts of every ragdoll that has not started to their objects' poses. Parts whose
// object is gone keep their last pose.
void PhysicsSystem::follow_animation() {
  for (auto& d : dolls_) {
    if (d->started) continue;
    for (size_t i = 0; i < d->part_objects.size(); ++i)
      if (const GameObject* o = d->part_objects[i].get()) {
        const Pose p = pose_of(*o);
        d->rig->set_part_pose(i, p.position, p.rotation);
      }
  }
}

// Once a ragdoll has started, its parts drive the objects. They are stored shallowest first, so a
// parent's write does not undo a child's.
void PhysicsSystem::write_back_ragdolls() {
  for (auto& d : dolls_) {
    if (!d->started) continue;
    for (size_t i = 0; i < d->part_objects.size(); ++i)
      if (GameObject* o = d->part_objects[i].get()) {
        const Pose p = d->rig->part_pose(i);
        o->transform().set_position_and_rotation(p.position, p.rotation);
      }
  }
}

// Ends a ragdoll and releases the colliders it borrowed. Pass false for `reattach` when the object
// is being destroyed, so that its colliders do not return to the world.
void PhysicsSystem::drop_doll(size_t index, bool reattach) {
  std::unique_ptr<DollRec> d = std::move(dolls_[index]);
  dolls_.erase(dolls_.begin() + std::ptrdiff_t(index));
  // The rig's bodies must be gone before the original colliders come back in the same places.
  d->rig.reset();
  for (uint32_t ci : d->suspended) {
    // A part's collider may have been dropped while the rig carried it.
    if (!colliders_.alive(ci)) continue;
    ColliderRec& c = colliders_[ci];
    c.suspended = false;
    if (reattach) attach(ci);
  }
}

void PhysicsSystem::remove_ragdoll(Ragdoll& doll) {
  // Returns straight after the drop, since the erase shifts the entries this loop is counting
  // through.
  for (size_t i = 0; i < dolls_.size(); ++i)
    if (dolls_[i]->component == &doll) return drop_doll(i, true);
}

}  // namespace engine
