#!/usr/bin/env bash
# Windowed frame rate of the real program at 1280x720 under one Xvfb server: the mission at levels 1, 21
# and 40 with the bot, and the main menu, each uncapped for a stretch of game time. Prints the "render:"
# exit line of each run (draws and triangles per frame, median frame).
# Usage: bench/render/windowed_fps.sh path/to/skymarksman [seconds]
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 path/to/skymarksman [seconds]" >&2; exit 2; }
game="$(realpath "$1")"
seconds="${2:-20}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

run_all() {
  for run in "level 1:--scene assult_scene --level 1 --autoplay" \
             "level 21:--scene assult_scene --level 21 --autoplay" \
             "level 40:--scene assult_scene --level 40 --autoplay" \
             "main menu:--scene main_menu"; do
    name="${run%%:*}"
    # shellcheck disable=SC2086  # the flags are words
    "$game" ${run#*:} --seconds "$seconds" --seed 1 --fps-cap 0 --profile "$scratch/p.sqlite" \
      --log "$scratch/log" >/dev/null 2>&1 || true
    printf '%-10s %s\n' "$name" "$(grep -h '^\[info\] render:' "$scratch/log" | tail -1 | cut -d' ' -f3-)"
    rm -f "$scratch/p.sqlite" "$scratch/log"
  done
}
export -f run_all
export game seconds scratch
"$root/tools/xvfb_run_test.sh" bash -c run_all
