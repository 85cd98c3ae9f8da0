#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./dev.sh run    install what is missing, build, start Zovra
#   ./dev.sh test   install what is missing, build, run every test
set -euo pipefail
cd "$(dirname "$0")"

build_dir=${ZOVRA_BUILD_DIR:-build}

build() {
  ./scripts/setup.sh
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build_dir"
}

case "${1:-}" in
  run)
    build
    shift
    exec "$build_dir/app/zovra" "$@"
    ;;
  test)
    build
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" --output-on-failure -j2
    # Every test again under ASan + UBSan, and every fuzz seed
    # and regression input once through the fuzz target.
    ./scripts/sanitize.sh ci
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
