#pragma once
// The frame loop's physics: owns the Bullet world and the 2D box world, keeps them in step with the
// scene's physics components, steps them in the fixed steps and delivers their contacts as hooks.
// Game code queries it: `world.find_system<PhysicsSystem>()->raycast(...)`.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/slot_pool.h"
#include "engine/core/world.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_world.h"

namespace engine {

class Collider;
class Rigidbody;
class BoxCollider2D;
class Rigidbody2D;
class Ragdoll;
class RagdollRig;
struct ColliderSetup;

struct RaycastHit {
  ObjectRef object;               // the object that carries the collider
  Component* collider = nullptr;  // valid until the end of the frame
  vec3 point{0};
  vec3 normal{0};
  float distance = 0;
};

inline constexpr float infinite_distance = std::numeric_limits<float>::infinity();

class PhysicsSystem final : public WorldSystem {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  void fixed_step(World& world, float dt) override;
  void object_destroying(GameObject& obj) override;

  // --- queries; the first query of a frame brings colliders moved by code up to date.
  std::optional<RaycastHit> raycast(vec3 origin, vec3 direction, float max_distance = infinite_distance,
                                    uint32_t layer_mask = all_layers, bool hit_triggers = true);
  // Every hit along the ray, nearest first.
  std::vector<RaycastHit> raycast_all(vec3 origin, vec3 direction, float max_distance = infinite_distance,
                                      uint32_t layer_mask = all_layers, bool hit_triggers = true);
  // The objects with a collider touching or inside the sphere, each once.
  std::vector<ObjectRef> overlap_sphere(vec3 center, float radius, uint32_t layer_mask = all_layers,
                                        bool hit_triggers = true);
  // Pushes every object's moved pose, scale, layer and collider settings into the physics world.
  void sync_transforms();

  void set_gravity(vec3 g) { world3d_.set_gravity(g); }
  vec3 gravity() const { return world3d_.gravity(); }
  // 2D boxes only report overlaps; nothing falls, so this is kept for callers that set it.
  void set_gravity_2d(vec2 g) { gravity2d_ = g; }
  vec2 gravity_2d() const { return gravity2d_; }
  void set_layers_collide(int a, int b, bool collide) { world3d_.set_layers_collide(a, b, collide); }

  // Where a 2D box sits: by default the object's world position and scale (x, y). The UI may install
  // its own layout here.
  struct Frame2D {
    vec2 center{0};
    vec2 scale{1};
  };
  using Frame2DSource = std::function<Frame2D(const GameObject&)>;
  void set_frame_2d_source(Frame2DSource source) { frame2d_ = std::move(source); }

  PhysicsWorld& physics_world() { return world3d_; }
  Physics2D& physics_2d() { return world2d_; }

  // --- used by the components
  void add_collider(Collider& c);
  void remove_collider(Collider& c);
  void add_rigidbody(Rigidbody& rb);
  void remove_rigidbody(Rigidbody& rb);
  BodyId body_of(const Rigidbody& rb) const;
  void rigidbody_changed(Rigidbody& rb);  // settings changed by code
  void add_box_2d(BoxCollider2D& box);
  void remove_box_2d(BoxCollider2D& box);
  std::optional<float> distance_2d(const BoxCollider2D& a, const BoxCollider2D& b);
  bool initialise_ragdoll(Ragdoll& doll);
  void start_ragdoll(Ragdoll& doll, const std::vector<int>& hit_parts, vec3 impulse);
  bool ragdoll_initialised(const Ragdoll& doll) const;
  bool ragdoll_started(const Ragdoll& doll) const;
  void remove_ragdoll(Ragdoll& doll);

 private:
  struct ColliderRec;
  struct BodyRec;
  struct BoxRec;
  struct DollRec;

  uint64_t user_of(uint32_t index) const;
  ColliderRec* rec_of_user(uint64_t user);
  int find_rigidbody_owner(const GameObject& obj) const;
  int new_body(GameObject& obj, Rigidbody* rb, bool separate);
  int static_body_for(GameObject& obj);
  void attach(uint32_t ci);
  void detach(uint32_t ci);
  void drop_collider(uint32_t ci);
  void drop_body(int bi);
  void rehome_under(GameObject& root);
  ColliderDesc desc_for(const ColliderRec& c, const ColliderSetup& setup, const BodyRec& b) const;
  void sync_for_query();
  void sync_body(BodyRec& b);
  void sync_collider(uint32_t ci);
  void apply_rigidbody_settings(BodyRec& b);
  void write_back();
  void follow_animation();
  void write_back_ragdolls();
  void deliver(const std::vector<ContactEvent>& events);
  void sync_box(BoxRec& b);
  void deliver_2d();
  void drop_doll(size_t index, bool reattach);
  DollRec* doll_of(const Ragdoll& doll) const;

  World& world_;
  PhysicsWorld world3d_;
  Physics2D world2d_;
  vec2 gravity2d_{0, -9.81f};
  Frame2DSource frame2d_;
  SlotPool<ColliderRec> colliders_;
  SlotPool<BodyRec> bodies_;  // indexed by int, -1 meaning none
  SlotPool<BoxRec> boxes_;
  std::unordered_map<const Component*, uint32_t> collider_index_;
  std::unordered_map<const Component*, int> rigidbody_index_;
  std::unordered_map<const Component*, uint32_t> box_index_;
  std::unordered_map<ObjectId, int> static_bodies_;
  std::vector<int> write_order_;  // dynamic-capable bodies, parents first
  bool write_order_dirty_ = false;
  std::vector<std::unique_ptr<DollRec>> dolls_;
  std::vector<PhysicsWorld::LocalPose> moved_parts_;  // scratch of sync_transforms
  uint64_t synced_frame_ = ~uint64_t(0);
};

}  // namespace engine
