/*
 * Turns component settings into shapes and passes component calls on to the PhysicsSystem of the
 * object's world. A 3D collider's setup() bakes the world scale into a ColliderSetup, whose
 * tolerant comparison tells a real change of shape from rounding noise. Enabling or disabling a
 * collider, Rigidbody or 2D box adds it to or removes it from the system. Force and velocity calls
 * on a Rigidbody go through with_body, which looks the body up on each call, so no body id is
 * stored here.
 */
#include "engine/physics/physics_components.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/load_context.h"
#include "engine/data/type_registry.h"
#include "engine/render/primitives.h"

namespace engine {

namespace {

PhysicsSystem* system_of(const Component& c) {
  return c.world().find_system<PhysicsSystem>();
}

float max_abs(float a, float b) {
  return std::max(std::abs(a), std::abs(b));
}

// The offset keeps the sign of the scale, so a mirrored object mirrors its collider's position:
// centre (1, 0, 0) at scale (-2, 1, 1) gives (-2, 0, 0). The callers build the shape from absolute
// sizes.
ColliderSetup primitive_setup(ColliderShape shape, vec3 center, vec3 scale) {
  ColliderSetup s;
  s.shape = std::move(shape);
  s.offset = center * scale;
  return s;
}

// The base's flag as a member of the registered type, which the field list wants.
template <class T>
bool T::*trigger_field() {
  // `is_trigger` is declared in Collider, so this expression is a pointer to a member of Collider;
  // the return converts it to a member of T.
  return &T::is_trigger;
}

struct Primitive {
  MeshData mesh;
  Bounds bounds;  // kept with the mesh: colliders sized by it ask every step
};

const Primitive* primitive(int kind) {
  // Built once; read-only afterwards.
  static const std::array<Primitive, primitive_mesh_count> primitives = [] {
    std::array<Primitive, primitive_mesh_count> p;
    for (int i = 0; i < primitive_mesh_count; ++i) {
      p[i].mesh = make_primitive(PrimitiveMesh(i));
      p[i].bounds = mesh_bounds(p[i].mesh);
    }
    return p;
  }();
  // The -1 that mesh_kind() returns for "no mesh" ends up here as null, so callers may pass it in
  // unchecked. The returned pointer stays valid because the array is static.
  return kind >= 0 && kind < primitive_mesh_count ? &primitives[kind] : nullptr;
}

}  // namespace

const MeshData* primitive_mesh(int kind) {
  const Primitive* p = primitive(kind);
  return p ? &p->mesh : nullptr;
}

// Sizes come from the object's world scale, read back from its rotated matrix, so a turning object's
// scale wobbles in the last bits; that is not a new shape (rebuilding it would also end its contacts).
namespace {
// The absolute part covers values near zero, the relative part larger ones: around 100 the
// tolerance is about 0.001.
bool nearly_same(float a, float b) {
  return std::abs(a - b) <= 1e-6f + 1e-5f * std::max(std::abs(a), std::abs(b));
}
bool nearly_same(vec3 a, vec3 b) {
  return nearly_same(a.x, b.x) && nearly_same(a.y, b.y) && nearly_same(a.z, b.z);
}
}  // namespace

// Rotation is compared exactly because setup() takes it from constants, not from the measured
// scale. A field added to ColliderSetup must be compared here too, or a change to it alone would
// look like the same shape.
bool ColliderSetup::operator==(const ColliderSetup& o) const {
  return shape.kind == o.shape.kind && nearly_same(shape.half_extents, o.shape.half_extents) &&
         nearly_same(shape.radius, o.shape.radius) && nearly_same(shape.height, o.shape.height) &&
         nearly_same(offset, o.offset) && rotation == o.rotation && mesh_kind == o.mesh_kind &&
         nearly_same(mesh_scale, o.mesh_scale);
}

// ---------------------------------------------------------------- colliders

void Collider::on_enable() {
  if (auto* ps = system_of(*this)) ps->add_collider(*this);
}

void Collider::on_disable() {
  if (auto* ps = system_of(*this)) ps->remove_collider(*this);
}

void BoxCollider::describe(TypeInfo<BoxCollider>& t) {
  t.field("center", &BoxCollider::center)
      .field("size", &BoxCollider::size)
      .field("is_trigger", trigger_field<BoxCollider>());
}

std::optional<ColliderSetup> BoxCollider::setup(vec3 s) const {
  // Size 2 at scale 3 gives a half extent of 3. The floor keeps a flat or zero-scaled box from
  // having no thickness.
  const vec3 half = glm::max(glm::abs(size * s) * 0.5f, vec3(1e-4f));
  return primitive_setup(ColliderShape::box(half), center, s);
}

// Packs what setup() reads, leaving unused slots zero. A field that setup() starts to read must be
// added here as well, or the sync could miss its edits. `is_trigger` is left out because the setup
// does not hold it.
std::optional<ColliderFields> BoxCollider::fields() const {
  return ColliderFields{{center.x, center.y, center.z, size.x, size.y, size.z}};
}

void SphereCollider::describe(TypeInfo<SphereCollider>& t) {
  t.field("center", &SphereCollider::center)
      .field("radius", &SphereCollider::radius)
      .field("is_trigger", trigger_field<SphereCollider>());
}

// A sphere cannot be stretched, so the largest absolute scale wins: radius 0.5 at scale (1, -3, 2)
// becomes 1.5.
std::optional<ColliderSetup> SphereCollider::setup(vec3 s) const {
  const float r = std::max(std::abs(radius) * std::max(max_abs(s.x, s.y), std::abs(s.z)), 1e-4f);
  return primitive_setup(ColliderShape::sphere(r), center, s);
}

std::optional<ColliderFields> SphereCollider::fields() const {
  return ColliderFields{{center.x, center.y, center.z, radius}};
}

void CapsuleCollider::describe(TypeInfo<CapsuleCollider>& t) {
  t.field("center", &CapsuleCollider::center)
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction)
      .field("is_trigger", trigger_field<CapsuleCollider>());
}

