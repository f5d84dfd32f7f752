// Ragdoll and DestructionEffects: the two components that turn a model over to physics.
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/load_context.h"
#include "engine/data/type_registry.h"
#include "engine/physics/physics_components.h"

namespace engine {

// ---------------------------------------------------------------- Ragdoll

void Ragdoll::describe(TypeInfo<Ragdoll>& t) {
  t.field("parts", &Ragdoll::parts)
      .field("total_mass", &Ragdoll::total_mass)
      .operation("initialise", &Ragdoll::initialise);
}

// There is no matching on_enable: enabling the component builds nothing, and the linked bodies
// come from initialise() or start().
void Ragdoll::on_disable() {
  if (auto* ps = world().find_system<PhysicsSystem>()) ps->remove_ragdoll(*this);
}

void Ragdoll::initialise() {
  if (auto* ps = world().find_system<PhysicsSystem>()) ps->initialise_ragdoll(*this);
}

void Ragdoll::start(const std::vector<int>& hit_parts, vec3 impulse) {
  auto* ps = world().find_system<PhysicsSystem>();
  if (!ps) return;
  // The system may leave the ragdoll unstarted, so the animation is switched off only after asking
  // it; otherwise the model stays animated.
  ps->start_ragdoll(*this, hit_parts, impulse);
  // A body on physics is no longer posed by its animation, which would otherwise stand it up again
  // after every physics step.
  if (ps->ragdoll_started(*this))
    for (std::string_view kind : {"Animator", "Animation"})
      if (Component* a = game_object().get_component(kind)) a->set_enabled(false);
}

bool Ragdoll::is_initialised() const {
  auto* ps = world().find_system<PhysicsSystem>();
  return ps && ps->ragdoll_initialised(*this);
}

bool Ragdoll::is_started() const {
  auto* ps = world().find_system<PhysicsSystem>();
  return ps && ps->ragdoll_started(*this);
}

// Matches by object identity. A reference that resolves to null matches nothing but still takes up
// its index.
int Ragdoll::part_index(const GameObject& part) const {
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i].get() == &part) return int(i);
  return -1;
}

// Climbs from the part itself to the root. A ragdoll that does not list the part is passed over,
// so one further up can still claim it.
Ragdoll* Ragdoll::of_part(const GameObject& part) {
  for (const Transform* t = &part.transform(); t; t = t->parent())
    for (Ragdoll* r : t->game_object().get_components<Ragdoll>())
      if (r->part_index(part) >= 0) return r;
  return nullptr;
}

// ---------------------------------------------------------------- DestructionEffects

void DestructionEffects::describe(TypeInfo<DestructionEffects>& t) {
  t.field("pieces", &DestructionEffects::pieces)
      .field("force", &DestructionEffects::force)
      .field("piece_lifetime", &DestructionEffects::piece_lifetime)
      .field("piece_layer", &DestructionEffects::piece_layer)
      .field("piece_mass", &DestructionEffects::piece_mass)
      .operation("explode", &DestructionEffects::explode)
      .operation("apply_damage", &DestructionEffects::apply_damage);
}

namespace {

struct Box {
  vec3 min{0};
  vec3 max{0};
  bool empty = true;
  // The first call replaces the zero corners; merging with them would pull the world origin into
  // the bounds.
  void add(vec3 lo, vec3 hi) {
    min = empty ? lo : glm::min(min, lo);
    max = empty ? hi : glm::max(max, hi);
    empty = false;
  }
};

// World bounds of the colliders under `root` (rotation ignored: the effect only needs a rough size).
Box model_bounds(GameObject& root) {
  Box box;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (GameObject* c : o->transform().children()) stack.push_back(c);
    if (!o->active_in_hierarchy()) continue;
    const vec3 scale = o->transform().lossy_scale();
    for (Collider* c : o->get_components<Collider>()) {
      const vec3 center = o->transform().transform_point(c->local_center());
      const vec3 half = c->local_half_extents() * scale;
      box.add(center - half, center + half);
    }
  }
  // With no collider found, the root's scale stands for the size: scale 2 gives a box reaching 1
  // to each side of its position.
  if (box.empty) {
    const vec3 half = root.transform().lossy_scale() * 0.5f;
    box.add(root.transform().position() - half, root.transform().position() + half);
  }
  return box;
}

