# shellcheck shell=bash
# What scripts/fuzz.sh and fuzz/replay.sh share: the fuzz targets and the
# inputs each reads. Sourced, not run.

# Targets that read an audio file, given as a file of one extension; their
# seeds and saved crashes are in fuzz/seeds/<ext>/ and fuzz/regressions/<ext>/.
# shellcheck disable=SC2034 # used by those that source this
audio_targets="analyze preview tags"
# Targets that read other bytes from outside the program; their seeds and
# saved crashes are in fuzz/seeds/<target>/ and fuzz/regressions/<target>/.
byte_targets="pathlist arguments places handover"

# The extensions each audio target is fuzzed on: the containers whose code it
# reaches.
extensions_of() {
  case "$1" in
    analyze) echo wav mp3 m4a aac flac aiff caf ;;
    preview) echo mp3 aac m4a wav ;;
    tags) echo mp3 flac m4a wav aiff ;;
  esac
}

is_byte_target() {
  case " $byte_targets " in
    *" $1 "*) return 0 ;;
    *) return 1 ;;
  esac
}
