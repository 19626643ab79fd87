#!/usr/bin/env bash
# Builds the MS-NRBF reader's libFuzzer target with clang and runs it for 60 seconds, seeded with real
# streams and the application's own files. A crash, a sanitizer report or an allocation past the limit makes
# the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${FUZZ_BUILD_DIR:-build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"

CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELVARA_FUZZ=ON -DKELVARA_TESTS=OFF -DKELVARA_BENCH=OFF >/dev/null
cmake --build "$build_dir" --target fuzz_nrbf_reader

corpus="$(mktemp -d)"
artifacts="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
cp tests/runtime/nrbf/fixtures/*.bin tests/runtime/nrbf/fixtures/*.dat fuzz/corpus/nrbf_reader/* "$corpus"/

status=0
"$build_dir/fuzz/fuzz_nrbf_reader" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
  -malloc_limit_mb=256 -timeout=10 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" || status=$?
if [ "$status" -ne 0 ]; then
  echo "fuzz: the MS-NRBF reader failed; the input that did it is in $artifacts" >&2
  exit "$status"
fi
rm -rf "$artifacts"
echo "fuzz: no findings in ${seconds} s"
