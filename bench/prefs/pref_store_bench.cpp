// Get/set throughput of the profile stores. SQLite writes are bound by one fsync each (WAL + FULL).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/sqlite_pref_store.h"

namespace {

namespace fs = std::filesystem;

// Gives a benchmark its own temporary directory and deletes it with its contents at the end.
struct Scratch {
  fs::path dir;
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "sky-prefs-bench-XXXXXX").string();
    // mkdtemp writes the generated name over the X characters, so it needs the string's own
    // writable buffer.
    if (mkdtemp(pattern.data())) dir = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, which matters inside a
    // destructor.
    fs::remove_all(dir, ec);
  }
};

// Runs op on a store in a fresh directory. The store is declared after scratch, so it is released
// before the directory is deleted.
template <typename Op>
void with_sqlite(benchmark::State& state, Op op) {
  Scratch scratch;
  engine::Log log;
  auto store = engine::SqlitePrefStore::open(scratch.dir / "profile.sqlite", log);
  if (!store) {
    state.SkipWithError("cannot open the profile");
    return;
  }
  // Gives lookups a populated table; weapon_7_damage, which get_int reads, is among these keys.
  for (int i = 0; i < 64; ++i) store->set_int("weapon_" + std::to_string(i) + "_damage", i);
  op(state, *store);
}

void get_int(benchmark::State& state, engine::PrefStore& s) {
  int i = 0;
  // Alternates misses and hits, starting with a miss at i = 0, so the rate is an even mix of both.
  for (auto _ : state) benchmark::DoNotOptimize(s.get_int(i++ % 2 ? "weapon_7_damage" : "missing_key", 1));
  state.SetItemsProcessed(state.iterations());
}

void set_int(benchmark::State& state, engine::PrefStore& s) {
  int32_t coins = 0;
  // Counts up so that every call stores a new value.
  for (auto _ : state) s.set_int("total_coins", ++coins);
  state.SetItemsProcessed(state.iterations());
}

void set_string(benchmark::State& state, engine::PrefStore& s) {
  const std::string value(64, 'x');
  for (auto _ : state) s.set_string("which_country", value);
  state.SetItemsProcessed(state.iterations());
}

void BM_MemoryGetInt(benchmark::State& state) {
  engine::MemoryPrefStore s;
  s.set_int("weapon_7_damage", 3);
  get_int(state, s);
}
void BM_MemorySetInt(benchmark::State& state) {
  engine::MemoryPrefStore s;
  set_int(state, s);
}
void BM_SqliteGetInt(benchmark::State& state) {
  with_sqlite(state, get_int);
}
void BM_SqliteSetInt(benchmark::State& state) {
  with_sqlite(state, set_int);
}
void BM_SqliteSetString(benchmark::State& state) {
  with_sqlite(state, set_string);
}

BENCHMARK(BM_MemoryGetInt);
BENCHMARK(BM_MemorySetInt);
BENCHMARK(BM_SqliteGetInt);
BENCHMARK(BM_SqliteSetInt);
BENCHMARK(BM_SqliteSetString);

}  // namespace
