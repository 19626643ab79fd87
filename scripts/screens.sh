#!/usr/bin/env bash
# The screen matrix: every screen and panel the app reaches today, in all fourteen languages, on both profiles. Each
# language and profile is one headless run of the app driven through its automation protocol from the start screen
# through the devices page and its panels, pairing a virtual band, the fit check and the dashboard. Every screen is
# saved as a PNG under BUILD_DIR/screens/ and checked with layout.check. Prints a table of screens x languages with
# the problems found (t: tablet, p: phone) and the problems themselves; exits non-zero on any problem or on a
# screen that could not be reached.
#
#   scripts/screens.sh [BUILD_DIR]        (default: build; JOBS=N runs N apps at once, default: the core count)
set -euo pipefail

BUILD_DIR=${1:-build}
APP="$BUILD_DIR/kelvara"
if [[ ! -x "$APP" ]]; then
    echo "screens: $APP not found; build first (make build)" >&2
    exit 2
fi
OUT="$BUILD_DIR/screens"
rm -rf "$OUT"
mkdir -p "$OUT"

exec python3 - "$APP" "$OUT" "${JOBS:-$(nproc)}" <<'PY'
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import struct
import zlib

APP, OUT, JOBS = sys.argv[1], sys.argv[2], int(sys.argv[3])

# Language, its desktop locale.
LANGUAGES = [("EN", "en_US"), ("CN", "zh_CN"), ("JP", "ja_JP"), ("KR", "ko_KR"), ("ZH_TW", "zh_TW"),
             ("TH", "th_TH"), ("DE", "de_DE"), ("HU", "hu_HU"), ("ES", "es_ES"), ("TR", "tr_TR"),
             ("PL", "pl_PL"), ("ID", "id_ID"), ("MY", "ms_MY"), ("VN", "vi_VN")]
PROFILES = ["tablet", "phone"]
# The desktop's language maps Malay and Vietnamese to English, so these are chosen on the language panel.
NOT_BY_LOCALE = {"MY", "VN"}
BAND = "C4:64:E3:5A:10:02_TALVIK"
TITLE = "Canvas/devicesPage/TitleBar/"
ADD = "Canvas/KelvaraAddDevice/addNewDevicePage/"
CHECK = "Canvas/SignalQualityCheck/"
DASH = "Canvas/DashboardPanel/"
GRID = DASH + "Pages/EEGPage/Grid/"
KEY = re.compile(r"^(UI|Popup)_[A-Za-z0-9_]+$")


