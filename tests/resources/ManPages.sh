#!/usr/bin/env bash
# The manual pages as man renders them: no warning from the formatter, no
# character it cannot show ("??" on a terminal without UTF-8), a NAME line
# that `apropos bpm` finds, and the window's page naming the same audio
# extensions as zovra-cli --help, which the format table writes.
#   ManPages.sh PAGES_FOLDER ZOVRA_CLI
set -euo pipefail
pages=$1
cli=$2
. "$(dirname "$0")/Checks.sh"

for page in "$pages/zovra.1" "$pages/zovra-cli.1"; do
  name=$(basename "$page")
  warnings=$(LC_ALL=C MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$name: the formatter warns: $warnings"
  LC_ALL=C MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q '??' && fail "$name: shows ?? in an ASCII terminal"
  whatis=$(lexgrog "$page" | sed 's/^[^:]*: //')
  grep -qiw bpm <<<"$whatis" || fail "$name: apropos bpm would not find $whatis"
done

cli_extensions=$("$cli" --help | sed -n '/^Files count as audio by their extension/{n;p}' | xargs)
window_extensions=$(sed -n '/recognised as audio by their extension/{n;p}' "$pages/zovra.1" | tr -d ',.' | xargs)
[ -n "$cli_extensions" ] || fail "zovra-cli --help lists no extensions"
[ "$cli_extensions" = "$window_extensions" ] ||
  fail "zovra(1) lists \"$window_extensions\", zovra-cli --help \"$cli_extensions\""

finish
