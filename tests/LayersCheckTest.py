#!/usr/bin/env python3
"""The layer check finds what it is for, on a small tree of its own:

    LayersCheckTest.py QT_HEADERS_DIR

A table of four layers, and files that keep to it or break it one way
each; the check must name exactly the broken includes.
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from LayersTest import broken_includes  # noqa: E402

GUIDE = """# Guide

| Folder | Target | Holds | Includes |
|---|---|---|---|
| `base/` | | | nothing |
| `middle/` | | | `base/`, Qt Core, FFmpeg |
| `top/` | | | `middle/`, Qt Gui, Widgets |
| `left/`, `right/` | | | `base/` |
"""

# path -> (contents, the problems expected of it, each as the end of its line)
FILES = {
    "base/Fine.h": ('#include <vector>\n#include "base/Other.h"\n', []),
    "base/Qt.h": ("#include <QString>\n", ["#include <QString>: base/ may not use Qt Core"]),
    "base/QtByModule.h": ("#include <QtCore/QList>\n", ["#include <QtCore/QList>: base/ may not use Qt Core"]),
    "base/Upward.h": ('#include "middle/Thing.h"\n', ['#include "middle/Thing.h": base/ may not include middle/']),
    "base/Library.h": ("#include <libavformat/avformat.h>\n", ["#include <libavformat/avformat.h>: base/ may not use FFmpeg"]),
    "middle/Thing.h": ('#include "base/Fine.h"\n#include <QString>\n#include <libavutil/frame.h>\n', []),
    "middle/Gui.cpp": ("#include <QImage>\n", ["#include <QImage>: middle/ may not use Qt Gui"]),
    # A folder includes what the folders it names may: base/ through middle/.
    "top/Window.cpp": ('#include "base/Fine.h"\n#include <QString>\n#include <QWidget>\n#include <libavutil/frame.h>\n', []),
    "top/Unknown.h": ('#include "nowhere/X.h"\n', ['#include "nowhere/X.h": nowhere/ has no row in the layer table']),
    # Folders of one row are one layer, and include each other.
    "left/A.h": ('#include "right/B.h"\n#include "base/Fine.h"\n', []),
    "right/B.h": ('#include "left/A.h"\n', []),
    "right/Qt.h": ("#include <QString>\n", ["#include <QString>: right/ may not use Qt Core"]),
    "stray/File.h": ("", ["stray/File.h: its folder has no row in DEVELOPING.md's layer table"]),
}


def main():
    qt_headers = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, "DEVELOPING.md"), "w") as guide:
            guide.write(GUIDE)
        for path, (contents, _) in FILES.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(contents)
        # A build folder inside the tree is not the tree's code.
        os.makedirs(os.path.join(root, "build", "base"))
        open(os.path.join(root, "build", "CMakeCache.txt"), "w").close()
        with open(os.path.join(root, "build", "base", "moc_Qt.cpp"), "w") as f:
            f.write("#include <QString>\n")

        found = broken_includes(root, qt_headers)
        expected = [(path, ending) for path, (_, endings) in FILES.items() for ending in endings]
        for path, ending in expected:
            if not any(line.startswith(path) and line.endswith(ending) for line in found):
                failures.append(f"not found: {path}: ...{ending}")
        for line in found:
            if not any(line.startswith(path) and line.endswith(ending) for path, ending in expected):
                failures.append(f"found, but not broken: {line}")

        # The table's own order: a row may name only rows above it.
        with open(os.path.join(root, "DEVELOPING.md"), "w") as guide:
            guide.write(GUIDE.replace("| `base/` | | | nothing |", "| `base/` | | | `top/` |"))
        if not any("the row of base/ names top/, which is not above it" in line
                   for line in broken_includes(root, qt_headers)):
            failures.append("a row naming a folder below it passed")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
