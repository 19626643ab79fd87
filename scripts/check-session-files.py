#!/usr/bin/python3
"""Reads every file of a sessions folder the way an analyst would, with Python's csv module (and pandas when it is
installed), and fails on anything a reader would trip over.

    check-session-files.py SESSIONS_FOLDER [--expected BLOCKS.f32] [--allow-unfinished] [--allow-cut-row]

Session files ("*_Session.csv"): 17 summary lines ("Date: ...", ..., "EEG Values:"), then the header and rows of
24 fields; with --allow-unfinished a file may also start at the header (a crash left it without its summary).
Raw EEG files ("*_RawEEG*.csv"): the header, then rows of 1001 fields. Every file ends with a line break; with
--allow-cut-row a last row cut short (by a kill while it was written) is counted and left out instead.
The Time fields of a file's rows never go back, and a session's raw rows are its session rows, or all but the
last. With --expected, the folder holds one session whose blocks must equal the records of the file: per block
1024 little-endian float32 values (the recorder's duration, the 23 session values, the 1000 raw values); session
values within the two decimals they are written with, raw values exactly.

Prints one line of counts as JSON and exits 0 when every file reads; else prints the faults and exits 1.
"""

import csv
import glob
import io
import json
import os
import re
import struct
import sys

SESSION_HEADER = ("Time,Attention,Relaxation,Mental Workload,Delta Right,Theta Right,Alpha Right,Beta Right,"
                  "Gamma Right,Delta Center-Right,Theta Center-Right,Alpha Center-Right,Beta Center-Right,"
                  "Gamma Center-Right,Delta Center-Left,Theta Center-Left,Alpha Center-Left,Beta Center-Left,"
                  "Gamma Center-Left,Delta Left,Theta Left,Alpha Left,Beta Left,Gamma Left")
RAW_HEADER = "Time,EEG data (1 = 0.61microvolt)"
SUMMARY_PREFIXES = ["Date: ", "Time Started: ", "Time Ended: ", "Time of first data: ", "Time of last data: ",
                    "Duration: ", "", "Average Attention: ", "Average Relaxation: ", "Average Mental Workload: ",
                    "Average Delta: ", "Average Theta: ", "Average Alpha: ", "Average Beta: ", "Average Gamma: ",
                    "", "EEG Values:"]
TIME = re.compile(r"^(\d{2,}):([0-5]\d):([0-5]\d)\.(\d+)$")
RECORD = 1024


def seconds(field):
    match = TIME.match(field)
    if not match:
        raise ValueError("not a time field: %r" % field)
    h, m, s, f = match.groups()
    return int(h) * 3600 + int(m) * 60 + int(s) + int(f) / 10 ** len(f)


def as_float32(text):
    return struct.unpack("<f", struct.pack("<f", float(text)))[0]


