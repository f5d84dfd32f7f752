#!/usr/bin/env bash
# Runs a command against its own Xvfb server. The server picks a free display itself (-displayfd), so
# tests run in parallel never race for one the way `xvfb-run -a` can.
# Usage: tools/xvfb_run_test.sh [--screen WxHxD] command [args...]
set -euo pipefail

screen="1280x720x24"
if [ "${1:-}" = "--screen" ]; then
  screen="$2"
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [--screen WxHxD] command [args...]" >&2; exit 2; }

display_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
cleanup() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -f "$display_file"
}
trap cleanup EXIT

for _ in $(seq 1 100); do
  [ -s "$display_file" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "xvfb_run_test: Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
display="$(tr -d '[:space:]' <"$display_file")"
[ -n "$display" ] || { echo "xvfb_run_test: Xvfb gave no display" >&2; exit 1; }

set +e
DISPLAY=":$display" "$@"
rc=$?
set -e
exit $rc
