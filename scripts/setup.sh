#!/usr/bin/env bash
# Installs every Debian package the project uses, then configures and builds.
# Idempotent: when every package is present it installs nothing. Works as root
# and through sudo. This is the single list of the project's dependencies.
set -euo pipefail

packages=(
  # toolchain and tests
  g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  # the fuzz build: clang 14 cannot compile libstdc++ 12's ranges; llvm-19 brings the symbolizer
  clang-19 libclang-rt-19-dev llvm-19
  # the source checks: clang-format 14 is the formatter the format check holds the tree to
  clang-format
  # libraries
  qt6-base-dev qt6-svg-dev qt6-multimedia-dev
  libzip-dev zipcmp zipmerge ziptool zlib1g-dev
  libzxing-dev libtweeny-dev nlohmann-json3-dev libkissfft-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  # OSC output, EDF+ export
  liblo-dev libedf-dev
  # fonts for the fourteen languages
  fonts-noto-core fonts-noto-cjk
  # test tools
  xvfb xauth imagemagick p7zip-full qrencode ffmpeg
  # readers of the exported and recorded files in the tests: EDF+ (mne) and CSV (pandas)
  python3-mne python3-pandas
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ "${1:-}" = "--deps-only" ]; then
  exit 0
fi

build_dir="${BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" ${CMAKE_ARGS:-}
cmake --build "$build_dir" --parallel
