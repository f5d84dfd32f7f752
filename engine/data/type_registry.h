/*
 * Describes component types to the engine without a shared virtual interface for their methods.
 * Constructing a TypeInfo<T> detects at compile time which lifecycle methods T has and fills Hooks
 * with plain function pointers; T::describe then adds fields and named operations. The Registry
 * takes ownership and numbers the operation names. To send a message, a name is resolved to an id
 * once, op(id) finds the Operation of each receiver, and its thunk converts the Value argument
 * before calling the method.
 */
#pragma once
// Every component type registers, once, at start-up: its name, its scene-settable fields and its
// operations by name. The registry is filled by an explicit list of calls and is read-only afterwards,
// so the loader may consult it from a worker thread.
//
//   void Gun::describe(engine::TypeInfo<Gun>& t) {
//     t.field("FireRate", &Gun::FireRate).operation("update_rocket", &Gun::update_rocket);
//   }
//   registry.add<Gun>("Gun");
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/contact.h"
#include "engine/core/string_hash.h"
#include "engine/core/value.h"
#include "engine/data/field_list.h"

namespace engine {

struct Hooks {
  using Fn = void (*)(Component&);
  using ContactFn = void (*)(Component&, const Contact&);
  // A null pointer means the type has no such method, so callers must test a hook before calling
  // it.
  Fn awake = nullptr, on_enable = nullptr, start = nullptr, fixed_update = nullptr, update = nullptr,
     late_update = nullptr, on_disable = nullptr, on_destroy = nullptr;
  ContactFn trigger_enter = nullptr, trigger_stay = nullptr, trigger_exit = nullptr;
  ContactFn collision_enter = nullptr, collision_stay = nullptr, collision_exit = nullptr;
  void (*scene_loaded)(Component&, const std::string&) = nullptr;
  using AppFn = void (*)(Component&, bool);
  AppFn application_focus = nullptr, application_pause = nullptr;
};

// One operation callable by message name. The member function pointer is stored as bytes and called
// through a thunk made for its exact signature.
class Operation {
 public:
  using Thunk = void (*)(const Operation&, Component&, const Value&);
  Operation() = default;
  // The thunk must read the pointer back as exactly the type of fn, because only the bytes are
  // kept. TypeInfo::operation pairs the two by writing the thunk next to the method's own
  // signature.
  template <class T, class F>
  static Operation make(F T::*fn, Thunk thunk) {
    Operation op;
    // Stops the build, instead of overrunning fn_, on a platform whose member function pointers
    // are larger than 16 bytes.
    static_assert(sizeof(fn) <= sizeof(op.fn_));
    std::memcpy(op.fn_, &fn, sizeof(fn));
    op.thunk_ = thunk;
    return op;
  }
  explicit operator bool() const { return thunk_ != nullptr; }
  // Does not test thunk_, so an empty Operation must be screened out first, as TypeInfoBase::op
  // does. The component must really be of the type the operation was made for, since the thunk
  // downcasts without a check.
  void call(Component& c, const Value& arg) const { thunk_(*this, c, arg); }
  template <class P>
  P fn() const {
    P p;
    std::memcpy(&p, fn_, sizeof(p));
    return p;
  }

 private:
  alignas(16) unsigned char fn_[16] = {};
  Thunk thunk_ = nullptr;
};

class Registry;

class TypeInfoBase {
 public:
  virtual ~TypeInfoBase() = default;
  const std::string& name() const { return name_; }
  std::type_index type() const { return type_; }
  const Hooks& hooks() const { return hooks_; }
  // Accepts any id, including the -1 that message_id gives for an unknown name. Null covers a
  // negative id, one past this type's table and an empty slot, all meaning that the type does not
  // handle the message.
  const Operation* op(int message_id) const {
    return message_id >= 0 && size_t(message_id) < ops_.size() && ops_[message_id] ? &ops_[message_id]
                                                                                   : nullptr;
  }
  bool has_operation(std::string_view name) const;
  const std::vector<std::unique_ptr<FieldAccessorBase>>& fields() const { return *fields_; }
  const FieldAccessorBase* find_field(std::string_view name) const;
  bool has_refs() const { return has_refs_; }

  virtual std::unique_ptr<Component> create() const = 0;
  virtual std::unique_ptr<Component> clone(const Component& c) const = 0;

