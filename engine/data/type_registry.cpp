/*
 * Turns each described type into lookup tables and answers queries against them. Adoption gives
 * every operation name a small integer id shared by all types, then files the type under its name
 * and its C++ type. Lookups that miss give null or -1, so callers must check.
 */
#include "engine/data/type_registry.h"

#include <cassert>

#include "engine/core/assert.h"

namespace engine {

bool TypeInfoBase::has_operation(std::string_view name) const {
  for (const auto& [n, op] : named_ops_)
    if (n == name) return true;
  return false;
}

const FieldAccessorBase* TypeInfoBase::find_field(std::string_view name) const {
  for (const auto& f : *fields_)
    if (f->name() == name) return f.get();
  return nullptr;
}

void Registry::adopt(std::unique_ptr<TypeInfoBase> info) {
  // Two types under one name would leave every lookup by that name to chance: in release builds too.
  if (!SKY_ASSERT(!by_name_.contains(info->name()), "component type registered twice")) return;
  for (auto& [name, op] : info->named_ops_) {
    const int id = intern(name);
    // Ids are global, so a type whose only operation has id 5 gets six slots; the five unused ones
    // stay empty and op() reports them as null.
    if (size_t(id) >= info->ops_.size()) info->ops_.resize(size_t(id) + 1);
    info->ops_[size_t(id)] = op;
  }
  for (const auto& f : info->fields())
    if (f->has_refs()) info->has_refs_ = true;
  by_name_.emplace(info->name(), info.get());
  // emplace keeps the first entry, so a T registered under two names is found by type under the
  // earlier one.
  by_type_.emplace(info->type(), info.get());
  types_.push_back(std::move(info));
}

int Registry::intern(const std::string& name) {
  if (auto it = message_ids_.find(name); it != message_ids_.end()) return it->second;
  const int id = int(message_names_.size());
  message_names_.push_back(name);
  message_ids_.emplace(name, id);
  return id;
}

const TypeInfoBase* Registry::find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

const TypeInfoBase* Registry::find(std::type_index type) const {
  auto it = by_type_.find(type);
  return it == by_type_.end() ? nullptr : it->second;
}

int Registry::message_id(std::string_view name) const {
  auto it = message_ids_.find(name);
  return it == message_ids_.end() ? -1 : it->second;
}

void Registry::reset_statics() const {
  for (const auto& t : types_)
    if (t->reset_statics_) t->reset_statics_();
}

}  // namespace engine
