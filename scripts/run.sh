#!/usr/bin/env bash
# Runs the app: in a window when a display is available (DISPLAY or
# WAYLAND_DISPLAY set), otherwise the gallery headless, with a screenshot
# whose path is printed. Extra arguments go to the program.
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
shot="$(cd "$shots" && pwd)/gallery-$(date +%Y%m%dT%H%M%S).png"
data="$build_dir/run-data"
echo "run: no display; running the gallery headless" >&2
"$binary" --headless --scene gallery --seconds 2 --data-dir "$data" --screenshot "$shot" "$@"
