#!/usr/bin/env python3
"""clang-tidy over the tree's translation units, in parallel, skipping those
that passed before as they are now. Run by scripts/check-tidy.sh:

    check-tidy.py CLANG_TIDY BUILD_DIR JOBS

A unit's key is the hash of its compile command, of every file its last
build read (the build's own record, so run it after building), the tool's
version and every .clang-tidy of the tree; a unit that passes leaves its key
in BUILD_DIR/tidy-passed/. Units with findings leave nothing, so their
findings show again on the next run.
"""

import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import time

OUR_FOLDERS = ("notation", "engine", "files", "library", "ui", "app", "cli", "tools", "tests", "bench", "fuzz")


def headers_read(build_dir):
    """Object file -> the files its compile read, as the build recorded them."""
    listing = subprocess.run(["ninja", "-C", build_dir, "-t", "deps"], capture_output=True, text=True).stdout
    reads = {}
    current = None
    for line in listing.splitlines():
        if not line.strip():
            current = None
        elif not line.startswith(" "):
            current = line.split(":")[0] if "(VALID)" in line else None
            if current:
                reads[current] = []
        elif current:
            reads[current].append(os.path.normpath(os.path.join(build_dir, line.strip())))
    return reads


def main():
    tool, build_dir, jobs = sys.argv[1], os.path.abspath(sys.argv[2]), int(sys.argv[3])
    root = os.getcwd()
    entries = json.load(open(os.path.join(build_dir, "compile_commands.json")))
    units = [e for e in entries
             if os.path.abspath(e["file"]).startswith(root + os.sep)
             and not os.path.abspath(e["file"]).startswith(build_dir + os.sep)
             and os.path.relpath(e["file"], root).split(os.sep)[0] in OUR_FOLDERS]

    common = hashlib.sha256()
    common.update(subprocess.run([tool, "--version"], capture_output=True).stdout)
    configs = [".clang-tidy"] + [os.path.join(folder, ".clang-tidy")
                                 for top in OUR_FOLDERS for folder, _, names in os.walk(top) if ".clang-tidy" in names]
    for config in sorted(configs):
        common.update(config.encode() + b"\0" + open(config, "rb").read())
    passed_dir = os.path.join(build_dir, "tidy-passed")
    os.makedirs(passed_dir, exist_ok=True)
    header_filter = "^" + re.escape(root + os.sep) + "(" + "|".join(OUR_FOLDERS) + ")/"

    reads = headers_read(build_dir)
    contents = {}

    def content(path):
        if path not in contents:
            try:
                contents[path] = hashlib.sha256(open(path, "rb").read()).digest()
            except OSError:
                contents[path] = b"missing"
        return contents[path]

    def object_file(entry):
        args = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
        return args[args.index("-o") + 1] if "-o" in args[:-1] else None

    def check(entry):
        key = None
        built = object_file(entry)
        if built in reads:
            digest = common.copy()
            digest.update(json.dumps(entry, sort_keys=True).encode())
            for path in [entry["file"]] + reads[built]:
                digest.update(path.encode() + b"\0" + content(path))
            key = os.path.join(passed_dir, digest.hexdigest())
            if os.path.exists(key):
                return entry["file"], True, ""
        result = subprocess.run([tool, "-p", build_dir, "--quiet", "--header-filter=" + header_filter, entry["file"]],
                                capture_output=True, text=True)
        findings = result.stdout.strip()
        if result.returncode == 0 and not findings:
            if key:
                open(key, "w").close()
            return entry["file"], False, ""
        return entry["file"], False, findings or result.stderr.strip()

    start = time.monotonic()
    failed = []
    skipped = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for path, cached, findings in pool.map(check, units):
            skipped += cached
            if findings:
                failed.append(path)
                print(findings)
    elapsed = time.monotonic() - start
    print(f"clang-tidy: {len(units)} units, {len(units) - skipped} checked, {skipped} unchanged since they passed, "
          f"{elapsed:.0f} s on {jobs} jobs")
    if failed:
        print("clang-tidy findings in:", *(os.path.relpath(p, root) for p in failed), sep="\n  ", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
