#pragma once
// The write sequence the crash writer performs and the crash test replays: generation g, step s.
// Every value encodes (g, s), so a value read back names the exact write that produced it.
#include <bit>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/prefs/pref_store.h"

namespace crash_plan {

using Value = std::variant<int32_t, float, std::string>;

struct Write {
  std::string key;
  Value value;
};

constexpr int kSlots = 20;
constexpr int32_t kMaxSteps = 1'000'000;

inline int32_t tag(int32_t generation, int32_t step) {
  return generation * kMaxSteps + step;
}

// Five writes per step: each type, a key that changes type every step, then the step marker last.
inline std::vector<Write> step_writes(int32_t generation, int32_t step) {
  const int32_t t = tag(generation, step);
  const std::string slot = std::to_string(step % kSlots);
  // Scrambled bit patterns cover NaNs, negative zero and subnormals, which must survive bit for bit.
  const float f = std::bit_cast<float>(static_cast<uint32_t>(t) * 2654435761u);
  // Lengths up to a few KiB push some rows onto overflow pages.
  std::string s = "v" + std::to_string(t) + std::string(static_cast<size_t>(step % 61) * 97, 'x');
  std::vector<Write> out;
  out.push_back({"k" + slot, Value(t)});
  out.push_back({"f" + slot, Value(f)});
  out.push_back({"s" + slot, Value(std::move(s))});
  out.push_back({"t", step % 2 == 0 ? Value(t) : Value("t" + std::to_string(t))});
  out.push_back({"step", Value(t)});
  return out;
}

inline std::vector<std::string> all_keys() {
  std::vector<std::string> keys{"t", "step"};
  for (int i = 0; i < kSlots; ++i)
    for (const char* prefix : {"k", "f", "s"}) keys.push_back(prefix + std::to_string(i));
  return keys;
}

inline void apply(engine::PrefStore& store, const Write& w) {
  if (const auto* i = std::get_if<int32_t>(&w.value)) store.set_int(w.key, *i);
  if (const auto* f = std::get_if<float>(&w.value)) store.set_float(w.key, *f);
  if (const auto* s = std::get_if<std::string>(&w.value)) store.set_string(w.key, *s);
}

}  // namespace crash_plan
