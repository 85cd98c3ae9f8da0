#!/usr/bin/env bash
# One entry point for a fresh Debian 12 or 13 machine:
#   ./dev.sh run        install what is missing, build, start Zovra
#   ./dev.sh test       install what is missing, check the format, build,
#                       check with clang-tidy, run every test
#   ./dev.sh package    install what is missing, make and check the Debian package
set -euo pipefail
cd "$(dirname "$0")"

# The dev preset (CMakePresets.json) builds into build/ unless told otherwise.
build_dir=${ZOVRA_BUILD_DIR:-build}

configure_and_build() {
  cmake --preset dev -B "$build_dir" >/dev/null
  cmake --build "$build_dir"
}

case "${1:-}" in
  run)
    ./scripts/setup.sh
    configure_and_build
    shift
    exec "$build_dir/app/zovra" "$@"
    ;;
  test)
    ./scripts/setup.sh
    # The layout first: it needs no build and fails in a second.
    ./scripts/check-format.sh
    configure_and_build
    ./scripts/check-tidy.sh "$build_dir"
    # How the tests run (jobs, output) is the dev test preset's; what each
    # test needs in its environment is set with the test.
    ctest --preset dev --test-dir "$build_dir"
    # The package made from the tree just tested: its checks, not another build.
    ./scripts/package.sh "$build_dir"
    # Every test again under ASan + UBSan, and every fuzz seed
    # and regression input once through each of the seven fuzz targets.
    ./scripts/sanitize.sh ci
    ;;
  package)
    # A release build of its own, without tests and benchmarks, so that
    # neither this nor the build above rebuilds from scratch after the other.
    ./scripts/setup.sh
    cmake --preset release >/dev/null
    cmake --build --preset release
    ./scripts/package.sh build-release
    ;;
  *)
    echo "usage: $0 run|test|package" >&2
    exit 2
    ;;
esac