// The height follows the scale along the capsule's axis, the radius the larger scale across it.
// The height includes the caps, so it is never less than twice the radius: radius 0.5 and height 2
// along Y at scale (2, 1, 1) give radius 1 and height 2, a sphere.
std::optional<ColliderSetup> CapsuleCollider::setup(vec3 s) const {
  // An out-of-range direction falls to the nearest axis, so 7 means Z, and the indexing of `s`
  // stays in bounds.
  const int axis = std::clamp(direction, 0, 2);
  const float across = max_abs(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  const float r = std::max(std::abs(radius) * across, 1e-4f);
  const float h = std::max(std::abs(height * s[axis]), 2 * r);
  ColliderSetup setup = primitive_setup(ColliderShape::capsule(r, h), center, s);
  // The shape runs along local Y; turn it onto the chosen axis.
  constexpr float quarter = 1.5707963f;
  // A quarter turn back about Z takes +Y to +X, and one forward about X takes +Y to +Z. Direction
  // 1 keeps the identity rotation.
  if (axis == 0) setup.rotation = glm::angleAxis(-quarter, vec3(0, 0, 1));
  if (axis == 2) setup.rotation = glm::angleAxis(quarter, vec3(1, 0, 0));
  return setup;
}

std::optional<ColliderFields> CapsuleCollider::fields() const {
  return ColliderFields{{center.x, center.y, center.z, radius, height, float(direction)}};
}

// Radius 0.5 and height 2 along X give (1, 0.5, 0.5).
vec3 CapsuleCollider::local_half_extents() const {
  vec3 h(radius);
  h[std::clamp(direction, 0, 2)] = std::max(height * 0.5f, radius);
  return h;
}

void MeshCollider::describe(TypeInfo<MeshCollider>& t) {
  t.field("mesh", &MeshCollider::mesh)
      .field("convex", &MeshCollider::convex)
      .field("is_trigger", trigger_field<MeshCollider>());
}

// The collider's own name wins over the MeshFilter. The filter's field is read through its type's
// field list as JSON, which may hold a name or a number; a number in range is returned directly,
// while a name still has to be looked up.
int MeshCollider::mesh_kind() const {
  std::string name = mesh;
  if (name.empty())
    if (const Component* filter = game_object().get_component("MeshFilter"))
      if (const FieldAccessorBase* f = filter->type().find_field("mesh")) {
        const nlohmann::json j = f->write(filter, SaveContext{});
        if (j.is_string()) name = j.get<std::string>();
        if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() < primitive_mesh_count)
          return j.get<int>();
      }
  if (auto kind = primitive_from_name(name)) return int(*kind);
  // The flag is mutable so that this const method can set it. It is not reset here, so a later
  // failure on the same collider stays silent.
  if (!warned_) {
    warned_ = true;
    log("MeshCollider on '" + game_object().name() + "' has no mesh" +
        (name.empty() ? std::string() : " named '" + name + "'"));
  }
  return -1;
}

