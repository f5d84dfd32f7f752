#pragma once
// Slots reused through a free list, each with a generation, so an id (index + generation) of a removed
// entry never matches again. A free slot holds a default T. Generations start at 1 and skip 0 when they
// wrap, so a zero generation always reads as empty. Looking up a stale id is a silent miss; an index
// past the end is a programmer error (SKY_ASSERT).
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/assert.h"

namespace engine {

template <class T>
class SlotPool {
 public:
  // The most recently freed slot, else a new one at the end; returns its index.
  uint32_t insert(T value = T{}) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.value = std::move(value);
    s.alive = true;
    ++live_;
    return index;
  }

  // Frees the slot and makes every id of it stale. The slot reads as a default T before the old value
  // is destroyed, so teardown code that looks at the pool sees it gone. Erasing a free slot is a no-op.
  void erase(uint32_t index) {
    if (!SKY_ASSERT(index < slots_.size(), "slot index out of range")) return;
    Slot& s = slots_[index];
    if (!s.alive) return;
    T old{};
    std::swap(s.value, old);
    s.alive = false;
    s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
    free_.push_back(index);
    --live_;
  }

  // The live entry `index` holds while its generation is `generation`; null otherwise.
  T* find(uint32_t index, uint32_t generation) {
    if (index >= slots_.size()) return nullptr;
    Slot& s = slots_[index];
    return s.alive && s.generation == generation ? &s.value : nullptr;
  }
  const T* find(uint32_t index, uint32_t generation) const {
    return const_cast<SlotPool*>(this)->find(index, generation);
  }
  bool contains(uint32_t index, uint32_t generation) const { return find(index, generation) != nullptr; }
  bool alive(uint32_t index) const { return index < slots_.size() && slots_[index].alive; }

  // The generation ids of slot `index` carry now.
  uint32_t generation(uint32_t index) const {
    SKY_ASSERT(index < slots_.size(), "slot index out of range");
    return index < slots_.size() ? slots_[index].generation : 0;
  }

  // Any slot, live or free, by index.
  T& operator[](uint32_t index) {
    SKY_ASSERT(index < slots_.size(), "slot index out of range");
    return slots_[index].value;
  }
  const T& operator[](uint32_t index) const { return const_cast<SlotPool&>(*this)[index]; }

  size_t size() const { return live_; }  // live entries
  size_t slot_count() const { return slots_.size(); }
  bool empty() const { return live_ == 0; }

  // fn(index, value) for every live entry in index order. Entries added meanwhile are not visited.
  template <class Fn>
  void for_each(Fn&& fn) {
    const size_t n = slots_.size();
    for (size_t i = 0; i < n && i < slots_.size(); ++i)
      if (slots_[i].alive) fn(static_cast<uint32_t>(i), slots_[i].value);
  }
  template <class Fn>
  void for_each(Fn&& fn) const {
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].alive) fn(static_cast<uint32_t>(i), slots_[i].value);
  }

 private:
  struct Slot {
    T value{};
    uint32_t generation = 1;
    bool alive = false;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  size_t live_ = 0;
};

}  // namespace engine
