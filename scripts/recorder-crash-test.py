#!/usr/bin/python3
"""Kills the recording app with SIGKILL at random moments and checks the sessions folder after every kill.

    recorder-crash-test.py KELVARA_BINARY WORK_FOLDER [--kills 50] [--seed 1] [--kinds rows,save,split,pruning]

The app runs headless on its virtual clock with the virtual headband, driven through the automation driver: it
pairs the first-generation band once, then every run opens the dashboard from the band's card, which starts a
session with raw EEG (the stored build variant records it), and is killed during one of four moments, in turn:

  rows     while an advance of several seconds writes a row a second;
  save     while the save over frames runs, after the live-feed button ended the session;
  split    around the 3600th row, when the raw EEG file moves on to its second file;
  pruning  in the save's last frame, which deletes the oldest session (the folder holds 20 and more).

After each kill every file of Sessions/ must read (scripts/check-session-files.py, a session without its summary
and one cut row allowed), a session's raw rows must be its rows or one fewer, and no row written before the last
command may be gone. The next start must then finish the interrupted session: every file reads strictly, with the
same rows. Prints one JSON line of counts and exits 0 when every kill passed.
"""

import json
import os
import random
import shutil
import signal
import subprocess
import sys
import time

BAND = "C4:64:E3:4B:01:01_TALVIK"
SAVED = "Canvas/devicesPage/SavedSection/SavedList/Viewport/savedDeviceListParent/DeviceButton_" + BAND
SCANNED = "Canvas/KelvaraAddDevice/addNewDevicePage/page1/Search/ListArea/scannedDeviceListParent/DeviceButton_" + BAND
RECORDER = "Canvas/EEGRecorder"
LIVE = "Canvas/DashboardPanel/TitleBar/liveFeedButton"
CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-session-files.py")
KINDS = ["rows", "save", "split", "pruning"]
SESSION_HEADER = ("Time,Attention,Relaxation,Mental Workload,Delta Right,Theta Right,Alpha Right,Beta Right,"
                  "Gamma Right,Delta Center-Right,Theta Center-Right,Alpha Center-Right,Beta Center-Right,"
                  "Gamma Center-Right,Delta Center-Left,Theta Center-Left,Alpha Center-Left,Beta Center-Left,"
                  "Gamma Center-Left,Delta Left,Theta Left,Alpha Left,Beta Left,Gamma Left")


class App:
    def __init__(self, binary, data):
        self.stderr_path = data + "-stderr.txt"
        self.process = subprocess.Popen(
            [binary, "--automation", "--headless", "--device", "tablet", "--permissions", "grant", "--data-dir", data],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=open(self.stderr_path, "w"), text=True, bufsize=1)

    def send(self, **command):
        self.process.stdin.write(json.dumps(command) + "\n")
        self.process.stdin.flush()

    def call(self, **command):
        self.send(**command)
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError("the app ended: " + open(self.stderr_path).read()[-2000:])
        return json.loads(line)

    def state(self, path):
        return self.call(cmd="state", path=path)

    def until(self, done, seconds):
        waited = 0.0
        while waited < seconds:
            if done():
                return True
            self.call(cmd="advance", seconds=0.25)
            waited += 0.25
        return done()

    def kill(self):
        self.process.send_signal(signal.SIGKILL)
        self.process.wait()

    def quit(self):
        self.send(cmd="quit")
        self.process.wait(timeout=30)


def check(folder, strict):
    flags = [] if strict else ["--allow-unfinished", "--allow-cut-row"]
    done = subprocess.run(["/usr/bin/python3", CHECK, folder] + flags, capture_output=True, text=True)
    lines = done.stdout.splitlines()
    counts = json.loads(lines[0]) if lines else {}
    return done.returncode == 0, counts, lines[1:]


def rows_of(folder):
    """Rows per session file, by name."""
    result = {}
    for name in os.listdir(folder):
        if name.endswith("_Session.csv"):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                lines = f.read().split("\n")
            header = lines.index(next(l for l in lines if l.startswith("Time,")))
            result[name] = len([l for l in lines[header + 1:] if l])
    return result


def open_devices_page(app):
    """The start screen's button, then the main scene: its recorder has finished what a kill left."""
    assert app.until(lambda: app.state("Canvas/StartButton").get("active")
                     and not app.state("LoadingCanvas/LoadingOverlay").get("active"), 5), "no start screen"
    app.call(cmd="tap", path="Canvas/StartButton")
    assert app.until(lambda: app.state("Canvas/devicesPage").get("pageShown"), 3), "no devices page"
    app.call(cmd="advance", seconds=0.5)


