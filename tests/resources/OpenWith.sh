#!/usr/bin/env bash
# A file manager offers Zovra for a file of every extension it opens, and not
# for folders (where the desktop has no default for folders, claiming them
# would make Zovra open every folder), on a stock system: the desktop entry
# and the file types Zovra adds
# are installed into a private data folder in front of the system's, then
# GIO, which file managers ask, names each file's type, from its name alone
# and from its content, and the applications for that type.
#   OpenWith.sh RESOURCES_FOLDER ZOVRA
set -euo pipefail
resources=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# GIO lists only entries whose program is on the PATH.
mkdir "$work/bin"
ln -s "$(realpath "$2")" "$work/bin/zovra"
export PATH=$work/bin:$PATH

export XDG_DATA_HOME=$work/share
export XDG_DATA_DIRS=/usr/share
export GIO_USE_VFS=local
mkdir -p "$XDG_DATA_HOME/mime/packages" "$XDG_DATA_HOME/applications"
cp "$resources/mime/zovra.xml" "$XDG_DATA_HOME/mime/packages/"
update-mime-database "$XDG_DATA_HOME/mime"
cp "$resources/io.github.zovra.zovra.desktop" "$XDG_DATA_HOME/applications/"
# As the system does on installation; GIO finds types through its cache.
update-desktop-database "$XDG_DATA_HOME/applications"

. "$(dirname "$0")/Checks.sh"

# Every type the entry names is defined, as a type or as an alias of one.
for type in $(sed -n 's/^MimeType=//p' "$resources/io.github.zovra.zovra.desktop" | tr ';' ' '); do
  grep -qxF "$type" /usr/share/mime/types "$XDG_DATA_HOME/mime/types" ||
    grep -q "^$type " /usr/share/mime/aliases ||
    fail "the desktop entry names $type, which is not defined"
done

offers_zovra() { # content-type attribute, file
  local type apps
  type=$(gio info -a "$1" "$2" | sed -n "s/^ *$1: //p")
  apps=$(gio mime "$type")
  grep -q '^	io\.github\.zovra\.zovra\.desktop$' <<<"$apps" || fail "$(basename "$2"): $1 $type does not offer Zovra"
}

# The file name, then the ffmpeg options that make that kind of file.
files=(
  "s.wav|" "s.wave|-f wav" "s.mp3|" "s.m4a|-c:a aac" "s.aac|" "s.aif|-f aiff"
  "s.aiff|" "s.aifc|-c:a pcm_f32be -f aiff" "s.flac|" "s.caf|" "s.mp4|-c:a aac"
  "s.alac|-c:a alac -f ipod" "s.m4b|-c:a aac -f ipod"
  "s.ogg|-c:a libvorbis" "s.oga|-c:a libvorbis -f ogg" "s.opus|" "opus.ogg|-c:a libopus"
)
for entry in "${files[@]}"; do
  file=$work/${entry%%|*}
  # shellcheck disable=SC2086 # the options are words
  ffmpeg -nostdin -v error -f lavfi -i sine=duration=0.2 ${entry#*|} -y "$file"
  offers_zovra standard::fast-content-type "$file"
  offers_zovra standard::content-type "$file"
done

# A CAF file is known by its content too.
cp "$work/s.caf" "$work/no-extension"
offers_zovra standard::content-type "$work/no-extension"

if gio mime inode/directory | grep -q 'io\.github\.zovra\.zovra\.desktop'; then
  fail "folders are offered to Zovra"
fi

finish
