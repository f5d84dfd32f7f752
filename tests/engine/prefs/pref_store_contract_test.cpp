// The key semantics every store must share, run against the memory and the SQLite store. The SQLite
// run also closes and reopens the file before checking again, so persistence of value and type is
// covered by the same table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "tests/engine/prefs/prefs_test_util.h"

namespace {

using engine::PrefStore;
using namespace prefs_test;

using Value = std::variant<int32_t, float, std::string>;

// One stored value. The alternative held by the variant decides which setter is used.
struct Write {
  std::string key;
  Value value;
};

// One row of the table: make the writes in order, then read key once and compare. has is stated
// apart from want because a key holding another type still exists, although its getter falls back
// to the default.
struct Case {
  const char* name;
  std::vector<Write> writes;
  std::string key;
  std::optional<Value> def;  // when absent, the getter is called without a default
  Value want;                // its type picks the getter
  bool has;
};

// I, F and S fix the variant's alternative in the table, so that a row's type is visible and never
// left to conversion.
Value I(int32_t v) {
  return v;
}
Value F(float v) {
  return v;
}
Value S(std::string v) {
  return v;
}

// A variant holds one alternative, so exactly one of the three setters runs.
void apply(PrefStore& s, const Write& w) {
  if (const auto* i = std::get_if<int32_t>(&w.value)) s.set_int(w.key, *i);
  if (const auto* f = std::get_if<float>(&w.value)) s.set_float(w.key, *f);
  if (const auto* t = std::get_if<std::string>(&w.value)) s.set_string(w.key, *t);
}

// Picks the getter from the type of want, not from the type stored, which is how a row asks for an
// int as a string. A default in the row must have the same type as want, or std::get throws.
Observed read(PrefStore& s, const Case& c) {
  if (std::holds_alternative<int32_t>(c.want))
    return c.def ? s.get_int(c.key, std::get<int32_t>(*c.def)) : s.get_int(c.key);
  if (std::holds_alternative<float>(c.want))
    return from_float(c.def ? s.get_float(c.key, std::get<float>(*c.def)) : s.get_float(c.key));
  return c.def ? s.get_string(c.key, std::get<std::string>(*c.def)) : s.get_string(c.key);
}

// A getter that meets a value of another type returns the default, or zero or an empty string when
// none is given. With 7 stored as an int, reading a float gives 0, or 1.5 if that is the default,
// and has_key stays true. The row with a NUL in the key writes three bytes and reads "a", so a
// store that cut keys at the NUL would fail it.
const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"missing int", {}, "total_coins", {}, I(0), false},
      {"missing int, default", {}, "total_coins", I(10), I(10), false},
      {"missing float", {}, "sound_value", {}, F(0.f), false},
      {"missing float, default", {}, "sound_value", F(0.5f), F(0.5f), false},
      {"missing string", {}, "which_country", {}, S(""), false},
      {"missing string, default", {}, "which_country", S("none"), S("none"), false},
      {"int read as float", {{"k", I(7)}}, "k", {}, F(0.f), true},
      {"int read as float, default", {{"k", I(7)}}, "k", F(1.5f), F(1.5f), true},
      {"int read as string, default", {{"k", I(7)}}, "k", S("d"), S("d"), true},
      {"float read as int", {{"k", F(2.f)}}, "k", {}, I(0), true},
      {"float read as int, default", {{"k", F(2.f)}}, "k", I(-3), I(-3), true},
      {"string read as float", {{"Sound", S("yes")}}, "Sound", {}, F(0.f), true},
      {"digit string is not an int", {{"k", S("12")}}, "k", I(5), I(5), true},
      {"stored 0 beats the default", {{"tut", I(0)}}, "tut", I(6), I(0), true},
      {"stored 0.0 beats the default", {{"k", F(0.f)}}, "k", F(1.f), F(0.f), true},
      {"stored empty string beats the default", {{"k", S("")}}, "k", S("d"), S(""), true},
      {"int replaced by string", {{"k", I(1)}, {"k", S("one")}}, "k", {}, S("one"), true},
      {"int replaced by string, int getter", {{"k", I(1)}, {"k", S("one")}}, "k", I(9), I(9), true},
      {"string replaced by float, string getter", {{"k", S("x")}, {"k", F(.25f)}}, "k", S("d"), S("d"), true},
      {"float replaced by int", {{"k", F(3.5f)}, {"k", I(4)}}, "k", {}, I(4), true},
      {"last write wins", {{"k", I(1)}, {"k", I(2)}}, "k", {}, I(2), true},
      {"int minimum",
       {{"k", I(std::numeric_limits<int32_t>::min())}},
       "k",
       {},
       I(std::numeric_limits<int32_t>::min()),
       true},
      {"int maximum",
       {{"k", I(std::numeric_limits<int32_t>::max())}},
       "k",
       {},
       I(std::numeric_limits<int32_t>::max()),
       true},
      {"keys are case-sensitive", {{"Music", S("yes")}}, "music", {}, S(""), false},
      {"misspelt key as written", {{"share_us_propmt", I(1)}}, "share_us_propmt", {}, I(1), true},
      {"misspelling is its own key", {{"share_us_propmt", I(1)}}, "share_us_prompt", {}, I(0), false},
      {"prefix of a key is another key", {{"weapon_1_damage", I(4)}}, "weapon_1", I(1), I(1), false},
      {"empty key", {{"", I(3)}}, "", {}, I(3), true},
      {"NUL byte inside a key", {{std::string("a\0b", 3), I(1)}}, "a", {}, I(0), false},
      {"key that looks like SQL",
       {{"k'); DROP TABLE prefs; --", I(8)}},
       "k'); DROP TABLE prefs; --",
       {},
       I(8),
       true},
      {"unicode key and value", {{"язык_语言", S("العربية")}}, "язык_语言", {}, S("العربية"), true},
      {"string with NUL and non-UTF-8 bytes",
       {{"k", S(std::string("a\0\xff\xfe", 4))}},
       "k",
       {},
       S(std::string("a\0\xff\xfe", 4)),
       true},
      {"long string", {{"k", S(std::string(100000, 'z'))}}, "k", {}, S(std::string(100000, 'z')), true},
  };
  return table;
}