// Without a usable mesh this and local_center() describe a unit cube around the object's origin,
// so callers still get a size.
vec3 MeshCollider::local_half_extents() const {
  const Primitive* p = primitive(mesh_kind());
  return p ? (p->bounds.max - p->bounds.min) * 0.5f : vec3(0.5f);
}

vec3 MeshCollider::local_center() const {
  const Primitive* p = primitive(mesh_kind());
  return p ? (p->bounds.max + p->bounds.min) * 0.5f : vec3(0);
}

// The result also depends on the MeshFilter and on a Rigidbody, which is why this class leaves
// fields() at its empty default.
std::optional<ColliderSetup> MeshCollider::setup(vec3 s) const {
  const int kind = mesh_kind();
  if (kind < 0) return std::nullopt;
  const Rigidbody* rb = game_object().get_component_in_parent<Rigidbody>();
  // Switching that Rigidbody between kinematic and dynamic swaps the shape between mesh and box,
  // so the new setup no longer equals the old one.
  if (convex || (rb && rb->enabled() && !rb->is_kinematic)) {
    const Bounds& b = primitive(kind)->bounds;
    const vec3 half = glm::max(glm::abs((b.max - b.min) * 0.5f * s), vec3(1e-4f));
    return primitive_setup(ColliderShape::box(half), (b.max + b.min) * 0.5f, s);
  }
  // The triangles keep their own frame, so the offset stays zero, and the scale travels separately
  // with its sign.
  ColliderSetup setup;
  setup.shape.kind = ShapeKind::mesh;
  setup.mesh_kind = kind;
  setup.mesh_scale = s;
  return setup;
}

// ---------------------------------------------------------------- rigid bodies

void Rigidbody::describe(TypeInfo<Rigidbody>& t) {
  t.field("mass", &Rigidbody::mass)
      .field("drag", &Rigidbody::drag)
      .field("angular_drag", &Rigidbody::angular_drag)
      .field("use_gravity", &Rigidbody::use_gravity)
      .field("is_kinematic", &Rigidbody::is_kinematic)
      .field("freeze_rotation", &Rigidbody::freeze_rotation)
      .operation("set_kinematic", &Rigidbody::set_kinematic)
      .operation("wake_up", &Rigidbody::wake_up);
  t.limit("mass", 0, 1e6).limit("drag", 0, 1e6).limit("angular_drag", 0, 1e6);
}

void Rigidbody::on_enable() {
  if (auto* ps = system_of(*this)) ps->add_rigidbody(*this);
}

void Rigidbody::on_disable() {
  if (auto* ps = system_of(*this)) ps->remove_rigidbody(*this);
}

namespace {
// The body and its world, or nothing without a system or while the body is not in the world.
template <class F>
auto with_body(const Rigidbody& rb, F&& f) {
  // An empty id covers both a missing system and a missing body, so `ps` can be used unchecked
  // after the test. The result type comes from the callback, and its default is returned when
  // there is no body: a zero vector, false or nothing.
  PhysicsSystem* ps = system_of(rb);
  const BodyId id = ps ? ps->body_of(rb) : BodyId{};
  using R = decltype(f(std::declval<PhysicsWorld&>(), id));
  if (!id) return R{};
  return f(ps->physics_world(), id);
}
}  // namespace