def grey_picture(file):
    """A flat grey PNG for the picture camera to film: the scanner shows, no code is seen."""
    width, height = 320, 240
    raw = b"".join(b"\x00" + b"\x80" * width for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(file, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


class Unreachable(Exception):
    pass


class App:
    def __init__(self, profile, locale, data):
        env = dict(os.environ, LANGUAGE=locale, LANG=locale + ".UTF-8", QT_QPA_PLATFORM="offscreen")
        env.pop("LC_ALL", None)
        env.pop("LC_MESSAGES", None)
        camera = os.path.join(data, "camera.png")
        grey_picture(camera)
        self.proc = subprocess.Popen([APP, "--headless", "--automation", "--device", profile, "--data-dir", data,
                                      "--permissions", "grant", "--camera-image", camera],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     env=env, text=True, bufsize=1)

    def call(self, **command):
        self.proc.stdin.write(json.dumps(command) + "\n")
        self.proc.stdin.flush()
        line = self.proc.stdout.readline()
        if not line:
            raise Unreachable("the app ended")
        return json.loads(line)

    def active(self, path):
        return self.call(cmd="state", path=path).get("active", False)

    def advance(self, seconds):
        self.call(cmd="advance", seconds=seconds)

    def tap(self, path):
        if not self.call(cmd="tap", path=path).get("ok", False):
            raise Unreachable("cannot tap " + path)

    def until(self, what, done, seconds, step=0.25):
        waited = 0.0
        while not done():
            if waited >= seconds:
                raise Unreachable(what)
            self.advance(step)
            waited += step

    def close(self):
        try:
            self.call(cmd="quit")
        except (Unreachable, BrokenPipeError, ValueError):
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def choose_language(app, language):
    """Picks `language` on the language panel, for the languages no desktop locale selects (Malay and Vietnamese
    start in English), and checks that the panel took it."""
    app.tap(TITLE + "openLanguageButton")
    app.until("language panel", lambda: app.active("Canvas/languagePanel"), 2.0)
    app.advance(0.6)
    app.tap("Canvas/languagePanel/languageButtons/language_" + language)
    app.advance(0.6)
    app.tap("Canvas/languagePanel/TitleBar/languageBackButton")
    app.until("devices page", lambda: app.call(cmd="state", path="Canvas/devicesPage").get("pageShown", False), 3.0)


def journey(app, shot, language):
    """Walks every screen in order; `shot(name)` saves and checks the screen as it is."""
    app.until("start screen", lambda: app.active("Canvas/StartButton") and
              not app.active("LoadingCanvas/LoadingOverlay"), 6.0)
    shot("start")
    app.tap("Canvas/StartButton")
    app.until("devices page", lambda: app.call(cmd="state", path="Canvas/devicesPage").get("pageShown", False), 3.0)
    app.advance(0.5)
    if language in NOT_BY_LOCALE:
        choose_language(app, language)
        app.advance(0.5)
    shot("devices")
    for name, opener, page, back in [
            ("language", "openLanguageButton", "Canvas/languagePanel", "Canvas/languagePanel/TitleBar/languageBackButton"),
            ("osc-settings", "openSettingsButton", "Canvas/oscSettingsPanel", "Canvas/oscSettingsPanel/TitleBar/oscBackButton"),
            ("sessions", "openSessionsButton", "Canvas/sessionsPage", "Canvas/sessionsPage/TitleBar/sessionsBackButton"),
            ("guide", "openGuideButton", "Canvas/guidePage", "Canvas/guidePage/TitleBar/guideBackButton")]:
        app.tap(TITLE + opener)
        app.until(name, lambda page=page: app.active(page), 2.0)
        app.advance(0.6)
        shot(name)
        app.tap(back)
        app.until("devices page after " + name, lambda: app.active("Canvas/devicesPage"), 2.0)
        app.advance(0.6)
    app.tap("Canvas/devicesPage/AddPanel/AddCard/addNewKelvaraBtn1")
    app.advance(0.6)
    shot("add-searching")
    app.until("bands found", lambda: app.call(cmd="state", path=ADD + "page1/Search/searchStatus").get("status")
              == "KelvaraDetected", 8.0)
    app.advance(1.2)
    shot("add-found")
    app.tap(ADD + "page1/Search/scanQRButton")
    app.until("QR scanner", lambda: app.active("Canvas/QRScanner/mainPanel"), 2.0)
    app.advance(1.0)
    shot("qr-scanner")
    app.tap("Canvas/QRScanner/mainPanel/TitleBar/closeBtn")
    app.until("add page after the QR scanner", lambda: not app.active("Canvas/QRScanner/mainPanel"), 2.0)
    app.advance(0.6)
    card = ADD + "page1/Search/ListArea/scannedDeviceListParent/DeviceButton_" + BAND
    app.until("scanned card", lambda: app.active(card), 3.0)
    app.tap(card)
    app.advance(0.4)
    shot("add-connecting")
    app.until("paired page", lambda: app.active(ADD + "page2/ac_nextButton"), 20.0)
    app.advance(0.6)
    shot("add-paired")
    app.tap(ADD + "page2/ac_nextButton")
    app.until("contact stage", lambda: app.active(CHECK + "sensorContactCheckPanel"), 3.0)
    app.advance(0.6)
    shot("fitcheck-contact")
    app.until("contact good", lambda: app.active(CHECK + "sensorContactCheckPanel/nextButton"), 15.0)
    shot("fitcheck-contact-good")
    app.tap(CHECK + "sensorContactCheckPanel/nextButton")
    app.call(cmd="sim.impedance", address=BAND, ohms=[120000.0, 120000.0, 120000.0, 120000.0])
    app.until("impedance stage", lambda: app.active(CHECK + "signalQualityCheckPanel"), 3.0)
    app.advance(0.6)
    shot("fitcheck-impedance")
    app.until("impedance done", lambda: app.active(CHECK + "signalQualityCheckPanel/doneButton"), 20.0)
    shot("fitcheck-impedance-done")
    app.tap(CHECK + "signalQualityCheckPanel/doneButton")
    app.until("live dashboard", lambda: app.call(cmd="state", path="Canvas/DashboardPanel").get("liveFeedIsOn",
                                                                                              False), 6.0)
    app.advance(3.0)
    shot("dashboard")
    for cell in ["EEGPanel", "FrequencyBandsPanel", "MentalStatesPanel", "OtherInfoPanel"]:
        app.tap(GRID + cell)
        app.advance(0.6)
        shot("dashboard-zoom-" + cell)
        app.tap(DASH + "TitleBar/zoomOutBtn")
        app.advance(0.6)
    app.tap(DASH + "TitleBar/statisticsButton")
    app.advance(0.6)
    shot("statistics")
    app.tap(DASH + "Pages/EEGPage/StatisticsPage/closeStatisticsButton")
    app.tap(DASH + "TabRail/calibrationToggle")
    app.advance(0.6)
    shot("calibration")
    app.tap(DASH + "TabRail/eegToggle")
    app.tap(DASH + "TitleBar/openHelpButton")
    app.advance(0.6)
    shot("dashboard-help")
    app.tap(DASH + "DashboardHelp/Card/closeHelpButton")
    app.advance(0.6)
    app.tap(DASH + "TitleBar/backToKVConnectionBtn")
    app.advance(0.6)
    if app.active("PersistentSystemsParent/DialogCanvas/PopUp/Panel"):
        shot("popup-exit-dashboard")
        app.tap("PersistentSystemsParent/DialogCanvas/PopUp/Panel/Dialog/TwoButtonOptions/NoButton")
        app.advance(0.6)
    # The developer's link monitor, a scene of its own.
    if not app.call(cmd="scene.open", name="monitor").get("ok", False):
        raise Unreachable("link monitor")
    app.advance(1.0)
    shot("monitor")


def run(profile, language, locale):
    data = tempfile.mkdtemp(prefix="kelvara-screens-")
    results = []  # (screen, [problem texts])
    app = App(profile, locale, data)

    def shot(name):
        app.advance(0.3)
        file = os.path.join(OUT, profile, language, name + ".png")
        os.makedirs(os.path.dirname(file), exist_ok=True)
        saved = app.call(cmd="screenshot", file=os.path.abspath(file))
        problems = [] if saved.get("ok") else ["no screenshot: " + saved.get("error", "")]
        for issue in app.call(cmd="layout.check").get("issues", []):
            room = issue.get("rect", {})
            problems.append('%s %s "%s" in %.0fx%.0f' % (issue.get("path"), issue.get("reason"),
                                                       issue.get("text", "")[:40], room.get("width", 0),
                                                       room.get("height", 0)))
        # A text that reads as a key has no row in the tables for this language.
        for node in app.call(cmd="tree", path="").get("objects", []):
            text = node.get("text", "")
            if node.get("active") and KEY.match(text):
                problems.append('%s shows the key "%s"' % (node.get("path"), text))
        results.append((name, problems))

    try:
        journey(app, shot, language)
    except Unreachable as why:
        results.append(("(journey)", ["stopped: " + str(why)]))
    finally:
        app.close()
        shutil.rmtree(data, ignore_errors=True)
    return profile, language, results


def main():
    began = time.monotonic()
    jobs = [(p, l, loc) for p in PROFILES for (l, loc) in LANGUAGES]
    table = {}  # screen -> language -> "t3 p1"
    order = []
    details = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(JOBS, 1)) as pool:
        for profile, language, results in pool.map(lambda j: run(*j), jobs):
            for screen, problems in results:
                if screen not in order:
                    order.append(screen)
                cell = table.setdefault(screen, {}).setdefault(language, [])
                if problems:
                    cell.append(profile[0] + str(len(problems)))
                    details.extend("%s %s %s: %s" % (profile, language, screen, p) for p in problems)
    names = [l for l, _ in LANGUAGES]
    width = max(len(s) for s in order) if order else 10
    print("screen".ljust(width) + " " + " ".join(n.ljust(6) for n in names))
    total_missing = 0
    for screen in order:
        cells = []
        for n in names:
            got = table.get(screen, {}).get(n)
            if got is None:
                cells.append("-".ljust(6))
                total_missing += 1
            else:
                cells.append((" ".join(got) if got else "ok").ljust(6))
        print(screen.ljust(width) + " " + " ".join(cells))
    for line in details:
        print(line)
    print("%d screens, %d runs, %.1f s; %d problems" % (len(order), len(jobs), time.monotonic() - began,
                                                       len(details)))
    sys.exit(1 if details else 0)


main()
PY
