#!/usr/bin/env bash
# Sanitizer builds with clang, each in a build folder of its own (the asan and
# tsan presets of CMakePresets.json):
#   scripts/sanitize.sh address   every test, and every fuzz seed and regression input
#                                 once, under AddressSanitizer + UndefinedBehaviorSanitizer
#                                 (build-asan/); then each fuzz target briefly (an audio
#                                 one on each of its extensions), from those inputs
#                                 (build-fuzz/)
#   scripts/sanitize.sh thread    the queue and store tests under ThreadSanitizer (build-tsan/)
#   scripts/sanitize.sh ci        the same as address without installing anything first;
#                                 what ./dev.sh test runs after the plain suite
# Any sanitizer finding ends the test that trips it, so a finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-}

# Qt, FFmpeg, FFTW and GoogleTest come uninstrumented from Debian: fine for
# ASan (their allocations still go through its allocator); TSan cannot see
# inside them, so only the model's own code is judged there. The sanitizers'
# options (halt on the first finding, the suppression files) are set by the
# test presets.

run() { # preset
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
  ctest --preset "$1"
}

case "$mode" in
  address | ci)
    if [[ $mode == address ]]; then ./scripts/setup.sh; fi
    run asan
    # 10 s a target and extension, as many at once as there are cores: about
    # 30 s on 15 cores, 112 s on 2, after the build.
    ./scripts/fuzz.sh ci 10
    ;;
  thread)
    ./scripts/setup.sh
    run tsan
    ;;
  *)
    echo "usage: $0 address|thread|ci" >&2
    exit 2
    ;;
esac
