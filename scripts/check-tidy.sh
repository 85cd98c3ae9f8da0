#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over our own sources in a configured build,
# in parallel, and fails naming each finding:
#   scripts/check-tidy.sh [BUILD_DIR]      (default build/)
# Only the translation units of the tree are checked (not the build's moc
# files), with findings in our own headers; what a unit that passed looked
# like is kept in BUILD_DIR/tidy-passed/, so that an unchanged unit is not
# checked again. The checks are made with clang-tidy 14; with another major
# version (Debian 13 has a newer one) the check says it is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/check-tool.sh

build_dir=${1:-build}
checked_with=14
tool=$(check_tool clang-tidy "$checked_with") || {
  echo "tidy check skipped: $tool"
  exit 0
}
[ -f "$build_dir/compile_commands.json" ] || {
  echo "$0: no $build_dir/compile_commands.json (configure the build first)" >&2
  exit 2
}
exec python3 scripts/check-tidy.py "$tool" "$build_dir" "${ZOVRA_TIDY_JOBS:-$(nproc)}"