def open_dashboard(app, first):
    if first:
        app.call(cmd="tap", path="Canvas/devicesPage/AddPanel/AddCard/addNewKelvaraBtn1")
        status = "Canvas/KelvaraAddDevice/addNewDevicePage/page1/Search/searchStatus"
        assert app.until(lambda: app.state(status).get("status") == "KelvaraDetected", 6), "no search"
        app.call(cmd="advance", seconds=1.2)
        assert app.until(lambda: app.state(SCANNED).get("active"), 3), "the band is not found"
        app.call(cmd="tap", path=SCANNED)
        assert app.until(lambda: app.state("Canvas/KelvaraAddDevice/addNewDevicePage/page2").get("active"), 20), \
            "no pairing"
        app.call(cmd="tap", path="Canvas/KelvaraAddDevice/addNewDevicePage/page2/ac_doneButton")
    assert app.until(lambda: app.state(SAVED).get("status") == "CONNECTED", 20), "the band does not reconnect"
    app.call(cmd="advance", seconds=1.0)
    app.call(cmd="tap", path=SAVED + "/Details/openDashboardButton")
    assert app.until(lambda: app.state(RECORDER).get("Recording"), 5), "no recording"


def drive_to_the_kill(app, kind, rng, sessions):
    """Drives the recording up to its kill moment and sends the command the kill interrupts; answers the rows
    of every session file before that command."""
    if kind == "rows":
        app.call(cmd="advance", seconds=rng.uniform(2.0, 8.0))
        settled = rows_of(sessions)
        app.send(cmd="advance", seconds=30.0)
        time.sleep(rng.uniform(0.0, 0.02))
    elif kind == "save":
        app.call(cmd="advance", seconds=rng.uniform(2.0, 8.0))
        app.call(cmd="tap", path=LIVE)
        settled = rows_of(sessions)
        frames = rng.randint(0, 3)
        if frames:
            app.call(cmd="frames", count=frames)
        app.send(cmd="frames", count=3)
        time.sleep(rng.uniform(0.0, 0.002))
    elif kind == "split":
        # A minute at a time up to two rows before the split, then a kill within the next seconds.
        def rows_before(limit):
            recorder = app.state(RECORDER)
            if not recorder.get("Recording"):
                raise AssertionError("the recording stopped: " + open(app.stderr_path).read()[-500:])
            return recorder.get("raweegRecordedDataCount", 0) < limit

        while rows_before(3538):
            app.call(cmd="advance", seconds=60.0)
        second = 0.0
        while rows_before(3598):
            began = time.monotonic()
            app.call(cmd="advance", seconds=1.0)
            second = time.monotonic() - began
        settled = rows_of(sessions)
        # The 3600th row comes about two seconds into these four: kill anywhere in them.
        app.send(cmd="advance", seconds=4.0)
        time.sleep(rng.uniform(0.0, 4.0 * second))
    else:
        app.call(cmd="advance", seconds=rng.uniform(2.0, 5.0))
        app.call(cmd="tap", path=LIVE)
        app.call(cmd="frames", count=2)
        settled = rows_of(sessions)
        app.send(cmd="frames", count=2)
        time.sleep(rng.uniform(0.0, 0.001))
    return settled


