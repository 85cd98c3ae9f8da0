#!/usr/bin/env bash
# The shell completions of zovra-cli offer every option its --help names and
# nothing it refuses, and complete --key-format's values: bash's and fish's
# by running them, zsh's by its parser.
#   Completions.sh COMPLETIONS_FOLDER ZOVRA_CLI
set -euo pipefail
folder=$1
cli=$2
. "$(dirname "$0")/Checks.sh"

# The options that begin the lines of --help's Options section.
documented=$("$cli" --help | sed -n '/^Options:/,/^$/p' | grep -E '^ +-' | sed -E 's/^ +//; s/  .*//' |
  grep -oE -- '--?[a-zA-Z0-9][a-z-]*' | sort -u)
[ -n "$documented" ] || fail "no options found in zovra-cli --help"
for file in zovra-cli.bash _zovra-cli zovra-cli.fish; do
  for option in $documented; do
    case $file in
      zovra-cli.fish) # -s x or -l name
        if [[ $option == --* ]]; then pattern="-l ${option#--}( |$)"; else pattern="-s ${option#-}( |$)"; fi ;;
      *) pattern="(^|[^a-z-])$option([^a-z-]|$)" ;;
    esac
    grep -qE -- "$pattern" "$folder/$file" || fail "$file does not offer $option"
  done
done

# Every long option offered is one the program takes.
for option in $(grep -ohE -- '--[a-z][a-z-]+' "$folder/zovra-cli.bash" | sort -u); do
  if "$cli" "$option" 2>&1 | grep -q 'unknown option'; then fail "zovra-cli.bash offers $option, which zovra-cli refuses"; fi
done

complete_bash() { # words...; the last one is being completed
  # shellcheck disable=SC1091
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _zovra_cli; printf "%s\n" "${COMPREPLY[@]}"' \
    - "$folder/zovra-cli.bash" "$@"
}
[ "$(complete_bash zovra-cli --key-format '' | xargs)" = "standard wheel both" ] || fail "bash: --key-format values"
[ "$(complete_bash zovra-cli --files-fr | xargs)" = "--files-from" ] || fail "bash: --files-fr"
# A name with a space is one candidate, not two.
names=$(mktemp -d)
touch "$names/My Set.flac"
[ "$(complete_bash zovra-cli "$names/My" | wc -l)" -eq 1 ] || fail "bash: a name with a space splits"
rm -rf "$names"

zsh -n "$folder/_zovra-cli" || fail "zsh cannot parse _zovra-cli"
fish --no-execute "$folder/zovra-cli.fish" || fail "fish cannot parse zovra-cli.fish"
values=$(fish -c "source '$folder/zovra-cli.fish'; complete -C'zovra-cli --key-format '" | cut -f1 | sort | xargs)
[ "$values" = "both standard wheel" ] || fail "fish: --key-format values are \"$values\""

finish
