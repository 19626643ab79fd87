#!/usr/bin/env bash
# Fails, listing them, when any tracked C++ source differs from what clang-format makes of it with the committed
# .clang-format. The formatter is Debian 12's clang-format 14 (clang-format-14 when installed under that name, else
# clang-format; CLANG_FORMAT overrides), since another version lays some lines out differently.
set -euo pipefail
cd "$(dirname "$0")/.."

formatter="${CLANG_FORMAT:-}"
if [ -z "$formatter" ]; then
  if command -v clang-format-14 >/dev/null; then
    formatter=clang-format-14
  else
    formatter=clang-format
  fi
fi
if ! command -v "$formatter" >/dev/null; then
  echo "check-format: $formatter is not installed (scripts/setup.sh installs it)" >&2
  exit 1
fi

files=()
while IFS= read -r -d '' f; do
  # A tracked file deleted in the work tree is being moved or removed; it has nothing to format.
  if [ -f "$f" ]; then
    files+=("$f")
  fi
done < <(git ls-files -z -- '*.h' '*.hpp' '*.cpp' '*.cc')
# One run per file, so that a file the formatter cannot read is reported as a failure of its own.
mapfile -t unformatted < <(printf '%s\0' "${files[@]}" |
  xargs -0 -n 1 -P "$(nproc)" sh -c '"$0" --dry-run --Werror "$1" >/dev/null 2>&1 || printf "%s\n" "$1"' "$formatter" |
  sort)

if ((${#unformatted[@]})); then
  printf '%s\n' "${unformatted[@]}"
  echo "check-format: ${#unformatted[@]} of ${#files[@]} files differ from clang-format; run $formatter -i on them" >&2
  exit 1
fi
echo "check-format: all ${#files[@]} files are formatted"