// Each backend hands out empty stores and knows how to reopen one.
struct MemoryBackend {
  std::unique_ptr<PrefStore> fresh() { return std::make_unique<engine::MemoryPrefStore>(); }
  // Memory has nothing to reopen, so the same store comes back and the second pass repeats the
  // first.
  std::unique_ptr<PrefStore> reopen(std::unique_ptr<PrefStore> s) { return s; }
};

struct SqliteBackend {
  TempDir dir;
  engine::Log log;
  // Declared after log, which it is attached to, so it is also destroyed before it.
  engine::LogCapture capture{log};
  fs::path current;
  int files = 0;

  // Fails the test if any store opened by this backend logged a line. The message is only built
  // when the check fails, so front() is not called on an empty list.
  ~SqliteBackend() { EXPECT_TRUE(capture.lines().empty()) << capture.lines().front(); }

  std::unique_ptr<PrefStore> fresh() {
    // A new file name for each call keeps one row's writes out of the next row.
    current = dir / ("profile" + std::to_string(files++) + ".sqlite");
    return open();
  }
  std::unique_ptr<PrefStore> reopen(std::unique_ptr<PrefStore> s) {
    // The old store has to be closed before the same file is opened again; otherwise the second
    // pass would not show what was left on disk.
    s.reset();
    return open();
  }
  std::unique_ptr<PrefStore> open() {
    auto s = engine::SqlitePrefStore::open(current, log);
    EXPECT_NE(s, nullptr);
    return s;
  }
};

template <typename Backend>
class PrefStoreContract : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so every test starts with its own backend.
  Backend backend;
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
TYPED_TEST_SUITE(PrefStoreContract, Backends);

TYPED_TEST(PrefStoreContract, KeySemantics) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    auto store = this->backend.fresh();
    ASSERT_NE(store, nullptr);
    for (const Write& w : c.writes) apply(*store, w);
    // Pass 0 checks the store as written and then reopens it; pass 1 checks the reopened one. The
    // reopening at the end of pass 1 is only checked for success.
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "as written" : "after reopening");
      // Comparing descriptions makes a failure readable and, unlike a float comparison, does not
      // turn on NaN being unequal to itself.
      EXPECT_EQ(describe(read(*store, c)), describe(to_observed(c.want)));
      EXPECT_EQ(store->has_key(c.key), c.has);
      store = this->backend.reopen(std::move(store));
      ASSERT_NE(store, nullptr);
    }
  }
}

TYPED_TEST(PrefStoreContract, FloatsRoundTripBitForBit) {
  // Each value catches a different loss. 16777217 is 2^24 + 1, which a float cannot hold, so the
  // literal is already 16777216 here. Negative zero equals zero and NaN equals nothing under ==,
  // so only the bits can tell whether they survived. 0x7fa00001 has its quiet bit clear, and a
  // conversion to double and back may set it.
  const std::vector<float> values = {
      0.1f,
      -0.f,
      1.f / 3.f,
      16777217.f,
      std::numeric_limits<float>::denorm_min(),
      -std::numeric_limits<float>::min(),
      std::numeric_limits<float>::max(),
      std::numeric_limits<float>::infinity(),
      -std::numeric_limits<float>::infinity(),
      std::numeric_limits<float>::quiet_NaN(),
      std::bit_cast<float>(0x7fa00001u),  // NaN with a payload
      std::bit_cast<float>(0xffc00000u),  // negative NaN
  };
  auto store = this->backend.fresh();
  ASSERT_NE(store, nullptr);
  // All values are written before any is read, each under its own key, so one overwriting another
  // would show up.
  for (size_t i = 0; i < values.size(); ++i) store->set_float("f" + std::to_string(i), values[i]);
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < values.size(); ++i) {
      SCOPED_TRACE(describe(from_float(values[i])));
      // Both sides are in the observed form, which carries the type as well, so a float that came
      // back as another type fails too.
      EXPECT_EQ(observe(*store, "f" + std::to_string(i)), from_float(values[i]));
    }
    store = this->backend.reopen(std::move(store));
    ASSERT_NE(store, nullptr);
  }
}

}  // namespace
