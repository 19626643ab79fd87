#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (16 or later) and runs each for an equal share of
# FUZZ_TOTAL_SECONDS (default 720: about six minutes of wall time on two cores), FUZZ_JOBS targets at a time
# (default two, one on a single core). Each target starts from fuzz/corpus/<target>/ and the corpus it grew in
# earlier runs of this build folder. The build's and libFuzzer's own lines go to log files in the build folder;
# this script prints one summary line per target. A crash, a sanitizer report, a leak, a time-out or an
# allocation past the limit fails the script, naming the target and keeping the input that did it.
# FUZZ_BUILD_DIR (default build-fuzz), FUZZ_BUILD_JOBS (default all cores), FUZZ_CXX and FUZZ_CC choose the rest.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${FUZZ_BUILD_DIR:-build-fuzz}"
total="${FUZZ_TOTAL_SECONDS:-720}"
cores="$(nproc)"
jobs="${FUZZ_JOBS:-$((cores >= 2 ? 2 : 1))}"

# Debian 12's default clang (14) cannot compile libstdc++ 12's <ranges>; take the newest clang there is.
cc="${FUZZ_CC:-}"
cxx="${FUZZ_CXX:-}"
if [ -z "$cxx" ]; then
  for version in 19 18 17 16; do
    if command -v "clang++-$version" >/dev/null; then
      cc="clang-$version"
      cxx="clang++-$version"
      break
    fi
  done
fi
if [ -z "$cxx" ]; then
  echo "fuzz: no clang 16 or later found (scripts/setup.sh installs clang-19)" >&2
  exit 1
fi

CC="$cc" CXX="$cxx" cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELVARA_FUZZ=ON -DKELVARA_TESTS=OFF -DKELVARA_BENCH=OFF >/dev/null

targets=()
for src in fuzz/*.cpp; do
  targets+=("$(basename "$src" .cpp)")
done
build_targets=()
for name in "${targets[@]}"; do
  build_targets+=("fuzz_$name")
done
build_log="$build_dir/fuzz-build.log"
echo "fuzz: building ${#build_targets[@]} targets with $cxx (log: $build_log)"
if ! cmake --build "$build_dir" --parallel "${FUZZ_BUILD_JOBS:-$cores}" --target "${build_targets[@]}" \
  >"$build_log" 2>&1; then
  tail -n 40 "$build_log" >&2
  echo "fuzz: the build failed; see $build_log" >&2
  exit 1
fi

build_dir="$(cd "$build_dir" && pwd)"
logs="$build_dir/fuzz-logs"
corpora="$build_dir/fuzz-corpus"
findings="$build_dir/fuzz-findings"
rm -rf "$logs"
mkdir -p "$logs" "$corpora" "$findings"
# The targets that read files write each input to a scratch folder, on tmpfs where there is one: the saved
# preferences are flushed to disk on every write.
scratch_root="${FUZZ_TMPDIR:-}"
if [ -z "$scratch_root" ]; then
  scratch_root="$build_dir/fuzz-tmp"
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    scratch_root=/dev/shm
  fi
fi
# Stack traces with function names and lines.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ]; then
  for symbolizer in "llvm-symbolizer-${cxx##*-}" llvm-symbolizer; do
    if command -v "$symbolizer" >/dev/null; then
      export ASAN_SYMBOLIZER_PATH
      ASAN_SYMBOLIZER_PATH="$(command -v "$symbolizer")"
      break
    fi
  done
fi
seconds=$((total / ${#targets[@]}))
if [ "$seconds" -lt 1 ]; then
  seconds=1
fi
echo "fuzz: ${#targets[@]} targets, ${seconds} s each, ${jobs} at a time; logs in $logs"

# Runs one target; its exit status and the folder of its findings are left in the log folder.
run_target() {
  local name="$1"
  local corpus="$corpora/$name"
  local artifacts="$findings/$name"
  mkdir -p "$corpus"
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
  # Readers that take a path write their input into a scratch folder under here.
  local scratch="$scratch_root/kelvara-fuzz-$name-$$"
  rm -rf "$scratch"
  mkdir -p "$scratch"
  # New inputs go to the first folder; the seeds are only read.
  local seeds=()
  if [ -d "fuzz/corpus/$name" ]; then
    seeds+=("fuzz/corpus/$name")
  fi
  if [ "$name" = "nrbf_reader" ]; then
    seeds+=("tests/runtime/nrbf/fixtures")
  fi
  local status=0
  TMPDIR="$scratch" "$build_dir/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
    -malloc_limit_mb=256 -timeout=10 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" "${seeds[@]}" >"$logs/$name.log" 2>&1 || status=$?
  echo "$status" >"$logs/$name.status"
  rm -rf "$scratch"
}

# One line per target from its log: executions, corpus, peak memory, findings.
summarize() {
  local name="$1"
  local log="$logs/$name.log"
  local status
  status="$(cat "$logs/$name.status")"
  local runs rss corpus
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  rss="$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -n 1)"
  corpus="$(sed -n 's/.* corp: \([0-9]*\/[0-9]*[a-zA-Z]*\).*/\1/p' "$log" | tail -n 1)"
  local found
  found="$(find "$findings/$name" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \
    -o -name 'slow-unit-*' \) | sort)"
  if [ "$status" -eq 0 ] && [ -z "$found" ]; then
    printf 'fuzz: %-18s ok      %9s runs  corpus %-12s peak %4s MB  no findings\n' \
      "$name" "${runs:-?}" "${corpus:-?}" "${rss:-?}"
    rm -rf "${findings:?}/$name"
    return 0
  fi
  printf 'fuzz: %-18s FAILED  %9s runs  corpus %-12s peak %4s MB  exit %s\n' \
    "$name" "${runs:-?}" "${corpus:-?}" "${rss:-?}" "$status"
  # The sanitizer's or libFuzzer's report, without the progress lines.
  grep -E '^(==[0-9]+==|SUMMARY|    #[0-9]+ |.*(ERROR|Assertion|runtime error|deadly signal|out-of-memory|timeout))' \
    "$log" | grep -v 'NEW_FUNC' | head -n 40 | sed 's/^/fuzz:   /' || true
  if [ -z "$found" ]; then
    echo "fuzz:   no input was kept; see $log"
  fi
  local file
  for file in $found; do
    echo "fuzz:   input: $file ($(stat -c %s "$file") bytes)"
    if [ "$(stat -c %s "$file")" -le 512 ]; then
      od -An -tx1 -v "$file" | tr -s ' ' | sed 's/^ */fuzz:     /'
    fi
  done
  return 1
}

running=0
for name in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$name" &
  running=$((running + 1))
done
wait || true

failed=()
for name in "${targets[@]}"; do
  summarize "$name" || failed+=("$name")
done
if ((${#failed[@]})); then
  echo "fuzz: findings in ${failed[*]}; the inputs are kept in $findings" >&2
  exit 1
fi
rm -rf "$findings"
echo "fuzz: no findings"
