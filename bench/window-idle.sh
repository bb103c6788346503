#!/usr/bin/env bash
# The window's cost under Xvfb, where SDL draws with Mesa's software GL:
#  - the program idling on a prompt: its CPU time (all threads) over SECONDS,
#    as a share of one core, (1) on the update scene's "network failed"
#    prompt (the entrance is a closed port; nothing on the screen moves) and
#    (2) on a prompt of the dialog gallery over its three looping effects;
#  - the window benchmark: a frame of the full city base page (drawn whole,
#    and unchanged) as a share of the 33 ms frame.
#   bench/window-idle.sh [BUILD_DIR] [SECONDS]     (default: build, 10)
# Without xvfb-run it says so and does nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
seconds="${2:-10}"
if ! command -v xvfb-run >/dev/null; then
  echo "window-idle: no xvfb-run; nothing measured"
  exit 0
fi
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target tankclient window_bench >/dev/null
build="$(cd "$build" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/prompt.txt" <<EOF
wait btn_cancel 20
sleep 1
usage idle_start
sleep $seconds
usage idle_end
quit
EOF
cat >"$work/gallery.txt" <<EOF
wait gallery_type2 10
tap gallery_type2
wait Button_cancel 5
sleep 1
usage idle_start
sleep $seconds
usage idle_end
quit
EOF

# CPU milliseconds between the two usage lines of a run, as a share of a core.
share() {
  local out="$1" start end
  start="$(sed -n 's/.*usage idle_start cpu_ms=\([0-9.]*\).*/\1/p' <<<"$out")"
  end="$(sed -n 's/.*usage idle_end cpu_ms=\([0-9.]*\).*/\1/p' <<<"$out")"
  if [ -z "$start" ] || [ -z "$end" ]; then
    echo "window-idle: no measurement in the run:" >&2
    echo "$out" >&2
    return 1
  fi
  awk -v a="$start" -v b="$end" -v s="$seconds" 'BEGIN { printf "%6.1f %% of a core (%.0f ms of CPU in %s s)", (b - a) / (s * 10), b - a, s }'
}
# The window of the figures measured so far, whatever the display would give.
run() {
  TANK_NO_SOUND=1 TANK_WINDOW_SIZE=360x640 xvfb-run -a -s "-screen 0 1280x1280x24" "$build/src/tankclient" --data "$work/data" \
    --out "$work/out" "$@" 2>&1 || true
}

status=0
prompt="$(share "$(run --entrance http://127.0.0.1:9 --script "$work/prompt.txt")")" || status=1
gallery="$(share "$(run --scene DialogGallery --script "$work/gallery.txt")")" || status=1
printf 'idle prompt, nothing moving   %s\n' "$prompt"
printf 'prompt over three effects     %s\n' "$gallery"
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/window_bench" 2>&1 | grep -E '^(BM_|window_bench)'
exit "$status"
