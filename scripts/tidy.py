#!/usr/bin/env python3
"""Runs clang-tidy with the committed .clang-tidy over the sources of a build folder's compile_commands.json.

Prints every finding once (a header's finding is reported by each file that includes it), then the count per
check. The full output is kept in <build folder>/tidy.log and the findings in <build folder>/tidy-findings.txt.
A review aid: the status is 0 whatever clang-tidy finds, and 1 only when it cannot run.
"""

from __future__ import annotations

import argparse
import collections
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys

FINDING = re.compile(
    r"^(?P<file>[^:\s][^:]*):(?P<line>\d+):(?P<col>\d+): (?P<kind>warning|error): (?P<text>.*) \[(?P<check>[^\]]+)\]$"
)


def tidy_binary() -> str | None:
    """CLANG_TIDY, else the newest clang-tidy installed.

    Debian 12's default clang-tidy (14) cannot compile libstdc++ 12's <ranges>, which the engine's headers use, so
    it sees only part of the tree; a newer one from the same release (clang-tidy-19) sees all of it.
    """
    wanted = os.environ.get("CLANG_TIDY")
    if wanted:
        return shutil.which(wanted)
    for name in ("clang-tidy-19", "clang-tidy-18", "clang-tidy-17", "clang-tidy-16", "clang-tidy-14", "clang-tidy"):
        found = shutil.which(name)
        if found:
            return found
    return None


def main() -> int:
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build_dir", nargs="?", default="build")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--filter", default="", help="only sources whose path contains this text")
    args = parser.parse_args()
    build_dir = os.path.abspath(os.path.join(root, args.build_dir))
    tidy = tidy_binary()
    if tidy is None:
        print("tidy: clang-tidy is not installed (Debian package clang-tidy-19 or clang-tidy)", file=sys.stderr)
        return 1
    db_path = os.path.join(build_dir, "compile_commands.json")
    if not os.path.isfile(db_path):
        # Configuring is enough: CMake writes the compilation database without building anything.
        subprocess.run(["cmake", "-S", root, "-B", build_dir, "-G", "Ninja"], check=True, stdout=subprocess.DEVNULL)
    with open(db_path, encoding="utf-8") as f:
        entries = json.load(f)
    sources = sorted(
        {
            os.path.normpath(os.path.join(e["directory"], e["file"]))
            for e in entries
            if os.path.normpath(os.path.join(e["directory"], e["file"])).startswith(root + os.sep)
        }
    )
    # Generated sources (the empty folders' placeholders) live in build folders.
    sources = [s for s in sources if not os.path.relpath(s, root).startswith("build") and args.filter in s]
    sources = [s for s in sources if os.path.isfile(s)]

    # The sources silence some GCC warnings by name, which clang does not know.
    def run(source: str) -> tuple[str, str]:
        command = [tidy, "-p", build_dir, "--quiet", "--extra-arg=-Wno-unknown-warning-option", source]
        done = subprocess.run(command, capture_output=True, text=True, check=False, cwd=root)
        return source, done.stdout + done.stderr

    findings: dict[tuple[str, int, int, str], str] = {}
    unparsed: list[str] = []
    log_path = os.path.join(build_dir, "tidy.log")
    with open(log_path, "w", encoding="utf-8") as log, concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for source, output in pool.map(run, sources):
            log.write(f"== {os.path.relpath(source, root)}\n{output}")
            for line in output.splitlines():
                m = FINDING.match(line)
                if not m:
                    continue
                path = os.path.normpath(os.path.join(root, m["file"]))
                if m["check"] == "clang-diagnostic-error":
                    if os.path.relpath(source, root) not in unparsed:
                        unparsed.append(os.path.relpath(source, root))
                    continue
                if not path.startswith(root + os.sep):
                    continue
                rel = os.path.relpath(path, root)
                for check in m["check"].split(","):
                    key = (rel, int(m["line"]), int(m["col"]), check)
                    findings[key] = f"{rel}:{m['line']}:{m['col']}: {m['kind']}: {m['text']} [{check}]"
    lines = [findings[k] for k in sorted(findings)]
    with open(os.path.join(build_dir, "tidy-findings.txt"), "w", encoding="utf-8") as f:
        f.write("".join(line + "\n" for line in lines))
    for line in lines:
        print(line)
    counts = collections.Counter(k[3] for k in findings)
    print(f"tidy: {os.path.basename(tidy)}: {len(lines)} finding(s) in {len(sources)} source(s)")
    print(f"tidy: full output in {log_path}")
    for check, count in sorted(counts.items(), key=lambda kv: (-kv[1], kv[0])):
        print(f"{count:6d}  {check}")
    if unparsed:
        print(f"tidy: clang could not compile {len(unparsed)} source(s); their findings may be incomplete:")
        for source in sorted(unparsed):
            print(f"        {source}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
