#pragma once
// First-run profile values: a key keeps what it holds and gets the default only when it was never
// written.
#include <string_view>

#include "engine/prefs/pref_store.h"

namespace game {

inline void set_int_if_missing(engine::PrefStore& p, std::string_view key, int value) {
  if (!p.has_key(key)) p.set_int(key, value);
}

inline void set_float_if_missing(engine::PrefStore& p, std::string_view key, float value) {
  if (!p.has_key(key)) p.set_float(key, value);
}

inline void set_string_if_missing(engine::PrefStore& p, std::string_view key, std::string_view value) {
  if (!p.has_key(key)) p.set_string(key, value);
}

}  // namespace game