// When with_body finds no body the call is dropped, not kept for later. The same goes for the
// other force and torque calls and the velocity setters below.
void Rigidbody::add_force(vec3 force, ForceMode mode) {
  with_body(*this, [&](PhysicsWorld& w, BodyId id) { w.add_force(id, force, mode); });
}
void Rigidbody::add_relative_force(vec3 force, ForceMode mode) {
  with_body(*this, [&](PhysicsWorld& w, BodyId id) { w.add_relative_force(id, force, mode); });
}
void Rigidbody::add_force_at_position(vec3 force, vec3 point, ForceMode mode) {
  with_body(*this, [&](PhysicsWorld& w, BodyId id) { w.add_force_at_position(id, force, point, mode); });
}
void Rigidbody::add_torque(vec3 torque, ForceMode mode) {
  with_body(*this, [&](PhysicsWorld& w, BodyId id) { w.add_torque(id, torque, mode); });
}
void Rigidbody::add_relative_torque(vec3 torque, ForceMode mode) {
  with_body(*this, [&](PhysicsWorld& w, BodyId id) { w.add_relative_torque(id, torque, mode); });
}
void Rigidbody::add_explosion_force(float force, vec3 center, float radius, float upwards, ForceMode mode) {
  with_body(*this, [&](PhysicsWorld& w, BodyId id) {
    w.add_explosion_force(id, force, center, radius, upwards, mode);
  });
}
// Zero can mean a body at rest or no body at all.
vec3 Rigidbody::velocity() const {
  return with_body(*this, [](PhysicsWorld& w, BodyId id) { return w.linear_velocity(id); });
}
void Rigidbody::set_velocity(vec3 v) {
  with_body(*this, [&](PhysicsWorld& w, BodyId id) { w.set_linear_velocity(id, v); });
}
vec3 Rigidbody::angular_velocity() const {
  return with_body(*this, [](PhysicsWorld& w, BodyId id) { return w.angular_velocity(id); });
}
void Rigidbody::set_angular_velocity(vec3 v) {
  with_body(*this, [&](PhysicsWorld& w, BodyId id) { w.set_angular_velocity(id, v); });
}
bool Rigidbody::is_sleeping() const {
  return with_body(*this, [](PhysicsWorld& w, BodyId id) { return w.is_sleeping(id); });
}
void Rigidbody::wake_up() {
  with_body(*this, [](PhysicsWorld& w, BodyId id) { w.wake_up(id); });
}

// The field is set first so that the system sees the new value when it is told. Assigning
// `is_kinematic` directly skips that notice. set_use_gravity() works the same way.
void Rigidbody::set_kinematic(bool kinematic) {
  is_kinematic = kinematic;
  if (auto* ps = system_of(*this)) ps->rigidbody_changed(*this);
}

void Rigidbody::set_use_gravity(bool on) {
  use_gravity = on;
  if (auto* ps = system_of(*this)) ps->rigidbody_changed(*this);
}

// ---------------------------------------------------------------- 2D

void BoxCollider2D::describe(TypeInfo<BoxCollider2D>& t) {
  t.field("offset", &BoxCollider2D::offset)
      .field("size", &BoxCollider2D::size)
      .field("is_trigger", &BoxCollider2D::is_trigger);
}

void BoxCollider2D::on_enable() {
  if (auto* ps = system_of(*this)) ps->add_box_2d(*this);
}

void BoxCollider2D::on_disable() {
  if (auto* ps = system_of(*this)) ps->remove_box_2d(*this);
}

// The lookup uses this box's world for both boxes.
std::optional<float> BoxCollider2D::distance(const BoxCollider2D& other) const {
  auto* ps = system_of(*this);
  return ps ? ps->distance_2d(*this, other) : std::nullopt;
}

void Rigidbody2D::describe(TypeInfo<Rigidbody2D>& t) {
  t.field("body_type", &Rigidbody2D::body_type).field("gravity_scale", &Rigidbody2D::gravity_scale);
}

// ---------------------------------------------------------------- registration

void register_physics_types(Registry& registry) {
  // Components are looked up by these names, as explode() does for MeshFilter, so a rename must
  // reach such lookups too. Collider is abstract, so only its concrete shapes are registered.
  registry.add<BoxCollider>("BoxCollider");
  registry.add<SphereCollider>("SphereCollider");
  registry.add<CapsuleCollider>("CapsuleCollider");
  registry.add<MeshCollider>("MeshCollider");
  registry.add<Rigidbody>("Rigidbody");
  registry.add<BoxCollider2D>("BoxCollider2D");
  registry.add<Rigidbody2D>("Rigidbody2D");
  registry.add<Ragdoll>("Ragdoll");
  registry.add<DestructionEffects>("DestructionEffects");
}

}  // namespace engine
