#!/usr/bin/env bash
# The whole road headless against a fresh devserver, measured: the client's CPU
# time (user and system) from start to the login scene's ready state, and its
# peak resident memory in the main city, against their goals.
#   bench/road.sh [BUILD_DIR]     (default: build; builds what it needs)
# Timers of the road itself (the preload ticks, the warm-up) cost wall time,
# not CPU time, so they are not counted.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build "${1:-build}" -j "${JOBS:-$(nproc)}" --target tankclient tank-devserver >/dev/null
build="$(cd "${1:-build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if ! out="$(tests/e2e/road.sh "$work/road" "$build/src/tankclient" "$build/devserver/tank-devserver" \
  "$PWD/tests/e2e/road/new_account.txt" "LoginAction initLogin" "LoginAction createPlayer")"; then
  echo "road: the run failed:"
  echo "$out"
  exit 1
fi
cpu="$(sed -n 's/.*usage login_ready cpu_ms=\([0-9.]*\).*/\1/p' <<<"$out")"
rss="$(sed -n 's/.*usage main_city cpu_ms=[0-9.]* peak_rss_mb=\([0-9.]*\).*/\1/p' <<<"$out")"
if [ -z "$cpu" ] || [ -z "$rss" ]; then
  echo "road: no measurements in the run:"
  echo "$out"
  exit 1
fi
status=0
below() { awk -v v="$1" -v g="$2" 'BEGIN { exit !(v < g) }'; }
cpu_ok=ok rss_ok=ok
below "$cpu" 300 || { cpu_ok=OVER; status=1; }
below "$rss" 64 || { rss_ok=OVER; status=1; }
printf 'road  cpu to login ready  %8.1f ms   goal < 300 ms   %s\n' "$cpu" "$cpu_ok"
printf 'road  peak rss in city    %8.1f MB   goal < 64 MB    %s\n' "$rss" "$rss_ok"
exit "$status"
