# Sourced by the resource checks: `fail` counts a failed check and names it,
# `finish` ends the script, with status 1 when any check failed.
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
finish() {
  [ "$failures" -eq 0 ] || exit 1
  echo PASS
}
