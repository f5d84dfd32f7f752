#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Windowed tests run under Xvfb when there is
# no display. SKY_SANITIZE=1 builds with AddressSanitizer + UndefinedBehaviorSanitizer;
# SKY_BUILD_DIR picks the build folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"

build="${SKY_BUILD_DIR:-$root/build}"
sanitize=OFF
# Optimised without debug info keeps a cold build short on small CI machines. The sanitizer build
# keeps these flags too: it sets its own on the engine and the game only (cmake/sky.cmake), so its test
# code compiles exactly as here.
type=RelWithDebInfo
extra=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG")
bench=ON
# The sanitizer pass only re-runs the tests; benchmarks are built once, in the normal pass.
if [ "${SKY_SANITIZE:-0}" = 1 ]; then
  sanitize=ON
  bench=OFF
fi
# SKY_CCACHE=1 compiles through ccache (CI shares one cache between its two builds).
if [ "${SKY_CCACHE:-0}" = 1 ]; then
  extra+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
jobs="$(nproc)"
# One compiler run per few files roughly halves a cold build; SKY_UNITY=OFF builds file by file. The
# engine and the game take 16 files a run, which cuts the instrumented build by a tenth.
extra+=("-DCMAKE_UNITY_BUILD=${SKY_UNITY:-ON}" -DSKY_UNITY_BATCH_CODE=16)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DSKY_SANITIZE="$sanitize" -DSKY_BUILD_BENCH="$bench" -DSKY_WERROR="${SKY_WERROR:-OFF}" "${extra[@]}"
cmake --build "$build" -j "$jobs"

run=()
if [ -z "${DISPLAY:-}" ]; then run=(xvfb-run -a -s "-screen 0 1280x720x24"); fi
ctest_args=(--test-dir "$build" --output-on-failure -j "$jobs" --timeout 900)
if [ "$sanitize" = ON ]; then
  # GL drivers loaded by the windowed tests leak from unloaded modules that no suppression can name.
  # Sweeps over the game's data ("content") and the multi-level bot runs ("campaign") exercise the same
  # code as the single-level runs; the normal pass runs them.
  "${run[@]}" ctest "${ctest_args[@]}" -LE "display|content|campaign"
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "${run[@]}" ctest "${ctest_args[@]}" -L display
else
  "${run[@]}" ctest "${ctest_args[@]}"
fi
