#!/usr/bin/env bash
# Runs the app: in a window when a display is available (DISPLAY or
# WAYLAND_DISPLAY set), otherwise headless from the start screen to a
# connected virtual headband, with screenshots whose paths are printed. Extra
# arguments go to the program.
set -euo pipefail
build_dir="${1:-build}"
shift || true
binary="$build_dir/kelvara"
if [ ! -x "$binary" ]; then
  echo "run: $binary is missing; build first (make build)" >&2
  exit 1
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$binary" "$@"
fi

shots="$build_dir/screenshots"
mkdir -p "$shots"
shots="$(cd "$shots" && pwd)"
stamp="$(date +%Y%m%dT%H%M%S)"
data="$build_dir/run-data"
echo "run: no display; running the start-up headless: start screen, link monitor, virtual headband" >&2
# The driver walks the app as a person would: past the loading overlay to the
# start screen, on to the monitor, and connects the first headband it lists.
log="$(cd "$build_dir" && pwd)/run.log"
if ! "$binary" --automation --headless --permissions grant --data-dir "$data" "$@" >/dev/null 2>"$log" <<DRIVER
{"cmd":"advance","seconds":2.5}
{"cmd":"screenshot","file":"$shots/start-$stamp.png"}
{"cmd":"tap","path":"Canvas/StartButton"}
{"cmd":"advance","seconds":2}
{"cmd":"tap","path":"Canvas/Devices/List/Headband1"}
{"cmd":"advance","seconds":6}
{"cmd":"screenshot","file":"$shots/monitor-$stamp.png"}
{"cmd":"quit"}
DRIVER
then
  tail -n 20 "$log" >&2
  echo "run: the app failed; its log is $log" >&2
  exit 1
fi
echo "Screenshot: $shots/start-$stamp.png"
echo "Screenshot: $shots/monitor-$stamp.png"
echo "Data folder: $(cd "$data" && pwd)"
echo "Log: $log"
