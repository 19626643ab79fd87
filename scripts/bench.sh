#!/usr/bin/env bash
# Runs every benchmark of bench/ and prints its figures.
set -euo pipefail
build_dir="$1"
root="$(cd "$(dirname "$0")/.." && pwd)"
export KELVARA_SOURCE_DIR="$root" KELVARA_ASSETS_DIR="$root/assets" QT_QPA_PLATFORM=offscreen
for b in "$build_dir"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2
done