class Checker:
    def __init__(self, allow_unfinished, allow_cut):
        self.allow_unfinished = allow_unfinished
        self.allow_cut = allow_cut
        self.faults = []
        self.text = ""
        self.counts = {"sessions": 0, "unfinished": 0, "rawFiles": 0, "sessionRows": 0, "rawRows": 0, "cutRows": 0}

    def fault(self, path, text):
        self.faults.append("%s: %s" % (os.path.basename(path), text))

    def rows(self, path, skip, header, fields):
        """The rows after `skip` lines and the header, each with `fields` fields, read by the csv module."""
        with open(path, newline="", encoding="utf-8") as f:
            text = f.read()
        if text and not text.endswith("\n"):
            if self.allow_cut:
                self.counts["cutRows"] += 1
                text = text[:text.rfind("\n") + 1]
            else:
                self.fault(path, "the last line has no line break")
        self.text = text
        lines = text.split("\n")
        if len(lines) <= skip or lines[skip] != header:
            self.fault(path, "no header at line %d" % (skip + 1))
            return []
        rows = list(csv.reader(text.split("\n", skip + 1)[skip + 1].splitlines()))
        last = -1.0
        for number, row in enumerate(rows, start=skip + 2):
            if len(row) != fields:
                self.fault(path, "line %d has %d fields, not %d" % (number, len(row), fields))
                continue
            try:
                t = seconds(row[0])
                [float(v) for v in row[1:]]
            except ValueError as error:
                self.fault(path, "line %d: %s" % (number, error))
                continue
            if t < last:
                self.fault(path, "line %d goes back in time" % number)
            last = t
        return rows

    def session(self, path):
        with open(path, encoding="utf-8") as f:
            first = f.readline().rstrip("\n")
        unfinished = first == SESSION_HEADER
        if unfinished:
            if not self.allow_unfinished:
                self.fault(path, "has no summary")
            self.counts["unfinished"] += 1
            skip = 0
        else:
            with open(path, encoding="utf-8") as f:
                summary = [f.readline().rstrip("\n") for _ in SUMMARY_PREFIXES]
            for number, (line, prefix) in enumerate(zip(summary, SUMMARY_PREFIXES), start=1):
                if (prefix == "" and line != "") or not line.startswith(prefix):
                    self.fault(path, "summary line %d is %r" % (number, line))
            skip = len(SUMMARY_PREFIXES)
        rows = self.rows(path, skip, SESSION_HEADER, 24)
        self.counts["sessions"] += 1
        self.counts["sessionRows"] += len(rows)
        try:
            import pandas
            frame = pandas.read_csv(io.StringIO(self.text), skiprows=skip)
            if frame.shape != (len(rows), 24):
                self.fault(path, "pandas reads %s" % (frame.shape,))
        except ImportError:
            pass
        return rows

    def raw_files(self, folder, stamp):
        files = sorted(glob.glob(os.path.join(folder, stamp + "_RawEEG*.csv")),
                       key=lambda p: int(re.search(r"_File(\d+)\.csv$", p).group(1)) if "_File" in p else 0)
        rows = []
        for number, path in enumerate(files):
            part = self.rows(path, 0, RAW_HEADER, 1001)
            if "_File" in path and number + 1 < len(files) and len(part) != 3600:
                self.fault(path, "holds %d rows, not 3600, before the next file" % len(part))
            self.counts["rawFiles"] += 1
            self.counts["rawRows"] += len(part)
            rows += part
        return files, rows


def main():
    args = sys.argv[1:]
    allow = "--allow-unfinished" in args
    expected = None
    if "--expected" in args:
        expected = args[args.index("--expected") + 1]
    folder = args[0]
    checker = Checker(allow, "--allow-cut-row" in args)
    sessions = sorted(glob.glob(os.path.join(folder, "*_Session.csv")))
    for path in sessions:
        stamp = os.path.basename(path)[:-len("_Session.csv")]
        rows = checker.session(path)
        files, raw = checker.raw_files(folder, stamp)
        if files and not (len(raw) == len(rows) or len(raw) == len(rows) - 1):
            checker.fault(path, "%d session rows but %d raw rows" % (len(rows), len(raw)))
        for a, b in zip(rows, raw):
            if a and b and a[0] != b[0]:
                checker.fault(path, "raw row at %s pairs with session row at %s" % (b[0], a[0]))
                break
        if expected is not None:
            with open(expected, "rb") as f:
                data = f.read()
            blocks = [struct.unpack_from("<%df" % RECORD, data, i * RECORD * 4) for i in range(len(data) // (RECORD * 4))]
            if len(blocks) != len(rows) or len(raw) != len(rows):
                checker.fault(path, "%d blocks, %d session rows, %d raw rows" % (len(blocks), len(rows), len(raw)))
            for index, (block, row, raw_row) in enumerate(zip(blocks, rows, raw)):
                if abs(seconds(row[0]) - block[0]) > 0.051:
                    checker.fault(path, "block %d: time %s for a duration of %f" % (index, row[0], block[0]))
                for field in range(23):
                    if abs(float(row[field + 1]) - block[field + 1]) > 0.0051:
                        checker.fault(path, "block %d field %d: %s for %r" % (index, field + 1, row[field + 1],
                                                                             block[field + 1]))
                for value in range(1000):
                    if as_float32(raw_row[value + 1]) != block[24 + value]:
                        checker.fault(path, "block %d raw value %d: %s for %r" % (index, value, raw_row[value + 1],
                                                                                 block[24 + value]))
                        break
    for path in glob.glob(os.path.join(folder, "*.csv")):
        name = os.path.basename(path)
        stamp = name.split("_")[0]
        if "_RawEEG" in name and not os.path.exists(os.path.join(folder, stamp + "_Session.csv")):
            checker.fault(path, "a raw EEG file without its session file")
    print(json.dumps(checker.counts, sort_keys=True))
    for fault in checker.faults[:50]:
        print(fault)
    sys.exit(1 if checker.faults else 0)


if __name__ == "__main__":
    main()