 protected:
  TypeInfoBase(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}
  friend class Registry;
  std::string name_;
  std::type_index type_;
  Hooks hooks_;
  std::vector<Operation> ops_;  // indexed by message id
  // Collected while describe runs, when no ids exist yet; Registry::adopt copies the entries into
  // ops_. If a name occurs twice, the later entry takes the slot.
  std::vector<std::pair<std::string, Operation>> named_ops_;
  // Points into the FieldList base of the same object, so a TypeInfo has to stay at one address;
  // the registry therefore moves the owning pointer and not the object.
  const std::vector<std::unique_ptr<FieldAccessorBase>>* fields_ = nullptr;
  // Stays false until adopt has looked through the fields, so it means nothing while describe is
  // still running.
  bool has_refs_ = false;
  void (*reset_statics_)() = nullptr;
};

void report_bad_argument(Component& c, const Value& arg, const char* expected);

namespace op_detail {
// Writes out and returns true on a match; on a mismatch it returns false and leaves out as it was.
// Numbers convert between int and float, but a boolean is neither accepted as a number nor made
// from one.
template <class P>
bool convert(const Value& v, P& out) {
  using D = std::remove_cvref_t<P>;
  // bool must be tested before the integral branch, because std::is_integral_v<bool> is also true.
  if constexpr (std::is_same_v<D, bool>) {
    if (auto* b = v.get_if<bool>()) return out = *b, true;
  } else if constexpr (std::is_integral_v<D>) {
    if (auto* i = v.get_if<int32_t>()) return out = D(*i), true;
    // For example, 2.9f reaches an int parameter as 2 and -2.9f as -2.
    if (auto* f = v.get_if<float>()) return out = D(*f), true;  // truncates toward zero
  } else if constexpr (std::is_floating_point_v<D>) {
    if (auto* f = v.get_if<float>()) return out = D(*f), true;
    if (auto* i = v.get_if<int32_t>()) return out = D(*i), true;
  } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
    // A std::string_view parameter looks into the string held by the Value, so an operation that
    // keeps the text past the call must copy it.
    if (auto* s = v.get_if<std::string>()) return out = *s, true;
  } else if constexpr (std::is_same_v<D, vec3>) {
    if (auto* p = v.get_if<vec3>()) return out = *p, true;
  } else if constexpr (std::is_same_v<D, ObjectRef>) {
    if (auto* o = v.get_if<ObjectRef>()) return out = *o, true;
    if (auto* t = v.get_if<TransformArg>()) return out = t->object, true;
  } else if constexpr (std::is_same_v<D, TransformArg>) {
    if (auto* t = v.get_if<TransformArg>()) return out = *t, true;
    if (auto* o = v.get_if<ObjectRef>()) return out = TransformArg{*o}, true;
  } else if constexpr (std::is_same_v<D, Value>) {
    return out = v, true;
  } else {
    // The condition depends on D so that it fails only when this branch is instantiated, which
    // turns an unsupported parameter type into a build error at the operation() call.
    static_assert(sizeof(D) == 0, "unsupported operation parameter type");
  }
  return false;
}
template <class D>
constexpr const char* expected_name() {
  if constexpr (std::is_same_v<D, bool>)
    return "a boolean";
  else if constexpr (std::is_integral_v<D> || std::is_floating_point_v<D>)
    return "a number";
  else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
    return "a string";
  else if constexpr (std::is_same_v<D, vec3>)
    return "a vector";
  else if constexpr (std::is_same_v<D, TransformArg>)
    return "a transform";
  else
    return "an object";
}
}  // namespace op_detail

template <class T>
class TypeInfo final : public TypeInfoBase, public FieldList<T> {
 public:
  explicit TypeInfo(std::string name);

  template <class M>
  TypeInfo& field(std::string name, M T::*member) {
    // The wrapper returns TypeInfo& so that a chain of field() calls can go on to operation().
    FieldList<T>::field(std::move(name), member);
    return *this;
  }

  // An operation taking no parameter (any argument is ignored) or one parameter (converted).
  template <class R>
  TypeInfo& operation(std::string name, R (T::*fn)()) {
    // The lambda captures nothing, which lets it convert to the plain Thunk pointer; the method
    // itself travels in the Operation's bytes. Any return value is dropped.
    named_ops_.emplace_back(std::move(name),
                            Operation::make(fn, [](const Operation& op, Component& c, const Value&) {
                              (static_cast<T&>(c).*op.fn<R (T::*)()>())();
                            }));
    return *this;
  }
  template <class R, class P>
  TypeInfo& operation(std::string name, R (T::*fn)(P)) {
    named_ops_.emplace_back(std::move(name),
                            Operation::make(fn, [](const Operation& op, Component& c, const Value& arg) {
                              using D = std::remove_cvref_t<P>;
                              // Dropping const and the reference gives a local to convert into, so
                              // a const std::string& parameter binds to this copy. It dies when
                              // the thunk returns, so the method must not keep a reference to it.
                              D value{};
                              // On a mismatch the problem is reported and the method is not
                              // called. An int argument of 3 sent to a float parameter is no
                              // mismatch and arrives as 3.0f.
                              if (!op_detail::convert<D>(arg, value)) {
                                report_bad_argument(c, arg, op_detail::expected_name<D>());
                                return;
                              }
                              (static_cast<T&>(c).*op.fn<R (T::*)(P)>())(value);
                            }));
    return *this;
  }

  std::unique_ptr<Component> create() const override { return std::make_unique<T>(); }
  // Uses T's copy constructor, so c must be a T. A type with run-time state decides there what a
  // clone inherits: NavMeshSurface and NavMeshAgent give their Live struct a copy constructor that
  // copies nothing, so clones start unbaked and unjoined.
  std::unique_ptr<Component> clone(const Component& c) const override {
    return std::make_unique<T>(static_cast<const T&>(c));
  }
};

