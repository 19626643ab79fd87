#!/usr/bin/env bash
# Runs the app: in a window when a display is available (DISPLAY or
# WAYLAND_DISPLAY set), otherwise headless from the start screen through
# pairing the virtual headband to its saved card, with screenshots whose paths
# are printed. Extra arguments go to the program.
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
echo "run: no display; running the start-up headless: start screen, devices page, pairing the virtual headband" >&2
# The driver walks the app as a person would: past the loading overlay to the
# start screen, on to the devices page, adds the first-generation band the
# virtual headband has in range, and comes back to its saved card.
log="$(cd "$build_dir" && pwd)/run.log"
page="Canvas/KelvaraAddDevice/addNewDevicePage"
card="$page/page1/Search/ListArea/scannedDeviceListParent/DeviceButton_C4:64:E3:4B:01:01_TALVIK"
if ! "$binary" --automation --headless --permissions grant --data-dir "$data" "$@" >"$log.answers" 2>"$log" <<DRIVER
{"cmd":"advance","seconds":2.5}
{"cmd":"screenshot","file":"$shots/start-$stamp.png"}
{"cmd":"tap","path":"Canvas/StartButton"}
{"cmd":"advance","seconds":3}
{"cmd":"screenshot","file":"$shots/devices-$stamp.png"}
{"cmd":"tap","path":"Canvas/devicesPage/AddPanel/AddCard/addNewKelvaraBtn1"}
{"cmd":"advance","seconds":4}
{"cmd":"screenshot","file":"$shots/search-$stamp.png"}
{"cmd":"tap","path":"$card"}
{"cmd":"advance","seconds":8}
{"cmd":"screenshot","file":"$shots/paired-$stamp.png"}
{"cmd":"tap","path":"$page/page2/ac_doneButton"}
{"cmd":"advance","seconds":2}
{"cmd":"screenshot","file":"$shots/saved-$stamp.png"}
{"cmd":"quit"}
DRIVER
then
  tail -n 20 "$log" >&2
  echo "run: the app failed; its log is $log" >&2
  exit 1
fi
if grep -q '"ok":false' "$log.answers"; then
  grep '"ok":false' "$log.answers" >&2
  echo "run: a step of the walk through the app failed; the answers are in $log.answers" >&2
  exit 1
fi
for shot in start devices search paired saved; do
  echo "Screenshot: $shots/$shot-$stamp.png"
done
echo "Data folder: $(cd "$data" && pwd)"
echo "Log: $log"
