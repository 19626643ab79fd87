#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs each for 60 seconds (FUZZ_SECONDS), seeded with
# fuzz/corpus/<target>/ and, for the MS-NRBF reader, with the real streams of its tests. A crash, a sanitizer
# report or an allocation past the limit makes the script fail, naming the file that did it.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${FUZZ_BUILD_DIR:-build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"

CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELVARA_FUZZ=ON -DKELVARA_TESTS=OFF -DKELVARA_BENCH=OFF >/dev/null

targets=()
for src in fuzz/*.cpp; do
  targets+=("fuzz_$(basename "$src" .cpp)")
done
cmake --build "$build_dir" --target "${targets[@]}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
for target in "${targets[@]}"; do
  name="${target#fuzz_}"
  corpus="$work/$name"
  mkdir -p "$corpus"
  if [ -d "fuzz/corpus/$name" ]; then
    cp "fuzz/corpus/$name"/* "$corpus"/ 2>/dev/null || true
  fi
  if [ "$name" = "nrbf_reader" ]; then
    cp tests/runtime/nrbf/fixtures/*.bin tests/runtime/nrbf/fixtures/*.dat "$corpus"/
  fi
  artifacts="$(mktemp -d)"
  echo "fuzz: $name for ${seconds} s"
  status=0
  "$build_dir/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -malloc_limit_mb=256 \
    -timeout=10 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "fuzz: $name failed; the input that did it is in $artifacts" >&2
    failed=1
  else
    rm -rf "$artifacts"
  fi
done
if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "fuzz: no findings"