template <class T>
TypeInfo<T>::TypeInfo(std::string name) : TypeInfoBase(std::move(name), typeid(T)) {
  fields_ = &this->FieldList<T>::fields_;
  Hooks& h = hooks_;
  // Each test compiles the call itself, so inherited methods count too. A method that is
  // misspelled, inaccessible from here or in need of other arguments fails the test quietly: the
  // hook stays null and the build still succeeds.
  if constexpr (requires(T & t) { t.awake(); }) h.awake = [](Component& c) { static_cast<T&>(c).awake(); };
  if constexpr (requires(T & t) { t.on_enable(); })
    h.on_enable = [](Component& c) { static_cast<T&>(c).on_enable(); };
  if constexpr (requires(T & t) { t.start(); }) h.start = [](Component& c) { static_cast<T&>(c).start(); };
  if constexpr (requires(T & t) { t.fixed_update(); })
    h.fixed_update = [](Component& c) { static_cast<T&>(c).fixed_update(); };
  if constexpr (requires(T & t) { t.update(); }) h.update = [](Component& c) { static_cast<T&>(c).update(); };
  if constexpr (requires(T & t) { t.late_update(); })
    h.late_update = [](Component& c) { static_cast<T&>(c).late_update(); };
  if constexpr (requires(T & t) { t.on_disable(); })
    h.on_disable = [](Component& c) { static_cast<T&>(c).on_disable(); };
  if constexpr (requires(T & t) { t.on_destroy(); })
    h.on_destroy = [](Component& c) { static_cast<T&>(c).on_destroy(); };
// The hook member and the component method have different names, so both are passed: trigger_enter
// is filled from on_trigger_enter. The method has to be callable with a const Contact&.
#define SKY_CONTACT_HOOK(member, fn)                            \
  if constexpr (requires(T & t, const Contact& k) { t.fn(k); }) \
    h.member = [](Component& c, const Contact& k) { static_cast<T&>(c).fn(k); };
  SKY_CONTACT_HOOK(trigger_enter, on_trigger_enter)
  SKY_CONTACT_HOOK(trigger_stay, on_trigger_stay)
  SKY_CONTACT_HOOK(trigger_exit, on_trigger_exit)
  SKY_CONTACT_HOOK(collision_enter, on_collision_enter)
  SKY_CONTACT_HOOK(collision_stay, on_collision_stay)
  SKY_CONTACT_HOOK(collision_exit, on_collision_exit)
#undef SKY_CONTACT_HOOK
  if constexpr (requires(T & t, const std::string& s) { t.on_scene_loaded(s); })
    h.scene_loaded = [](Component& c, const std::string& s) { static_cast<T&>(c).on_scene_loaded(s); };
  if constexpr (requires(T & t, bool b) { t.on_application_focus(b); })
    h.application_focus = [](Component& c, bool b) { static_cast<T&>(c).on_application_focus(b); };
  if constexpr (requires(T & t, bool b) { t.on_application_pause(b); })
    h.application_pause = [](Component& c, bool b) { static_cast<T&>(c).on_application_pause(b); };
  // Needs a static function, as it is called with no component at hand.
  if constexpr (requires { T::reset_statics(); }) reset_statics_ = &T::reset_statics;
}

class Registry {
 public:
  Registry() = default;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Registers T under `name`, calling T::describe(TypeInfo<T>&) when it exists.
  template <class T>
  TypeInfo<T>& add(std::string name) {
    auto info = std::make_unique<TypeInfo<T>>(name);
    // Must run before adopt, which reads the operations and fields just once; an operation added
    // later would get no message id and op() would never find it.
    if constexpr (requires(TypeInfo<T> & t) { T::describe(t); }) T::describe(*info);
    TypeInfo<T>& ref = *info;
    adopt(std::move(info));
    return ref;
  }

  const TypeInfoBase* find(std::string_view name) const;
  const TypeInfoBase* find(std::type_index type) const;
  template <class T>
  const TypeInfoBase* find() const {
    return find(std::type_index(typeid(T)));
  }
  const std::vector<std::unique_ptr<TypeInfoBase>>& types() const { return types_; }

  // -1 when no registered type has an operation of that name: such a message has no receiver.
  int message_id(std::string_view name) const;
  // The id is not range-checked: pass only ids obtained from this registry, and not the -1 of an
  // unknown name.
  const std::string& message_name(int id) const { return message_names_[id]; }

  // Restores every type's class-wide fields to their start-of-run values.
  void reset_statics() const;

 private:
  void adopt(std::unique_ptr<TypeInfoBase> info);
  int intern(const std::string& name);

  // Owns the infos, in registration order; the two maps below hold raw pointers to the same
  // objects, which do not move when this vector grows.
  std::vector<std::unique_ptr<TypeInfoBase>> types_;
  StringMap<const TypeInfoBase*> by_name_;
  std::unordered_map<std::type_index, const TypeInfoBase*> by_type_;
  // Inverse of message_names_: the id stored for a name is its index there, so ids run from 0
  // without gaps and the two must grow together.
  StringMap<int> message_ids_;
  std::vector<std::string> message_names_;
};

}  // namespace engine
