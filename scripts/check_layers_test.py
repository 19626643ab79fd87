#!/usr/bin/env python3
"""Tests of check_layers.py on a small tree of three layers and a program folder."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")

DOC = """# Architecture

## Layers and dependencies

| Layer | Folders | May include | Qt |
|-------|---------|-------------|----|
| core | core | | no |
| gui | gui/common, gui/android | core | no |
| host | host | gui, core | yes |
| assembly | prog | gui, core | no |
| prog | prog/main.cpp | * | yes |
| tests | tests | * | yes |

## Next
"""

CMAKE = """
kelvara_library(NAME core DIRS core DEPS Threads::Threads)
kelvara_library(NAME gui DIRS gui/common gui/android DEPS core)
# kelvara_library(NAME old DIRS old) is a comment
kelvara_library(NAME host DIRS host
  DEPS gui Qt6::Gui)
kelvara_library(NAME assembly DIRS prog DEPS gui EXCLUDE "/prog/main\\.cpp$")
"""

CLEAN = {
    "core/A.h": "#pragma once\n#include <string>\n",
    "core/A.cpp": '#include "core/A.h"\n#include "A.h"\n#include <signal.h>\n',
    "gui/common/B.h": '#include "core/A.h"\n#include "gui/android/C.h"\n',
    "gui/android/C.h": "#pragma once\n",
    "host/D.cpp": '#include "gui/common/B.h"\n#include <QImage>\n#include <QtCore/QString>\n',
    "tests/T.cpp": '#include "host/D.h"\n#include <Qt>\n',
    "prog/main.cpp": '#include "host/D.h"\n#include <QGuiApplication>\n',
    "prog/Plugins.cpp": '#include "gui/common/B.h"\n',
}


class CheckLayersTest(unittest.TestCase):
    def run_check(self, files, doc=DOC, cmake=CMAKE):
        with tempfile.TemporaryDirectory() as root:
            tree = {"docs/architecture.md": doc, "CMakeLists.txt": cmake, **files}
            for rel, text in tree.items():
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            done = subprocess.run(
                [sys.executable, SCRIPT, "--root", root], capture_output=True, text=True, check=False
            )
            return done.returncode, done.stdout + done.stderr

    def test_clean_tree_passes(self):
        status, out = self.run_check(CLEAN)
        self.assertEqual(status, 0, out)

    def test_each_violation_is_named_with_file_and_line(self):
        cases = [
            ("upward include", {"core/E.cpp": '#include <vector>\n#include "gui/common/B.h"\n'},
             'core/E.cpp:2: #include "gui/common/B.h"'),
            ("Qt outside the host", {"gui/common/F.cpp": "#include <QPainter>\n"},
             "gui/common/F.cpp:1: #include <QPainter>"),
            ("Qt module path", {"core/G.cpp": "#include <QtGui/QImage>\n"}, "core/G.cpp:1: #include <QtGui/QImage>"),
            ("relative path", {"core/H.cpp": '#include "../host/D.cpp"\n'}, 'core/H.cpp:1: #include "../host/D.cpp"'),
            ("angle brackets", {"gui/android/I.cpp": "#  include <host/D.h>\n"},
             "gui/android/I.cpp:1: #include <host/D.h>"),
            ("folder without a layer", {"extra/J.cpp": "\n"}, "extra/J.cpp: the folder is in no layer"),
            ("file beside a program's own file", {"prog/Plugins.cpp": '#include "host/D.h"\n'},
             'prog/Plugins.cpp:1: #include "host/D.h": layer assembly may not include host/'),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                status, out = self.run_check({**CLEAN, **files})
                self.assertEqual(status, 1, out)
                self.assertIn(expected, out)
                self.assertIn("1 violation(s)", out)

    def test_table_must_agree_with_the_libraries(self):
        cases = [
            ("row names a layer the library does not link",
             DOC.replace("| gui/common, gui/android | core |", "| gui/common, gui/android | core, host |"), CMAKE,
             "layer gui names host, which its library does not link"),
            ("library without a row", DOC, CMAKE + "kelvara_library(NAME net DIRS net DEPS core)\n",
             "library net of CMakeLists.txt has no row"),
            ("folders differ", DOC.replace("gui/common, gui/android", "gui/common"), CMAKE,
             "layer gui has folders gui/common, its library gui/common, gui/android"),
            ("Qt allowed where the library does not link it", DOC.replace("| gui, core | no |", "| gui, core | yes |"),
             CMAKE, "layer assembly may use Qt, which its library does not link"),
        ]
        for name, doc, cmake, expected in cases:
            with self.subTest(name):
                status, out = self.run_check(CLEAN, doc=doc, cmake=cmake)
                self.assertEqual(status, 1, out)
                self.assertIn(expected, out)

    def test_unreadable_table_fails(self):
        cases = [
            ("no section", DOC.replace("## Layers and dependencies", "## Layers"),
             'no "## Layers and dependencies" section'),
            ("unknown layer", DOC.replace("| host | gui, core |", "| host | gui, kore |"),
             "names an unknown layer kore"),
            ("missing column", DOC.replace("| Qt |", "| Host |"), 'no "qt" column'),
        ]
        for name, doc, expected in cases:
            with self.subTest(name):
                status, out = self.run_check(CLEAN, doc=doc)
                self.assertEqual(status, 1, out)
                self.assertIn(expected, out)


if __name__ == "__main__":
    unittest.main()
