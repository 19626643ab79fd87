#!/usr/bin/env python3
"""Checks every include of the source tree against the layer table of docs/architecture.md.

A file may include its own layer's folders and the folders of the layers its row names; an include of this
tree's folders outside that set is an error. Qt headers may appear only in the layers whose row says so. The
table must also agree with the libraries of the root CMakeLists.txt: every library has a row with the same
folders, and a row names only layers its library links, directly or through another library, and allows Qt only
when the library links it.

Prints one line per violation (file:line: what) and exits with status 1 when there is any.
"""

from __future__ import annotations

import argparse
import os
import re
import subprocess
import sys
from dataclasses import dataclass, field

TABLE_HEADING = "## Layers and dependencies"
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
ANYTHING = "*"

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# <QImage>, <Qt>, <QtCore/QString>, <QtGui/qpainter.h>
QT_HEADER = re.compile(r"^(Qt[A-Za-z0-9]*/.+|Q[A-Za-z0-9_]*(\.h)?)$")
LIBRARY_CALL = re.compile(r"kelvara_library\s*\(([^)]*)\)", re.S)


@dataclass
class Layer:
    name: str
    folders: list[str]
    may_include: list[str]
    anything: bool
    qt: bool
    row: int
    allowed_folders: set[str] = field(default_factory=set)


class TableError(Exception):
    pass


def split_cell(cell: str) -> list[str]:
    items = []
    for item in cell.replace("`", "").split(","):
        item = item.strip().rstrip("/")
        if item:
            items.append(item)
    return items


def read_table(root: str, doc_path: str) -> dict[str, Layer]:
    """Reads the first Markdown table after the layer heading."""
    with open(os.path.join(root, doc_path), encoding="utf-8") as f:
        lines = f.read().split("\n")
    try:
        start = next(i for i, line in enumerate(lines) if line.strip() == TABLE_HEADING)
    except StopIteration:
        raise TableError(f'{doc_path}: no "{TABLE_HEADING}" section')
    rows: list[tuple[int, list[str]]] = []
    for number, line in enumerate(lines[start + 1 :], start + 2):
        if line.startswith("## "):
            break
        if line.strip().startswith("|"):
            rows.append((number, [c.strip() for c in line.strip().strip("|").split("|")]))
        elif rows:
            break
    if len(rows) < 3:
        raise TableError(f'{doc_path}: the "{TABLE_HEADING}" section has no layer table')
    header = [h.lower() for h in rows[0][1]]
    wanted = {"layer": -1, "folders": -1, "may include": -1, "qt": -1}
    for key in wanted:
        if key not in header:
            raise TableError(f'{doc_path}:{rows[0][0]}: the layer table has no "{key}" column')
        wanted[key] = header.index(key)
    layers: dict[str, Layer] = {}
    for number, cells in rows[2:]:
        if len(cells) != len(header):
            raise TableError(f"{doc_path}:{number}: the row has {len(cells)} cells, the header {len(header)}")
        name = cells[wanted["layer"]].replace("`", "").strip()
        may = split_cell(cells[wanted["may include"]])
        qt = cells[wanted["qt"]].strip().lower()
        if qt not in ("yes", "no"):
            raise TableError(f'{doc_path}:{number}: the Qt cell of {name} is "{qt}", not yes or no')
        if name in layers:
            raise TableError(f"{doc_path}:{number}: layer {name} has two rows")
        layers[name] = Layer(
            name=name,
            folders=split_cell(cells[wanted["folders"]]),
            may_include=[m for m in may if m != ANYTHING],
            anything=ANYTHING in may,
            qt=qt == "yes",
            row=number,
        )
    for layer in layers.values():
        layer.allowed_folders = set(layer.folders)
        for other in layer.may_include:
            if other not in layers:
                raise TableError(f"{doc_path}:{layer.row}: layer {layer.name} names an unknown layer {other}")
            layer.allowed_folders.update(layers[other].folders)
    owners: dict[str, str] = {}
    for layer in layers.values():
        for folder in layer.folders:
            if folder in owners:
                raise TableError(f"{doc_path}:{layer.row}: folder {folder} is in {owners[folder]} and {layer.name}")
            owners[folder] = layer.name
    return layers


