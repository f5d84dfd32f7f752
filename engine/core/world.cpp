/*
 * Owns the game objects and components and drives them through each frame. Objects live in
 * generation-checked slots; routines, delayed calls and destroy queues keep ids instead of
 * pointers, so they notice when their target is gone. Components on active objects sit in per-type
 * lists for queries, and the enabled ones also in per-hook lists for the frame passes. A build
 * counter holds back awake and on_enable until a whole hierarchy stands. destroy() only queues,
 * and the end of the frame runs the teardown hooks and frees the slots.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "engine/core/scene_manager.h"

namespace engine {

namespace {
constexpr int kMaxFixedStepsPerFrame = 8;
constexpr int kMaxDelayedCallsPerFrame = 10000;

bool call_before(const auto& a, const auto& b) {  // heap order: earliest due first, then first scheduled
  // The standard heap functions keep the greatest element in front, so the comparison is reversed:
  // a call due at 2.0 ranks below one due at 1.0, and at equal times the lower seq comes out
  // first.
  return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}

// `root` and its subtree in hierarchy order (parents first, siblings in order), by handle, so hooks
// run on them may destroy or move objects without invalidating the walk.
void append_hierarchy(GameObject& root, std::vector<ObjectRef>& order) {
  // Children are pushed in reverse so that they pop in order: for a root with children a and b, b
  // goes on first, then a, and a's whole subtree is listed before b.
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    order.push_back(o->ref());
    const auto& children = o->transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
}
}  // namespace

World::World(const Registry& registry, Log& log) : registry_(registry), log_(log) {
  slots_.insert();  // slot 0 is never used, so a zeroed ObjectId is always empty
}

World::~World() {
  // Set before any hook runs, so a teardown hook that follows an unresolved template reference
  // gets null instead of starting a load.
  unloading_ = true;
  // Leave as a scene unload would: every hook sees a consistent world.
  slots_.for_each([&](uint32_t, std::unique_ptr<GameObject>& obj) {
    if (obj && !obj->transform_.parent_) destroy_now(*obj);
  });
  end_of_frame_destruction();
  for (auto& r : routines_)
    if (r->handle) r->handle.destroy();
}

void World::assert_registered(const void* info, const char* type) {
  if (!info) {
    std::fprintf(stderr, "component type %s used before it was registered\n", type);
    std::abort();
  }
}

PrefStore& World::prefs() const {
  assert(prefs_ && "the world has no profile store");
  return *prefs_;
}

SceneManager& World::scenes() const {
  assert(scenes_ && "the world has no scene manager");
  return *scenes_;
}

void World::remove_system(WorldSystem* system) {
  std::erase(systems_, system);
}

void World::set_time_scale(float s) {
  time_.time_scale = std::max(0.f, s);
}

// ---------------------------------------------------------------- objects

GameObject& World::create_object(std::string name, Transform* parent) {
  return make_object(std::move(name), parent, true);
}

GameObject& World::make_object(std::string name, Transform* parent, bool active_self) {
  const uint32_t index = slots_.insert();
  auto& slot = slots_[index];
  slot = std::make_unique<GameObject>(*this, ObjectId{index, slots_.generation(index)}, std::move(name));
  ++live_count_;
  GameObject& obj = *slot;
  obj.tag_id_ = tag_id(obj.tag_);
  obj.active_self_ = active_self;
  if (parent) {
    obj.transform_.parent_ = &parent->game_object();
    parent->children_.push_back(&obj);
  }
  obj.active_in_hierarchy_ = active_self && (!parent || parent->game_object().active_in_hierarchy_);
  // The tag index holds only objects active in the hierarchy, which is why tag lookups never
  // return inactive ones.
  if (obj.active_in_hierarchy_) tag_index_add(obj);
  return obj;
}

GameObject* World::get(ObjectId id) const {
  const auto* slot = slots_.find(id.index, id.generation);
  if (!slot) return nullptr;
  if (!*slot) return resolve_lazy(id.index);  // only a reserved template slot is live and empty
  // A finalized object keeps its slot until destroy_now() has run every hook; lookups must already
  // treat it as gone.
  return (*slot)->finalized_ ? nullptr : slot->get();
}

GameObject* World::resolve_lazy(uint32_t index) const {
  auto it = lazy_templates_.find(index);
  if (it == lazy_templates_.end()) return nullptr;
  LazyTemplate& t = it->second;
  if (!t.tried && !unloading_) {
    t.tried = true;  // a template that fails is reported once
    // Loading builds only dormant prototypes: no component hook runs inside a lookup.
    t.root = const_cast<World*>(this)->template_root(t.name);
  }
  return t.root.get();
}

ObjectRef World::template_ref(const std::string& name) {
  // A loaded template answers with its own object. Otherwise the name gets a reserved slot that is
  // live but holds null, and a second request for the name reuses it. Nothing is loaded here:
  // get() finds the empty slot later and resolve_lazy() does the loading on first use.
  if (auto it = templates_.find(name); it != templates_.end())
    if (GameObject* o = it->second.get()) return o->ref();
  for (const auto& [index, t] : lazy_templates_)
    if (t.name == name) return ObjectRef(this, ObjectId{index, slots_.generation(index)});
  const uint32_t index = slots_.insert();
  lazy_templates_[index] = {name, {}, false};
  return ObjectRef(this, ObjectId{index, slots_.generation(index)});
}

Component& World::add_component(GameObject& obj, const TypeInfoBase& type) {
  std::unique_ptr<Component> c = type.create();
  Component& ref = *c;
  // Owner, type and serial must be set before registration, which reads them to choose the lists.
  // Registration in turn precedes activation, so awake already finds the component in queries.
  ref.owner_ = &obj;
  ref.type_ = &type;
  ref.serial_ = next_serial_++;
  obj.components_.push_back(std::move(c));
  register_component(ref);
  if (building_ == 0 && obj.active_in_hierarchy_) activate_component(ref);
  return ref;
}

// ---------------------------------------------------------------- per-type and hook lists

const World::TypeQuery& World::query(std::type_index type, bool (*is)(const Component&)) const {
  if (auto it = query_of_.find(type); it != query_of_.end()) return *it->second;
  // A query remembers which type lists match, not which components, so it stays valid as
  // components come and go. The entry is kept for good and the next call for this type returns it
  // directly.
  queries_.push_back(std::make_unique<TypeQuery>(TypeQuery{is, {}}));
  TypeQuery& q = *queries_.back();
  query_of_.emplace(type, &q);
  for (const TypeList& list : type_lists_) decide_queries(list);
  return q;
}

void World::decide_queries(const TypeList& list) const {
  // The test needs a sample component, so a type with no live one waits; list_component() calls
  // here again when its list gets a first entry.
  if (list.live.empty()) return;
  auto& decided = const_cast<TypeList&>(list).decided;
  // The index comes from the element's address, so the argument must be an element of type_lists_
  // itself, not a copy.
  const auto index = uint32_t(&list - type_lists_.data());
  // decided is the number of queries this type has been tested against. With 3 queries and decided
  // at 1, only queries 1 and 2 are tested, so no list is entered twice in matching.
  for (; decided < queries_.size(); ++decided)
    if (queries_[decided]->is(*list.live.front())) queries_[decided]->matching.push_back(index);
}

namespace {
void by_creation(std::vector<Component*>& list, uint64_t (*serial)(const Component*)) {
  std::sort(list.begin(), list.end(), [serial](auto* a, auto* b) { return serial(a) < serial(b); });
}
}  // namespace

std::vector<Component*> World::collect(const TypeQuery& q) const {
  std::vector<Component*> out;
  for (uint32_t k : q.matching) out.insert(out.end(), type_lists_[k].live.begin(), type_lists_[k].live.end());
  // Lists are joined type by type, and unlist_component() reorders each of them, so creation order
  // has to be restored by serial.
  by_creation(out, [](const Component* c) { return c->serial_; });
  return out;
}

template <class Has>
std::vector<Component*> World::collect_with_hook(Has has) const {
  std::vector<Component*> out;
  for (const TypeList& list : type_lists_)
    if (has(list.type->hooks())) out.insert(out.end(), list.live.begin(), list.live.end());
  by_creation(out, [](const Component* c) { return c->serial_; });
  return out;
}

void World::register_component(Component& c) {
  // A type's id is its index in type_lists_: the size before the push becomes the id, so both must
  // grow together.
  auto [it, fresh] = type_list_ids_.try_emplace(c.type_, int32_t(type_lists_.size()));
  if (fresh) type_lists_.push_back({c.type_, {}});
  c.type_list_ = it->second;
  ++component_count_;
  if (c.owner_->active_in_hierarchy_) list_component(c);
  sync_hooks(c);
}

void World::list_component(Component& c) {
  // The slot check makes repeated calls harmless. The enabled flag is not tested here: a disabled
  // component on an active object still shows up in queries, though not in the hook lists.
  if (c.type_slot_ >= 0 || c.destroyed_ || c.type_list_ < 0) return;
  TypeList& list = type_lists_[c.type_list_];
  c.type_slot_ = int32_t(list.live.size());
  list.live.push_back(&c);
  if (list.live.size() == 1) decide_queries(list);
}

void World::unlist_component(Component& c) {
  if (c.type_slot_ < 0) return;
  auto& live = type_lists_[c.type_list_].live;
  // Fills the gap with the last entry instead of shifting: removing a from a, b, c leaves c, b,
  // and c learns its new slot. When c is itself the last, it briefly gets its own slot back, so
  // the reset to -1 must come at the end.
  Component* last = live.back();
  live[c.type_slot_] = last;
  last->type_slot_ = c.type_slot_;
  live.pop_back();
  c.type_slot_ = -1;
}

void World::sync_hooks(Component& c) {
  // Membership is worked out from the present state, not from what changed, and joining or leaving
  // twice does nothing. A caller therefore just updates its flag first and calls this afterwards.
  const bool live = !c.destroyed_ && c.enabled_ && c.owner_->active_in_hierarchy_;
  const Hooks& h = c.type_->hooks();
  const bool has[3] = {h.fixed_update != nullptr, h.update != nullptr, h.late_update != nullptr};
  for (HookKind k : {kFixed, kUpdate, kLate}) {
    if (!has[k]) continue;
    if (live)
      hook_join(k, c);
    else
      hook_leave(k, c);
  }
}

// hook_slot_: >= 0 in items, -1 unlisted, <= -2 in pending at -2 - slot.
void World::hook_join(HookKind kind, Component& c) {
  if (c.hook_slot_[kind] != -1) return;
  HookList& list = hook_lists_[kind];
  const auto at = uint32_t(list.pending.size());
  // Position 2 in pending is stored as -4, and hook_leave() gets it back as -2 - (-4) = 2. The
  // offset keeps position 0 apart from the -1 that means unlisted.
  c.hook_slot_[kind] = -2 - int32_t(at);
  list.pending.push_back(&c);
  // A component that joins during a pass still runs in it if its turn has not gone by. With the
  // cursor at serial 5 and pass_end at 9, serial 7 joins this pass, while 3 waits for the next.
  // Positions in pending stay valid because entries are only nulled until the next merge.
  if (list.running && c.serial_ > list.cursor && c.serial_ < list.pass_end) {
    list.joiners.emplace_back(c.serial_, at);
    std::push_heap(list.joiners.begin(), list.joiners.end(), std::greater<>());
  }
}

void World::hook_leave(HookKind kind, Component& c) {
  const int32_t slot = c.hook_slot_[kind];
  if (slot == -1) return;
  HookList& list = hook_lists_[kind];
  if (slot >= 0) {
    // A hole is left instead of erasing, since a running pass walks items by index and other
    // components store their positions.
    list.items[size_t(slot)] = nullptr;
    ++list.holes;
  } else {
    list.pending[size_t(-2 - slot)] = nullptr;
  }
  c.hook_slot_[kind] = -1;
}

void World::merge_pending(HookKind kind) {
  HookList& list = hook_lists_[kind];
  std::vector<Component*> joined;
  for (Component* c : list.pending)
    if (c) joined.push_back(c);
  list.pending.clear();
  // With nobody joining, the list is rebuilt only when more than half of it is holes: of 10 items,
  // 5 holes are left alone and 6 trigger the rebuild.
  if (joined.empty() && list.holes * 2 <= list.items.size()) return;  // amortised: holes wait a while
  std::sort(joined.begin(), joined.end(), [](auto* a, auto* b) { return a->serial_ < b->serial_; });
  std::vector<Component*> merged;
  merged.reserve(list.items.size() - list.holes + joined.size());
  auto j = joined.begin();
  // Both inputs are sorted by serial, so one pass merges them and drops the holes: items 2, hole,
  // 9 with 5 joining become 2, 5, 9.
  for (Component* c : list.items) {
    if (!c) continue;
    for (; j != joined.end() && (*j)->serial_ < c->serial_; ++j) merged.push_back(*j);
    merged.push_back(c);
  }
  merged.insert(merged.end(), j, joined.end());
  // Everyone's position may have moved, and joined components still carry their pending code, so
  // all slots are rewritten.
  for (size_t i = 0; i < merged.size(); ++i) merged[i]->hook_slot_[kind] = int32_t(i);
  list.items = std::move(merged);
  list.holes = 0;
}

void World::mark_component_destroyed(Component& c) {
  // The flag goes first: sync_hooks() reads it to take the component out of the hook lists, and
  // list_component() refuses it from now on.
  c.destroyed_ = true;
  --component_count_;
  unlist_component(c);
  sync_hooks(c);
  if (c.start_slot_ >= 0) {
    // Nulled, not erased, because start_pending() may be walking the queue by index.
    start_queue_[c.start_slot_] = nullptr;
    c.start_slot_ = -1;
  }
}

void World::activate_component(Component& c) {
  if (c.destroyed_) return;
  const Hooks& h = c.type_->hooks();
  // awake runs once in a component's life, even when it is disabled, as long as its object becomes
  // active.
  if (!c.awoken_) {
    c.awoken_ = true;
    if (h.awake) h.awake(c);
  }
  // Read after awake on purpose, since awake may have disabled the component or its object.
  // enable_called_ pairs the hooks: on_enable cannot run twice without an on_disable between, and
  // a component that never had on_enable gets no on_disable.
  if (c.enabled_ && !c.enable_called_ && c.owner_->active_in_hierarchy_) {
    c.enable_called_ = true;
    if (h.on_enable) h.on_enable(c);
    if (!c.started_ && !c.start_queued_) {
      c.start_queued_ = true;
      c.start_slot_ = int32_t(start_queue_.size());
      start_queue_.push_back(&c);
    }
  }
}

void World::deactivate_component(Component& c) {
  if (!c.enable_called_) return;
  c.enable_called_ = false;
  if (const auto fn = c.type_->hooks().on_disable) fn(c);
}

void World::set_enabled(Component& c, bool on) {
  if (c.enabled_ == on) return;
  c.enabled_ = on;
  sync_hooks(c);
  // While a build is open or the object is inactive, only the flag and the hook lists change;
  // on_enable is left to a later activation.
  if (!c.owner_->active_in_hierarchy_ || building_ > 0) return;
  if (on)
    activate_component(c);
  else
    deactivate_component(c);
}

void World::set_active(GameObject& obj, bool on) {
  if (obj.active_self_ == on) return;
  obj.active_self_ = on;
  const GameObject* p = obj.transform_.parent_;
  // A root has no parent to ask, so its parent counts as active unless the root is a prototype,
  // which stays dormant whatever its own flag says.
  propagate_active(obj, p ? p->active_in_hierarchy_ : !obj.prototype_);
}

void World::propagate_active(GameObject& obj, bool parent_active) {
  const bool now = parent_active && obj.active_self_ && !obj.prototype_;
  // A child's activity depends on this result and its own flag, so when the result is unchanged
  // the subtree needs no visit.
  if (now == obj.active_in_hierarchy_) return;
  obj.active_in_hierarchy_ = now;
  // All components are moved between the lists before any hook runs, so the first hook already
  // sees its siblings in their new state.
  for (const auto& c : obj.components_) {
    if (now)
      list_component(*c);
    else
      unlist_component(*c);
    sync_hooks(*c);
  }
  if (now) {
    tag_index_add(obj);
    if (building_ == 0)
      for (size_t i = 0; i < obj.components_.size(); ++i) activate_component(*obj.components_[i]);
  } else {
    tag_index_remove(obj);
    // Deactivation ends the object's routines for good; activating it again does not resume them.
    stop_object_routines(obj);
    for (size_t i = 0; i < obj.components_.size(); ++i) deactivate_component(*obj.components_[i]);
  }
  // Children copied first: a hook may reparent.
  std::vector<GameObject*> kids = obj.transform_.children_;
  for (GameObject* c : kids) propagate_active(*c, now);
}

void World::set_parent(GameObject& child, GameObject* parent, bool world_position_stays) {
  Transform& t = child.transform_;
  if (t.parent_ == parent) return;
  // Climbs from the new parent to its root: meeting the child on the way would close a loop and
  // make every walk up the chain endless.
  for (GameObject* p = parent; p; p = p->transform_.parent_)
    if (p == &child) {
      log_.error("set_parent: an object cannot become a child of itself or of its own descendant");
      return;
    }
  // The world pose must be read while the old parent is still linked, since it is computed through
  // that chain.
  const vec3 pos = t.position();
  const quat rot = t.rotation();
  const vec3 scale = t.lossy_scale();
  if (t.parent_) std::erase(t.parent_->transform_.children_, &child);
  t.parent_ = parent;
  if (parent) parent->transform_.children_.push_back(&child);
  // Only roots can be kept alive, so the mark is dropped when the object goes under a parent.
  if (parent) child.keep_alive_ = false;
  if (world_position_stays) {
    t.set_position(pos);
    t.set_rotation(rot);
    // The local scale is the wanted world scale over the parent's: 2 under a parent scaled by 4
    // becomes 0.5. The lower bound of 1e-6 avoids dividing by zero under a flattened parent.
    const vec3 ps = parent ? parent->transform_.lossy_scale() : vec3(1);
    t.set_local_scale(scale / glm::max(ps, vec3(1e-6f)));
  } else {
    // The local values stay but the world pose changes with the parent. Clearing the flag first
    // makes mark_dirty() reach the children instead of returning early.
    t.dirty_ = false;
    t.mark_dirty();
  }
  // Comes last because it may run hooks, which must find the new links and pose in place.
  propagate_active(child, parent ? parent->active_in_hierarchy_ : !child.prototype_);
}

void World::keep_alive(GameObject& root) {
  if (root.transform_.parent_) {
    log_.warning("keep_alive only applies to root objects: " + root.name());
    return;
  }
  root.keep_alive_ = true;
}

void World::mark_prototype(GameObject& root) {
  root.prototype_ = true;
  propagate_active(root, false);
}

// ---------------------------------------------------------------- tags

int World::tag_id(std::string_view tag) {
  if (auto it = tag_ids_.find(tag); it != tag_ids_.end()) return it->second;
  // An id is an index into tag_members_, and tags are never removed, so ids stored in objects stay
  // valid.
  const int id = int(tag_members_.size());
  tag_ids_.emplace(std::string(tag), id);
  tag_members_.emplace_back();
  return id;
}

void World::tag_index_add(GameObject& obj) {
  if (obj.tag_slot_ >= 0) return;
  auto& list = tag_members_[obj.tag_id_];
  obj.tag_slot_ = int(list.size());
  list.push_back(&obj);
}

void World::tag_index_remove(GameObject& obj) {
  if (obj.tag_slot_ < 0) return;
  auto& list = tag_members_[obj.tag_id_];
  GameObject* last = list.back();
  list[obj.tag_slot_] = last;
  last->tag_slot_ = obj.tag_slot_;
  list.pop_back();
  obj.tag_slot_ = -1;
}

void World::set_tag(GameObject& obj, std::string_view tag) {
  if (obj.tag_ == tag) return;
  const bool listed = obj.tag_slot_ >= 0;
  // Must run before tag_id_ changes, since removal uses the id to find the old list. An object
  // that was not listed is inactive and stays unlisted under the new tag.
  tag_index_remove(obj);
  obj.tag_ = std::string(tag);
  obj.tag_id_ = tag_id(tag);
  if (listed) tag_index_add(obj);
}

GameObject* World::find_with_tag(std::string_view tag) const {
  auto it = tag_ids_.find(tag);
  if (it == tag_ids_.end()) return nullptr;
  const auto& list = tag_members_[it->second];
  // Not always the oldest object: removal moves the last entry into the gap, so the front changes
  // when the first one leaves.
  return list.empty() ? nullptr : list.front();
}

std::vector<GameObject*> World::find_all_with_tag(std::string_view tag) const {
  auto it = tag_ids_.find(tag);
  if (it == tag_ids_.end()) return {};
  return tag_members_[it->second];
}

size_t World::count_with_tag(std::string_view tag) const {
  auto it = tag_ids_.find(tag);
  return it == tag_ids_.end() ? 0 : tag_members_[it->second].size();
}

GameObject* World::find(std::string_view name) const {
  // Walks the slots by index, and freed slots are reused, so among equal names the lowest slot
  // wins, not the earliest created.
  for (uint32_t i = 0; i < slots_.slot_count(); ++i)
    if (const auto& o = slots_[i]; o && o->active_in_hierarchy_ && o->name_ == name) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::roots() const {
  std::vector<GameObject*> out;
  slots_.for_each([&](uint32_t, const std::unique_ptr<GameObject>& o) {
    if (o && !o->transform_.parent_ && !o->prototype_) out.push_back(o.get());
  });
  return out;
}

// ---------------------------------------------------------------- messages

void World::send_message(GameObject& target, std::string_view name, const Value& arg) {
  const int id = registry_.message_id(name);
  if (id >= 0) send_message(target, id, arg);
}

void World::send_message(GameObject& target, int id, const Value& arg) {
  if (!target.active_in_hierarchy_) return;
  // By index with a live size: a handler may add components (they receive too) or destroy some
  // (destruction is deferred, so pointers stay valid).
  auto& comps = target.components_;
  for (size_t i = 0; i < comps.size(); ++i) {
    Component& c = *comps[i];
    if (c.destroyed_) continue;
    if (const Operation* op = c.type_->op(id)) op->call(c, arg);
  }
}

void World::send_message_upwards(GameObject& target, std::string_view name, const Value& arg) {
  const int id = registry_.message_id(name);
  if (id < 0) return;
  ObjectRef cur = target.ref();
  while (GameObject* o = cur.get()) {
    // The parent is noted before the handlers run, so a handler that reparents the object does not
    // divert the message. An inactive object is skipped by send_message(), but the climb goes on
    // past it.
    GameObject* parent = o->transform_.parent_;
    ObjectRef next = parent ? parent->ref() : ObjectRef();
    send_message(*o, id, arg);
    cur = next;
  }
}

void World::broadcast_message(GameObject& target, std::string_view name, const Value& arg) {
  const int id = registry_.message_id(name);
  if (id < 0) return;
  std::vector<ObjectRef> order;
  // The receivers are fixed here: objects that handlers add under the target do not get this
  // message, and those moved away still do.
  append_hierarchy(target, order);
  for (const ObjectRef& r : order)
    if (GameObject* o = r.get()) send_message(*o, id, arg);
}

void report_bad_argument(Component& c, const Value& arg, const char* expected) {
  c.world().log().warning("message to " + c.type().name() + " on \"" + c.game_object().name() +
                          "\": expected " + expected + ", got " + to_string(arg.kind()) + "; skipped");
}

// ---------------------------------------------------------------- delayed calls

Component* World::live_component(ObjectId obj, uint64_t serial) const {
  GameObject* o = get(obj);
  if (!o) return nullptr;
  // The serial tells components of one object apart. One that is marked destroyed but not yet
  // erased counts as gone.
  for (const auto& c : o->components_)
    if (c->serial_ == serial) return c->destroyed_ ? nullptr : c.get();
  return nullptr;
}

void World::invoke(Component& c, std::string_view op, float seconds, float repeat_rate) {
  int id = registry_.message_id(op);
  if (id < 0 || !c.type_->op(id)) {
    log_.warning("invoke: " + c.type_->name() + " has no operation \"" + std::string(op) + "\"");
    return;
  }
  // A negative delay counts as 0, making the call due at the present game time. The target is
  // stored by id and serial, so the entry may outlive it.
  calls_.push_back(
      {time_.time + std::max(0.f, seconds), next_call_seq_++, c.owner_->id_, c.serial_, id, repeat_rate});
  std::push_heap(calls_.begin(), calls_.end(),
                 [](const auto& a, const auto& b) { return call_before(a, b); });
}

void World::cancel_invoke(const Component& c, std::string_view op, bool all) {
  const int id = all ? -1 : registry_.message_id(op);
  if (!all && id < 0) return;
  // Entries are only flagged, since taking one out of the middle would break the heap order;
  // run_delayed_calls() drops them when they come to the front.
  for (auto& call : calls_)
    if (call.serial == c.serial_ && (all || call.op == id)) call.cancelled = true;
}

bool World::is_invoking(const Component& c, std::string_view op, bool any) const {
  const int id = any ? -1 : registry_.message_id(op);
  if (!any && id < 0) return false;
  for (const auto& call : calls_)
    if (!call.cancelled && call.serial == c.serial_ && (any || call.op == id)) return true;
  return false;
}

void World::run_delayed_calls() {
  // Game-time waits stay put while the time scale is 0.
  if (time_.time_scale <= 0) return;
  const auto cmp = [](const auto& a, const auto& b) { return call_before(a, b); };
  int ran = 0;
  while (!calls_.empty() && calls_.front().due <= time_.time) {
    // Checked before the pop, so the call that hits the limit stays queued with the rest.
    if (++ran > kMaxDelayedCallsPerFrame) {
      log_.error(
          "delayed calls: more than " + std::to_string(kMaxDelayedCallsPerFrame) +
          " ran in one frame (a call that keeps scheduling itself?); the rest wait for the next frame");
      return;
    }
    std::pop_heap(calls_.begin(), calls_.end(), cmp);
    DelayedCall call = calls_.back();
    calls_.pop_back();
    if (call.cancelled) continue;
    // A call whose object or component is gone is dropped here, and so are its repeats.
    Component* c = live_component(call.object, call.serial);
    if (!c) continue;
    // Queued again before the operation runs, so the operation can end its own repeats with
    // cancel_invoke(). The next time counts from the due time, not from now, which avoids drift:
    // due at 1.0 with repeat 0.5, a call run at 1.2 is next due at 1.5. One long frame up to 2.1
    // runs it three times, for 1.0, 1.5 and 2.0.
    if (call.repeat > 0) {
      call.due += call.repeat;
      call.seq = next_call_seq_++;
      calls_.push_back(call);
      std::push_heap(calls_.begin(), calls_.end(), cmp);
    }
    if (const Operation* op = c->type_->op(call.op)) op->call(*c, Value());
  }
}

// ---------------------------------------------------------------- routines

void Routine::promise_type::unhandled_exception() {
  // The exception is thrown again only to learn its type. Its text stays in the promise, and
  // resume() logs it once control is back in the world.
  try {
    throw;
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "unknown exception";
  }
}

void World::start_routine(Component& c, Routine r, std::string name) {
  // The world now owns the coroutine frame, so every path from here must either destroy it or
  // store it in an entry.
  Routine::Handle h = r.release();
  if (!h) return;
  if (!c.owner_->active_in_hierarchy_) {
    log_.warning("routine \"" + name + "\" not started: \"" + c.owner_->name() + "\" is inactive");
    h.destroy();
    return;
  }
  auto e = std::make_unique<RoutineEntry>();
  e->object = c.owner_->id_;
  e->serial = c.serial_;
  e->name = std::move(name);
  e->handle = h;
  c.owner_->had_routine_ = true;
  RoutineEntry& ref = *e;
  // Listed before its first run, so a body that stops its component's routines finds itself too.
  // The entry is on the heap, so ref stays valid when the body starts others and routines_ grows.
  routines_.push_back(std::move(e));
  resume(ref, h);
}

void World::arm_wait(RoutineWait& w) {
  if (w.armed) return;
  w.armed = true;
  // The deadline counts from the moment of suspension: wait_seconds(1.5) at game time 10 is over
  // at 11.5.
  w.frame = time_.frame_count;
  if (w.kind == RoutineWait::Kind::game_seconds) w.until_time = time_.time + w.seconds;
  if (w.kind == RoutineWait::Kind::real_seconds) w.until_time = time_.unscaled_time + w.seconds;
}

void World::resume(RoutineEntry& e, Routine::Handle h) {
  // The old wait is cleared before the body runs, and the next co_await writes a new one into the
  // promise. A wait of kind none therefore marks a coroutine that has not suspended on anything
  // yet.
  h.promise().wait = {};
  // Keeps cleanup_routines() from destroying the frame while its body is on the call stack, for
  // instance when the body destroys objects.
  e.running = true;
  h.resume();
  e.running = false;
  if (!h.promise().error.empty()) {
    log_.error("routine \"" + e.name + "\" stopped: " + h.promise().error);
    e.stopped = true;
    return;
  }
  if (h.done()) return;
  RoutineWait& w = h.promise().wait;
  arm_wait(w);
  // A nested routine starts at once, as a call would.
  if (w.kind == RoutineWait::Kind::child && !e.stopped) poll_routine(e, h);
}

bool World::wait_ready(RoutineWait& w) {
  switch (w.kind) {
    case RoutineWait::Kind::none:
      return true;
    case RoutineWait::Kind::next_frame:
      // The frame test here and below makes each of these waits last until a later frame, so
      // wait_seconds(0) behaves like next_frame().
      return time_.frame_count > w.frame;
    case RoutineWait::Kind::game_seconds:
      return time_.frame_count > w.frame && time_.time_scale > 0 && time_.time >= w.until_time;
    case RoutineWait::Kind::real_seconds:
      return time_.frame_count > w.frame && time_.unscaled_time >= w.until_time;
    case RoutineWait::Kind::until:
      return time_.frame_count > w.frame && (!w.predicate || w.predicate());
    case RoutineWait::Kind::child:
      // Not decided here: poll_routine() looks at the child itself.
      return false;
  }
  return false;
}

// Advances h (and a nested routine it waits on) if its wait is over. Returns true when h is done.
bool World::poll_routine(RoutineEntry& e, Routine::Handle h) {
  for (;;) {
    if (e.stopped || h.done()) return h.done();
    RoutineWait& w = h.promise().wait;
    if (w.kind == RoutineWait::Kind::child) {
      // The wait stores the child as an untyped handle; ChildAwaiter put a Routine::Handle there,
      // so the address converts back to the same type.
      auto child = Routine::Handle::from_address(w.child.address());
      // A child that was never resumed still has a wait of kind none, since resume() leaves every
      // suspended coroutine with the wait it asked for.
      const bool fresh = child.promise().wait.kind == RoutineWait::Kind::none && !child.done();
      if (fresh) {
        resume(e, child);
        if (e.stopped) return false;
      }
      // Polls down the chain to the innermost routine. If A waits on B and B waits for the next
      // frame, polling A polls B; once B runs to its end, A continues in the same call.
      if (!child.done() && !poll_routine(e, child)) return false;
      resume(e, h);  // the child finished: the parent continues in the same step
      continue;
    }
    if (!wait_ready(w)) return false;
    resume(e, h);
    return h.done();
  }
}

void World::run_routines() {
  const size_t n = routines_.size();  // routines started from here wait for the next frame
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    RoutineEntry& e = *routines_[i];
    if (e.stopped || !e.handle || e.handle.done()) continue;
    poll_routine(e, e.handle);
  }
  cleanup_routines();
}

void World::cleanup_routines() {
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) {
    // Still executing further up the stack; it is collected by a later cleanup.
    if (e->running) return false;
    if (e->stopped || !e->handle || e->handle.done()) {
      if (e->handle) e->handle.destroy();
      return true;
    }
    return false;
  });
}

void World::stop_routines(const Component& c, std::string_view name, bool all) {
  // Only marks the entry, so a routine may stop itself: it runs on to its next suspension and is
  // not resumed after that.
  for (auto& e : routines_)
    if (e->serial == c.serial_ && (all || e->name == name)) e->stopped = true;
}

bool World::stop_object_routines(GameObject& obj) {
  // Most useful when many objects go at once: those that never started a routine skip the scan of
  // the whole list.
  if (!obj.had_routine_) return false;
  bool any = false;
  for (auto& e : routines_)
    if (e->object == obj.id_ && !e->stopped) e->stopped = any = true;
  return any;
}

// ---------------------------------------------------------------- destruction

void World::destroy(GameObject& obj, float seconds) {
  if (seconds > 0) {
    // Measured in game time, so the countdown halts while the time scale is 0. The id makes an
    // object that dies earlier harmless here.
    timed_destroys_.push_back({time_.time + seconds, obj.id_});
    return;
  }
  if (obj.destroy_pending_) return;
  mark_destroy(obj);
  destroy_queue_.push_back(obj.id_);
}

void World::mark_destroy(GameObject& obj) {
  obj.destroy_pending_ = true;
  // Systems hear of the destruction at once, while the object is still whole; its own hooks run at
  // the end of the frame.
  for (WorldSystem* s : systems_) s->object_destroying(obj);
  for (GameObject* c : obj.transform_.children_)
    if (!c->destroy_pending_) mark_destroy(*c);
}

void World::destroy(Component& c) {
  if (c.destroyed_) return;
  // The same component may be queued twice; the first entry marks it destroyed and
  // live_component() then skips the second.
  component_destroy_queue_.push_back({c.owner_->id_, c.serial_});
}

void World::finalize(GameObject& obj, const GameObject* finalizing_parent) {
  // Children first, as the mainstream engines do; copied because hooks may reparent.
  std::vector<GameObject*> kids = obj.transform_.children_;
  for (GameObject* c : kids) finalize(*c, &obj);
  stop_object_routines(obj);
  for (auto& c : obj.components_) {
    if (c->destroyed_) continue;
    // on_disable comes before on_destroy, and on_destroy runs only for components that had awake.
    // The component is marked destroyed after both, so the hooks can still find it.
    deactivate_component(*c);
    if (c->awoken_)
      if (const auto fn = c->type_->hooks().on_destroy) fn(*c);
    mark_component_destroyed(*c);
  }
  tag_index_remove(obj);
  obj.active_in_hierarchy_ = false;
  // A parent being finalized drops its whole child list at once (erasing one by one is quadratic).
  if (GameObject* p = obj.transform_.parent_; p && p != finalizing_parent)
    std::erase(p->transform_.children_, &obj);
  obj.transform_.parent_ = nullptr;
  for (GameObject* c : obj.transform_.children_) c->transform_.parent_ = nullptr;
  obj.transform_.children_.clear();
  // From here get() returns null for this object, although its memory lasts until destroy_now() is
  // finished.
  obj.finalized_ = true;
}

void World::destroy_now(GameObject& obj) {
  if (!obj.destroy_pending_) mark_destroy(obj);
  // Collected before finalize(), which unlinks the children and would leave nothing to walk.
  std::vector<ObjectId> ids;
  bool had_routines = false;
  std::vector<GameObject*> stack{&obj};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    ids.push_back(o->id_);
    had_routines |= o->had_routine_;
    for (GameObject* c : o->transform_.children_) stack.push_back(c);
  }
  finalize(obj, nullptr);
  // Free the slots once every hook has run.
  std::vector<std::unique_ptr<GameObject>> dead;
  for (ObjectId id : ids) {
    auto* slot = slots_.find(id.index, id.generation);
    if (slot && *slot) {
      // The objects are moved out so that all slots are free before any destructor runs. The
      // vector lives until the function returns, so stopped coroutine frames are destroyed while
      // these objects still exist.
      dead.push_back(std::move(*slot));
      slots_.erase(id.index);
      --live_count_;
    }
  }
  // Every list dropped the dead components as they were marked; the queues hold ids.
  if (had_routines) cleanup_routines();
}

void World::end_of_frame_destruction() {
  // Timed destroys that came due.
  for (size_t i = 0; i < timed_destroys_.size();) {
    if (timed_destroys_[i].first <= time_.time) {
      if (GameObject* o = get(timed_destroys_[i].second)) destroy(*o);
      // The last entry fills the gap and has not been checked yet, so i stays where it is.
      timed_destroys_[i] = timed_destroys_.back();
      timed_destroys_.pop_back();
    } else {
      ++i;
    }
  }
  // Hooks may queue more components, so each round takes the whole queue and the loop goes on
  // until a round adds none.
  while (!component_destroy_queue_.empty()) {
    std::vector<std::pair<ObjectId, uint64_t>> queued;
    queued.swap(component_destroy_queue_);
    std::vector<Component*> q;
    for (const auto& [object, serial] : queued) {
      Component* c = live_component(object, serial);
      if (!c) continue;
      deactivate_component(*c);
      if (c->awoken_)
        if (const auto fn = c->type_->hooks().on_destroy) fn(*c);
      mark_component_destroyed(*c);
      q.push_back(c);
    }
    // Erased only after the whole batch has run its hooks, so the pointers collected in q stay
    // valid throughout.
    for (Component* c : q) {
      GameObject& o = *c->owner_;
      if (o.destroy_pending_) continue;  // goes with its object below
      std::erase_if(o.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
  }
  while (!destroy_queue_.empty()) {
    std::vector<ObjectId> q;
    q.swap(destroy_queue_);
    for (ObjectId id : q)
      if (GameObject* o = get(id)) destroy_now(*o);
  }
}

void World::unload_scene_objects() {
  // Ids, because the hooks of one root may destroy another; get() then skips it. Prototypes are
  // roots as well and leave here, which is why the template caches are cleared below.
  std::vector<ObjectId> doomed;
  slots_.for_each([&](uint32_t, const std::unique_ptr<GameObject>& o) {
    if (o && !o->transform_.parent_ && !o->keep_alive_) doomed.push_back(o->id_);
  });
  unloading_ = true;
  for (ObjectId id : doomed)
    if (GameObject* r = get(id)) destroy_now(*r);
  unloading_ = false;
  templates_.clear();
  for (const auto& [index, t] : lazy_templates_) slots_.erase(index);
  lazy_templates_.clear();
  for (Component* c : start_queue_)
    if (c) c->start_slot_ = -1;
  start_queue_.clear();
}

// ---------------------------------------------------------------- instantiate

GameObject& World::clone_hierarchy(const GameObject& src, Transform* parent,
                                   std::unordered_map<const GameObject*, GameObject*>& map) {
  // A copied prototype root is an ordinary object: only its own flag decides its activity.
  GameObject& dst = make_object(src.name_, parent, src.active_self_);
  // Records each source with its copy, so copy_hierarchy() can redirect references afterwards.
  map[&src] = &dst;
  dst.layer_ = src.layer_;
  // The new object was made under the default tag, so set_tag() is needed to move it to the right
  // list, not a plain assignment.
  set_tag(dst, src.tag_);
  dst.data_id_ = src.data_id_;
  Transform& t = dst.transform_;
  t.local_position_ = src.transform_.local_position_;
  t.local_rotation_ = src.transform_.local_rotation_;
  t.local_scale_ = src.transform_.local_scale_;
  t.dirty_ = true;
  for (const auto& c : src.components_) {
    if (c->destroyed_) continue;
    std::unique_ptr<Component> copy = c->type_->clone(*c);
    Component& ref = *copy;
    ref.owner_ = &dst;
    ref.type_ = c->type_;
    // A copy gets its own serial, so delayed calls and routines of the source do not touch it, and
    // it runs after older components.
    ref.serial_ = next_serial_++;
    dst.components_.push_back(std::move(copy));
    register_component(ref);
  }
  for (GameObject* child : src.transform_.children_) clone_hierarchy(*child, &t, map);
  return dst;
}

GameObject& World::copy_hierarchy(const GameObject& original) {
  std::unordered_map<const GameObject*, GameObject*> map;
  ++building_;
  GameObject& root = clone_hierarchy(original, nullptr, map);
  --building_;
  // References into the copied hierarchy now point at the copies.
  for (const auto& [src, dst] : map) {
    for (const auto& c : dst->components_) {
      if (!c->type_->has_refs()) continue;
      for (const auto& f : c->type_->fields())
        if (f->has_refs())
          f->visit_refs(c.get(), [&](ObjectRef& r) {
            GameObject* target = r.get();
            if (auto it = map.find(target); target && it != map.end()) r = it->second->ref();
          });
    }
  }
  return root;
}

GameObject& World::instantiate(const GameObject& original, Transform* parent) {
  return instantiate(original, original.transform_.position(), original.transform_.rotation(), parent);
}

GameObject& World::instantiate(const GameObject& original, vec3 position, const quat& rotation,
                               Transform* parent) {
  // The build stays open until pose and parent are set, so awake and on_enable see the final
  // place. The pose is in world space, and set_parent() keeps it.
  ++building_;
  GameObject& root = copy_hierarchy(original);
  root.transform_.set_position(position);
  root.transform_.set_rotation(rotation);
  if (parent) set_parent(root, &parent->game_object(), true);
  --building_;
  if (building_ == 0) activate_roots({&root});
  return root;
}

void World::begin_build() {
  ++building_;
}

void World::end_build(const std::vector<GameObject*>& roots) {
  // Builds nest: hooks run only when the outermost one closes.
  --building_;
  if (building_ == 0) activate_roots(roots);
}

void World::activate_roots(const std::vector<GameObject*>& roots) {
  // Objects in hierarchy order; each object's components in order: awake then on_enable.
  std::vector<ObjectRef> order;
  for (GameObject* root : roots) append_hierarchy(*root, order);
  for (const ObjectRef& r : order) {
    GameObject* o = r.get();
    // Hooks of earlier objects may have destroyed or deactivated this one, so both are checked
    // again at its turn.
    if (!o || !o->active_in_hierarchy_) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) activate_component(*o->components_[i]);
  }
}

GameObject* World::template_root(const std::string& name) {
  if (auto it = templates_.find(name); it != templates_.end())
    if (GameObject* o = it->second.get()) return o;
  if (!loader_) {
    log_.error("template \"" + name + "\" requested but the world has no data loader");
    return nullptr;
  }
  GameObject* root = scenes_ ? scenes_->load_template(name) : nullptr;
  // Only a success is remembered, so a direct request after a failure tries the load again.
  if (root) templates_[name] = root->ref();
  return root;
}

std::string World::template_name_of(const GameObject& root) const {
  for (const auto& [name, ref] : templates_)
    if (ref.get() == &root) return name;
  return {};
}

GameObject* World::instantiate_template(const std::string& name, vec3 position, const quat& rotation,
                                        Transform* parent) {
  GameObject* t = template_root(name);
  return t ? &instantiate(*t, position, rotation, parent) : nullptr;
}

void World::notify_scene_loaded(const std::string& scene) {
  // Only components on active objects are gathered, disabled ones included, and in creation order.
  // The copy also lets handlers add components, which do not hear this call.
  const auto list = collect_with_hook([](const Hooks& h) { return h.scene_loaded != nullptr; });
  for (Component* c : list)
    if (!c->destroyed_) c->type_->hooks().scene_loaded(*c, scene);
}

void World::notify_application(Hooks::AppFn Hooks::*hook, bool on) {
  // Copied: a handler may create or destroy objects.
  const auto list = collect_with_hook([hook](const Hooks& h) { return h.*hook != nullptr; });
  for (Component* c : list)
    if (!c->destroyed_) (c->type_->hooks().*hook)(*c, on);
}

// ---------------------------------------------------------------- the frame

Component* World::next_joiner(HookList& list) {
  while (!list.joiners.empty()) {
    const auto [serial, at] = list.joiners.front();
    Component* c = list.pending[at];
    // Left at the front so that run_hook() can compare it with the next item before taking it. An
    // entry whose component left again points to null and is dropped.
    if (c && c->serial_ == serial) return c;  // else it left again
    std::pop_heap(list.joiners.begin(), list.joiners.end(), std::greater<>());
    list.joiners.pop_back();
  }
  return nullptr;
}

void World::run_hook(Hooks::Fn Hooks::*hook, HookKind kind) {
  merge_pending(kind);
  HookList& list = hook_lists_[kind];
  list.running = true;
  list.pass_end = next_serial_;        // components made during the pass wait for the next one
  const size_t n = list.items.size();  // joining goes to `pending`, so items only get holes meanwhile
  size_t i = 0;
  for (;;) {
    while (i < n && !list.items[i]) ++i;
    Component* c = i < n ? list.items[i] : nullptr;
    // Merges two sorted sequences, the items and the late joiners, always taking the lower serial,
    // so creation order holds even for components enabled in mid-pass.
    if (Component* j = next_joiner(list); j && (!c || j->serial_ < c->serial_)) {
      std::pop_heap(list.joiners.begin(), list.joiners.end(), std::greater<>());
      list.joiners.pop_back();
      c = j;
    } else if (c) {
      ++i;
    } else {
      break;
    }
    // Set before the hook runs, because hook_join() compares with it to decide who can still take
    // part.
    list.cursor = c->serial_;
    // No frame hook runs before start; a component enabled during this pass waits for
    // start_pending().
    if (c->started_) (c->type_->hooks().*hook)(*c);
  }
  list.running = false;
  list.joiners.clear();
}

void World::fixed_steps() {
  fixed_accumulator_ += double(time_.frame_delta);
  int steps = 0;
  // Unused time carries over: 0.05 s at steps of 0.02 runs two and keeps about 0.01. The small
  // tolerance stops rounding from delaying a step that is due.
  while (fixed_accumulator_ + 1e-9 >= time_.fixed_delta_time && time_.fixed_delta_time > 0) {
    fixed_accumulator_ -= time_.fixed_delta_time;
    // The ninth round only drops the backlog: a frame of 0.5 s runs 8 steps, covering 0.16 s, and
    // the other 0.34 s are never simulated.
    if (++steps > kMaxFixedStepsPerFrame) {
      fixed_accumulator_ = 0;  // the simulation falls behind rather than spiralling
      break;
    }
    time_.in_fixed_step = true;
    time_.fixed_time += time_.fixed_delta_time;
    run_hook(&Hooks::fixed_update, kFixed);
    for (WorldSystem* s : systems_) s->fixed_step(*this, time_.fixed_delta_time);
    time_.in_fixed_step = false;
  }
}

void World::start_pending() {
  // Starts queued by other starts run in the same pass.
  for (size_t i = 0; i < start_queue_.size(); ++i) {
    Component* c = start_queue_[i];
    if (!c) continue;
    // The entry is used up, so a later destruction must not write to this place in the queue.
    c->start_slot_ = -1;
    if (c->destroyed_ || c->started_) continue;
    if (!c->enabled_ || !c->owner_->active_in_hierarchy_) {
      c->start_queued_ = false;  // queued again when enabled
      continue;
    }
    c->started_ = true;
    if (const auto fn = c->type_->hooks().start) fn(*c);
  }
  start_queue_.clear();
}

void World::frame(float frame_seconds) {
  frame_seconds = std::max(0.f, frame_seconds);
  // All clocks advance before any hook, so everything in the frame reads the same time, and waits
  // begun in the last frame see a higher frame count.
  ++time_.frame_count;
  time_.unscaled_delta_time = frame_seconds;
  time_.unscaled_time += frame_seconds;
  time_.measure_frame_rate(frame_seconds);
  time_.frame_delta = frame_seconds * time_.time_scale;
  time_.time += time_.frame_delta;

  for (WorldSystem* s : systems_) s->input(*this);
  fixed_steps();
  // Placed between the fixed steps and update, so a component gets start before its first update,
  // and its first fixed_update comes in a later frame.
  start_pending();
  run_hook(&Hooks::update, kUpdate);
  for (WorldSystem* s : systems_) s->after_update(*this);
  run_routines();
  run_delayed_calls();
  run_hook(&Hooks::late_update, kLate);
  for (WorldSystem* s : systems_) s->after_late_update(*this);
  for (WorldSystem* s : systems_) s->render(*this);
  // Destruction comes before the scene change, so objects destroyed in this frame are gone before
  // a new scene is built.
  end_of_frame_destruction();
  if (scenes_) scenes_->end_of_frame();
}

}  // namespace engine
