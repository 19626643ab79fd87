#!/usr/bin/env bash
# Runs the app: in a window when a display is available, otherwise headless.
set -euo pipefail
build_dir="$1"; shift || true
exec "$build_dir/kelvara" "$@"
