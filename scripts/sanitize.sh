#!/usr/bin/env bash
# Sanitizer builds with clang, each in a build folder of its own:
#   scripts/sanitize.sh address   every test, and every fuzz seed and regression input
#                                 once, under AddressSanitizer + UndefinedBehaviorSanitizer
#                                 (build-asan/)
#   scripts/sanitize.sh thread    the queue and store tests under ThreadSanitizer (build-tsan/)
#   scripts/sanitize.sh ci        the same as address without installing anything first;
#                                 what ./dev.sh test runs after the plain suite
# Any sanitizer finding ends the test that trips it, so a finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-}

# Qt, FFmpeg, FFTW and GoogleTest come uninstrumented from Debian: fine for
# ASan (their allocations still go through its allocator); TSan cannot see
# inside them, so only the model's own code is judged there.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp}
export QT_QPA_PLATFORM=offscreen

configure() { # build-dir, extra cmake options...
  local dir=$1
  shift
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZOVRA_BUILD_BENCH=OFF "$@" >/dev/null
}

case "$mode" in
  address | ci)
    if [[ $mode == address ]]; then ./scripts/setup.sh; fi
    configure build-asan -DZOVRA_SANITIZE=address,undefined -DZOVRA_BUILD_FUZZERS=ON
    cmake --build build-asan
    ctest --test-dir build-asan --output-on-failure -j2
    ;;
  thread)
    ./scripts/setup.sh
    configure build-tsan -DZOVRA_SANITIZE=thread
    cmake --build build-tsan --target library_store_tests app_tests
    ctest --test-dir build-tsan --output-on-failure -R '^(Store|DesktopServices|AnalysisQueue|Track)' -j2
    ;;
  *)
    echo "usage: $0 address|thread|ci" >&2
    exit 2
    ;;
esac