// Sets one scalar field of a component made through the registry; for engine types this helper does
// not link against (the renderer's MeshFilter).
void set_field(Component& c, const char* name, const nlohmann::json& value) {
  // A field the type does not have is skipped silently.
  if (const FieldAccessorBase* f = c.type().find_field(name)) {
    LoadContext ctx;
    f->read(value, &c, ctx);
  }
}

// Copies by writing each field to JSON and reading it back. Both components must be of the same
// type, because the accessors of `from` are also used on `to`. Fields that hold references are
// left at their defaults.
void copy_plain_fields(const Component& from, Component& to) {
  SaveContext save;
  LoadContext load;
  for (const auto& f : from.type().fields())
    if (!f->has_refs()) f->read(f->write(&from, save), &to, load);
}

// The whole model gives way to its pieces: nothing of it is drawn or blocks them any more.
void retire_model(GameObject& root) {
  // Walks inactive objects too, unlike model_bounds(), so a part activated later does not bring
  // back an enabled renderer or collider. The renderer is matched by type name, which needs no
  // link to its class.
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (GameObject* c : o->transform().children()) stack.push_back(c);
    for (const auto& c : o->components())
      if (!c->is_destroyed() && (c->type().name() == "MeshRenderer" || dynamic_cast<Collider*>(c.get())))
        c->set_enabled(false);
  }
}

}  // namespace

void DestructionEffects::explode() {
  if (exploded_) return;
  // Set before any work, so a second call made during the break-up returns at once.
  exploded_ = true;
  GameObject& src = game_object();
  World& w = world();
  const Box box = model_bounds(src);
  retire_model(src);
  const vec3 center = (box.min + box.max) * 0.5f;
  const int n = std::max(1, pieces);
  // Cells per side of a cubic grid with room for all pieces: 10 pieces need k = 3, which gives 27
  // cells.
  const int k = std::max(1, int(std::ceil(std::cbrt(float(n)))));
  // The floor gives the pieces of a flat model some thickness.
  const vec3 cell = glm::max((box.max - box.min) / float(k), vec3(0.05f));
  // Only the root's own renderer is copied. Without one the pieces keep the renderer's default
  // fields.
  const Component* look = src.get_component("MeshRenderer");
  const TypeInfoBase* filter_type = w.registry().find("MeshFilter");
  const TypeInfoBase* renderer_type = w.registry().find("MeshRenderer");
  const int cells = k * k * k;
  for (int i = 0; i < n; ++i) {
    // Spread the pieces over the grid when there are fewer pieces than cells.
    const int at = int(int64_t(i) * cells / n);
    // Unpacks the cell number with x running fastest: with k = 3, cell 16 is (1, 2, 1).
    const vec3 index(float(at % k), float(at / k % k), float(at / (k * k)));
    const vec3 pos = box.min + (index + 0.5f) * cell;
    GameObject& piece = w.create_object(src.name() + " piece");
    piece.set_layer(std::clamp(piece_layer, 0, layer_count - 1));
    piece.transform().set_position_and_rotation(pos, src.transform().rotation());
    // The smaller scale leaves gaps between neighbours. The BoxCollider added below has size 1 by
    // default, so this scale alone sets its dimensions.
    piece.transform().set_local_scale(cell * 0.9f);
    if (filter_type) set_field(w.add_component(piece, *filter_type), "mesh", "cube");
    if (renderer_type) {
      Component& r = w.add_component(piece, *renderer_type);
      if (look) copy_plain_fields(*look, r);
    }
    w.add_component<BoxCollider>(piece);
    auto& body = w.add_component<Rigidbody>(piece);
    body.mass = piece_mass;
    // The upward bias is a quarter of the cell's diagonal, so a piece right at the centre flies
    // straight up. The length test below avoids normalising a zero vector.
    vec3 out = pos - center + vec3(0, 0.25f, 0) * glm::length(cell);
    out = glm::length(out) > 1e-5f ? glm::normalize(out) : vec3(0, 1, 0);
    body.set_velocity(out * force);
    w.destroy(piece, piece_lifetime);
  }
}

// The amount is not read, so zero or a negative value breaks the model too.
void DestructionEffects::apply_damage(float /*amount*/) {
  explode();
}

}  // namespace engine
