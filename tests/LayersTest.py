#!/usr/bin/env python3
"""Every include in the tree keeps to the layer table in DEVELOPING.md.

    LayersTest.py SOURCE_DIR QT_HEADERS_DIR

The table's rows name a folder and what its files may include: folders of
the tree above it in the table, Qt modules ("Qt Core, Gui") and other
libraries by name. A folder may also include what the folders it names may,
since it links them. Fails naming each include that breaks the table, and
the table itself when a row names a folder below it or something unknown.
"""

import os
import re
import sys

# Headers of the libraries the table names, by how their include starts.
# Any other <...> header is the standard library's or the system's.
LIBRARY_HEADERS = {
    "FFmpeg": ("libavcodec/", "libavformat/", "libavutil/", "libswresample/"),
    "FFTW": ("fftw3.h",),
    "soxr": ("soxr.h",),
    "TagLib": ("taglib/",),
    "HarfBuzz": ("hb.h", "hb-"),
    "FreeType": ("ft2build.h", "freetype/"),
    "xcb": ("xcb/",),
    "GoogleTest": ("gtest/", "gmock/"),
    "Google Benchmark": ("benchmark/",),
}

TABLE_HEADING = "| Folder |"
SOURCE_SUFFIXES = (".cpp", ".h")


def read_table(guide):
    """Rows as (folder, [folders named], [its row's folders], {qt modules}, {libraries}), top to bottom."""
    lines = open(guide, encoding="utf-8").read().splitlines()
    start = next((i for i, line in enumerate(lines) if line.startswith(TABLE_HEADING)), None)
    if start is None:
        raise SystemExit(f"{guide}: no layer table (a table whose first column is 'Folder')")
    heading = [cell.strip() for cell in lines[start].strip("|").split("|")]
    if "Includes" not in heading:
        raise SystemExit(f"{guide}: the layer table has no 'Includes' column")
    column = heading.index("Includes")
    rows = []
    for line in lines[start + 2:]:
        if not line.startswith("|"):
            break
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        folders = re.findall(r"`([^`]+)/`", cells[0])
        includes = cells[column]
        named = re.findall(r"`([^`]+)/`", includes)
        rest = re.sub(r"`[^`]+/`", "", includes)
        qt = set()
        libraries = set()
        after_qt = False  # "Qt Core, Gui": the modules after the first
        for item in (part.strip() for part in rest.split(",")):
            if item in ("", "nothing"):
                continue
            if item.startswith("Qt "):
                qt.add(item[3:].strip())
                after_qt = True
            elif item in LIBRARY_HEADERS:
                libraries.add(item)
                after_qt = False
            elif after_qt and re.fullmatch(r"[A-Z][A-Za-z]*", item):
                qt.add(item)
            else:
                raise SystemExit(f"{guide}: layer table: unknown '{item}' in the row of {cells[0]}")
        # Folders of one row are one layer: each may include the others.
        for folder in folders:
            rows.append((folder, named, folders, qt, libraries))
    return rows


def qt_modules(qt_headers):
    """Header name -> Qt module ("QString" -> "Core"), from the installed headers."""
    modules = {}
    for entry in sorted(os.listdir(qt_headers)):
        path = os.path.join(qt_headers, entry)
        if entry.startswith("Qt") and os.path.isdir(path):
            for header in os.listdir(path):
                modules.setdefault(header, entry[2:])
    return modules


def sources(root):
    """Our C++ files, relative to root; build trees and hidden folders left out."""
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(
            d for d in subfolders
            if not d.startswith(".") and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt"))
        )
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root)


def row_of(path, folders):
    """The deepest table folder holding path, or None."""
    owners = [f for f in folders if path.startswith(f + "/")]
    return max(owners, key=len) if owners else None


def broken_includes(root, qt_headers):
    """Each include under root that breaks root's DEVELOPING.md, as a line."""
    guide = os.path.join(root, "DEVELOPING.md")
    rows = read_table(guide)
    order = [row[0] for row in rows]
    problems = []

    # What each folder may include, with what the folders it names may.
    allowed = {}
    for index, (folder, named, peers, qt, libraries) in enumerate(rows):
        folders, modules, libs = set(peers), set(qt), set(libraries)
        for other in named:
            if other not in order[:index]:
                problems.append(f"DEVELOPING.md: the row of {folder}/ names {other}/, which is not above it")
                continue
            below = allowed[other]
            folders |= below[0]
            modules |= below[1]
            libs |= below[2]
        allowed[folder] = (folders, modules, libs)

    modules_of = qt_modules(qt_headers)
    if modules_of.get("QString") != "Core":
        raise SystemExit(f"no Qt headers in {qt_headers}: every <Q...> include would pass unchecked")
    include = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
    for path in sources(root):
        owner = row_of(path, order)
        if owner is None:
            problems.append(f"{path}: its folder has no row in DEVELOPING.md's layer table")
            continue
        folders, modules, libs = allowed[owner]
        for number, line in enumerate(open(os.path.join(root, path), encoding="utf-8", errors="replace"), 1):
            match = include.match(line)
            if not match:
                continue
            kind, header = match.groups()
            where = f"{path}:{number}: #include {kind}{header}{'>' if kind == '<' else kind}"
            if kind == '"':
                target = row_of(header, order)
                if "/" not in header:
                    continue  # a file beside it (moc output, generated headers)
                if target is None:
                    problems.append(f"{where}: {header.split('/')[0]}/ has no row in the layer table")
                elif target not in folders:
                    problems.append(f"{where}: {owner}/ may not include {target}/")
                continue
            name = header.split("/")[-1]
            module = None
            if header.startswith("Qt") and "/" in header:
                module = header.split("/")[0][2:]
            elif name in modules_of and (name.startswith("Q") or name.startswith("q")):
                module = modules_of[name]
            if module is not None:
                if module not in modules:
                    problems.append(f"{where}: {owner}/ may not use Qt {module}")
                continue
            for library, prefixes in LIBRARY_HEADERS.items():
                if header.startswith(prefixes) and library not in libs:
                    problems.append(f"{where}: {owner}/ may not use {library}")

    return problems


def main():
    problems = broken_includes(sys.argv[1], sys.argv[2])
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) break the layer table in DEVELOPING.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