def main():
    binary, work = sys.argv[1], sys.argv[2]
    kills = int(sys.argv[sys.argv.index("--kills") + 1]) if "--kills" in sys.argv else 50
    kinds = sys.argv[sys.argv.index("--kinds") + 1].split(",") if "--kinds" in sys.argv else KINDS
    seed = int(sys.argv[sys.argv.index("--seed") + 1]) if "--seed" in sys.argv else 1
    rng = random.Random(seed)
    shutil.rmtree(work, ignore_errors=True)
    data = os.path.join(work, "data")
    sessions = os.path.join(data, "Sessions")
    os.makedirs(sessions)
    # The build variant that records raw EEG, and 19 finished sessions of an earlier day, so every save prunes.
    with open(os.path.join(data, "prefs.txt"), "w") as f:
        f.write("kelvara-prefs 1\ni\tSPECIAL_VERSION_INDEX\t1\n")
    for n in range(19):
        stamp = "20250301T09%02d00" % n
        with open(os.path.join(sessions, stamp + "_Session.csv"), "w") as f:
            f.write("Date: 2025-03-01\nTime Started: 09:00:00.0\nTime Ended: 09:00:01.0\nTime of first data: "
                    "09:00:00.0\nTime of last data: 09:00:01.0\nDuration: 00:00:01.0\n\nAverage Attention: 0.50\n"
                    "Average Relaxation: 0.50\nAverage Mental Workload: 0.50\nAverage Delta: 0.10\n"
                    "Average Theta: 0.10\nAverage Alpha: 0.10\nAverage Beta: 0.10\nAverage Gamma: 0.10\n\n"
                    "EEG Values:\n")
            f.write(SESSION_HEADER + "\n")
        with open(os.path.join(sessions, stamp + "_RawEEG.csv"), "w") as f:
            f.write("Time,EEG data (1 = 0.61microvolt)\n")
        time.sleep(0.01)

    counts = {kind: 0 for kind in kinds}
    counts.update({"kills": 0, "failed": 0, "recovered": 0, "cutRows": 0, "unfinishedAfterKill": 0,
                   "savingFilesRemoved": 0, "splitKillsAfterTheSplit": 0, "rawRowsBehind": 0})
    faults = []
    first = True
    for run in range(kills):
        kind = kinds[run % len(kinds)]
        app = App(binary, data)
        try:
            open_devices_page(app)
        except AssertionError as error:
            faults.append("run %d: %s" % (run, error))
            app.kill()
            break
        # The previous kill's session is finished by now (the recorder's first frame ran).
        if run > 0:
            ok, after, problems = check(sessions, True)
            if not ok:
                faults.append("run %d, after the restart: %s" % (run, problems[:5]))
            stderr = open(app.stderr_path).read()
            counts["recovered"] += stderr.count("Recovered the session")
            counts["savingFilesRemoved"] += stderr.count("Removed an unfinished summary beside")
            current = rows_of(sessions)
            for name, rows in before_restart.items():
                if name in current and current[name] != rows:
                    faults.append("run %d: %s had %d rows after the kill, %d after the restart"
                                  % (run, name, rows, current[name]))
        try:
            open_dashboard(app, first)
        except AssertionError as error:
            faults.append("run %d: %s" % (run, error))
            app.kill()
            break
        first = False
        recording_file = app.state(RECORDER).get("currentFileHandled", "")
        try:
            settled = drive_to_the_kill(app, kind, rng, sessions)
        except AssertionError as error:
            faults.append("run %d (%s): %s" % (run, kind, error))
            app.kill()
            break
        app.kill()
        counts["kills"] += 1
        if kind == "split" and os.path.exists(recording_file.replace("_Session.csv", "_RawEEG_File2.csv")):
            counts["splitKillsAfterTheSplit"] += 1
        counts[kind] += 1
        ok, after, problems = check(sessions, False)
        if not ok:
            faults.append("run %d (%s), after the kill: %s" % (run, kind, problems[:5]))
        counts["cutRows"] += after.get("cutRows", 0)
        counts["unfinishedAfterKill"] += after.get("unfinished", 0)
        counts["rawRowsBehind"] += after.get("sessionRows", 0) - after.get("rawRows", 0)
        before_restart = rows_of(sessions)
        for name, rows in settled.items():
            if name in before_restart and before_restart[name] < rows:
                faults.append("run %d (%s): %s lost rows written before the kill (%d, then %d)"
                              % (run, kind, name, rows, before_restart[name]))
    # A last start finishes the last kill's session; the folder keeps the newest 20.
    app = App(binary, data)
    try:
        open_devices_page(app)
        ok, after, problems = check(sessions, True)
        if not ok:
            faults.append("the last start: %s" % problems[:5])
        open_dashboard(app, first)
        stderr = open(app.stderr_path).read()
        counts["recovered"] += stderr.count("Recovered the session")
        counts["savingFilesRemoved"] += stderr.count("Removed an unfinished summary beside")
        app.call(cmd="tap", path=LIVE)
        app.call(cmd="advance", seconds=2.0)
        app.quit()
    except AssertionError as error:
        faults.append("the last start: %s" % error)
        app.kill()
    ok, after, problems = check(sessions, True)
    if not ok:
        faults.append("at the end: %s" % problems[:5])
    counts["sessionsAtTheEnd"] = after.get("sessions", 0)
    if counts["sessionsAtTheEnd"] != 20:
        faults.append("%d sessions at the end, not 20" % counts["sessionsAtTheEnd"])
    counts["failed"] = len(faults)
    print(json.dumps(counts, sort_keys=True))
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
