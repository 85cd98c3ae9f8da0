#!/usr/bin/env bash
# Fails, naming the files, when a tracked C++ file is not laid out as
# .clang-format says:
#   scripts/check-format.sh [FILE...]   (default: every tracked C++ file)
# The tree is formatted with clang-format 14; other major versions lay out
# the same file differently, so with another version (Debian 13 has a newer
# one) the check says it is skipped and succeeds.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/check-tool.sh

formatted_with=14
tool=$(check_tool clang-format "$formatted_with") || {
  echo "format check skipped: $tool"
  exit 0
}

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
fi
[ ${#files[@]} -gt 0 ] || exit 0

# Each finding reads "path:line:col: error: code should be clang-formatted".
findings=$("$tool" --dry-run --Werror "${files[@]}" 2>&1) && exit 0
echo "$findings" | grep -q 'clang-format-violations' || {
  echo "$findings" >&2
  exit 1
}
echo "Not formatted with $tool (run: $tool -i FILE):" >&2
echo "$findings" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/  \1/p' | sort -u >&2
exit 1