def check_cmake(root: str, layers: dict[str, Layer], doc_path: str, cmake_path: str) -> list[str]:
    """Every library has a row with its folders; a row names only layers (and Qt) that its library links."""
    with open(os.path.join(root, cmake_path), encoding="utf-8") as f:
        text = re.sub(r"#[^\n]*", "", f.read())
    libraries: dict[str, tuple[list[str], list[str]]] = {}
    for call in LIBRARY_CALL.finditer(text):
        section = None
        parts: dict[str, list[str]] = {"NAME": [], "DIRS": [], "DEPS": []}
        for word in call.group(1).split():
            if word in ("NAME", "DIRS", "DEPS", "EXCLUDE"):
                section = word
            elif section in parts:
                parts[section].append(word)
        if parts["NAME"]:
            libraries[parts["NAME"][0]] = (parts["DIRS"], parts["DEPS"])
    problems = []
    if not libraries:
        return [f"{cmake_path}: no kelvara_library() calls found"]

    def links(name: str, seen: set[str]) -> set[str]:
        for dep in libraries[name][1]:
            if dep in libraries and dep not in seen:
                seen.add(dep)
                links(dep, seen)
        return seen

    for name, (dirs, _) in libraries.items():
        layer = layers.get(name)
        if layer is None:
            problems.append(f"{doc_path}: library {name} of {cmake_path} has no row in the layer table")
            continue
        if sorted(dirs) != sorted(layer.folders):
            problems.append(
                f"{doc_path}:{layer.row}: layer {name} has folders {', '.join(layer.folders)}, "
                f"its library {', '.join(dirs)}"
            )
        if layer.anything:
            problems.append(f"{doc_path}:{layer.row}: library {name} may not include anything (*)")
        linked = links(name, set())
        if layer.qt and not any(dep.startswith("Qt") for lib in linked | {name} for dep in libraries[lib][1]):
            problems.append(f"{doc_path}:{layer.row}: layer {name} may use Qt, which its library does not link")
        for other in layer.may_include:
            if other not in linked:
                problems.append(f"{doc_path}:{layer.row}: layer {name} names {other}, which its library does not link")
    return problems


def source_files(root: str) -> list[str]:
    """Tracked and new (not ignored) files when the tree is a git work tree, every file otherwise."""
    try:
        out = subprocess.run(
            ["git", "-C", root, "ls-files", "--cached", "--others", "--exclude-standard", "-z"],
            check=True,
            capture_output=True,
        ).stdout.decode("utf-8")
        files = [f for f in out.split("\0") if f]
    except (OSError, subprocess.CalledProcessError):
        files = []
        for folder, dirs, names in os.walk(root):
            dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
            for n in names:
                files.append(os.path.relpath(os.path.join(folder, n), root))
    return sorted(f for f in files if f.endswith(SOURCE_SUFFIXES) and os.path.isfile(os.path.join(root, f)))


def folder_of(path: str, folders: list[str]) -> str | None:
    """The longest table entry that is path or holds it (a path relative to the tree's root).

    An entry is mostly a folder; it may also name one file, which then belongs to another layer than its folder.
    """
    best = None
    for folder in folders:
        if (path == folder or path.startswith(folder + "/")) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def includes(path: str):
    """(line number, bracket, header) of every include line."""
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1), match.group(2).strip()


def check_includes(root: str, layers: dict[str, Layer]) -> list[str]:
    folder_layer = {folder: layer for layer in layers.values() for folder in layer.folders}
    folders = list(folder_layer)
    problems = []
    for rel in source_files(root):
        own = folder_of(rel, folders)
        if own is None:
            problems.append(f"{rel}: the folder is in no layer of the layer table")
            continue
        layer = folder_layer[own]
        for number, bracket, header in includes(os.path.join(root, rel)):
            if bracket == "<" and QT_HEADER.match(header):
                if not layer.qt:
                    problems.append(f"{rel}:{number}: #include <{header}>: layer {layer.name} may not include Qt")
                continue
            target = folder_of(header, folders)
            if target is None and bracket == '"':
                beside = os.path.normpath(os.path.join(os.path.dirname(rel), header))
                if os.path.isfile(os.path.join(root, beside)):
                    target = folder_of(beside, folders)
            if target is None or layer.anything or target in layer.allowed_folders:
                continue
            shown = f"<{header}>" if bracket == "<" else f'"{header}"'
            problems.append(
                f"{rel}:{number}: #include {shown}: layer {layer.name} may not include {target}/ "
                f"(it may include {', '.join(sorted(layer.allowed_folders))})"
            )
    return problems


def main() -> int:
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.dirname(here), help="the source tree (default: this script's)")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    doc_path = "docs/architecture.md"
    cmake_path = "CMakeLists.txt"
    try:
        layers = read_table(root, doc_path)
        problems = check_cmake(root, layers, doc_path, cmake_path)
    except (OSError, TableError) as e:
        print(f"check-layers: {e}", file=sys.stderr)
        return 1
    problems += check_includes(root, layers)
    for p in problems:
        print(p)
    if problems:
        print(f"check-layers: {len(problems)} violation(s)", file=sys.stderr)
        return 1
    print("check-layers: every include keeps to the layer table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
