// Child of the crash test: opens the profile, reports readiness with one byte on stdout, then writes
// the crash plan of its generation until it is killed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "tests/engine/prefs/crash_plan.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PROFILE GENERATION\n", argv[0]);
    return 2;
  }
  engine::Log log;
  log.add_sink(engine::stderr_sink());
  auto store = engine::SqlitePrefStore::open(argv[1], log);
  if (!store) return 1;
  const int32_t generation = std::atoi(argv[2]);
  if (write(STDOUT_FILENO, "r", 1) != 1) return 1;
  for (int32_t step = 0; step < crash_plan::kMaxSteps; ++step)
    for (const auto& w : crash_plan::step_writes(generation, step)) crash_plan::apply(*store, w);
  for (;;) pause();  // never reached in practice; the test kills us long before
}
