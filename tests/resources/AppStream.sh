#!/usr/bin/env bash
# The software centres' metadata as AppStream's validator reads it, pedantic
# and without a single hint, and naming exactly the file types the desktop
# entry opens. No network: the addresses are checked for their form only.
#   AppStream.sh RESOURCES
set -euo pipefail
resources=$1
metainfo=$resources/io.github.zovra.zovra.metainfo.xml

report=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || { echo "$report"; exit 1; }
echo "$report"
# AppStream before 1.0 (Debian 12's) does not know <developer> yet, which 1.0
# asks for in place of <developer_name>: that one remark is expected there.
if grep -E '^[EWIP]: ' <<<"$report" | grep -qvE '^I: [^ ]+ unknown-tag developer$'; then
  echo "FAIL: the validator has remarks" >&2
  exit 1
fi

opens=$(sed -n 's/^MimeType=//p' "$resources/io.github.zovra.zovra.desktop" | tr ';' '\n' | grep . | sort)
listed=$(sed -n 's#^ *<mediatype>\(.*\)</mediatype>$#\1#p' "$metainfo" | sort)
if [ "$opens" != "$listed" ]; then
  echo "FAIL: the metainfo's media types differ from the desktop entry's (< entry, > metainfo):" >&2
  diff <(echo "$opens") <(echo "$listed") >&2 || true
  exit 1
fi
echo "PASS"
