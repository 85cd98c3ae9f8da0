#!/usr/bin/env bash
# Writes the seeds of the fuzz targets that read no audio, one folder per
# target. Each input's first byte picks the reader (see the target's source),
# the rest is what that reader is handed: a few small, well-formed examples of
# each and one that is refused.
set -euo pipefail
out=${1:-$(dirname "$0")/seeds}

seed() { # target name bytes (printf format)
  mkdir -p "$out/$1"
  # shellcheck disable=SC2059
  printf "$3" >"$out/$1/$2"
}

# The --files-from list: lines, NUL-separated, and lines holding a NUL.
seed pathlist lines '\000a.mp3\n/music/b c.flac\n\n sub/x\r.wav\n'
seed pathlist null '\001a.mp3\000/music/new\nline.wav\000\000caf\351.wav\000'
seed pathlist lines-with-nul '\000a.mp3\000b.mp3\n'

# zovra-cli's options (names after "--" follow a 0x01 byte), and the window's
# launch arguments.
seed arguments cli-run '\000--json\000-j4\000--bpm-range=85-175\000--write-tags\000--key-format\000both\000a.mp3\001-q\000b c.wav'
seed arguments cli-list '\000--files-from\000list.txt\000-0\000--no-header\000-qL'
seed arguments cli-refused '\000-qj\000--dry-run\000--bpm-range\000175-85'
seed arguments launch '\001file:///music/With%%20Space.wav\000a.mp3\000https://example.invalid/x.mp3\000../caf\351.wav\000file://server/share/x.wav\000FILE:/m/%%E9.mp3'

# The dialogs' places: GTK's bookmarks as bytes and as names, KDE's places as
# bytes and as names, mount points, found places to merge, a home's files.
seed places gtk '\000file:///home/ana/Music/Sets%%20%%232 Sets\nfile:///home/ana/Projects\n\nsftp://studio.local/srv/audio Studio\nfile:///home/ana/a/../b/\nfile:relative\n'
seed places gtk-names '\001home/ana/Music/Sets #2\000Projects\000a/../b\000with space/and%%percent'
seed places kde '\002<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE xbel>\n<xbel><bookmark href="file:///home/ana"><title>Home</title></bookmark><bookmark href="trash:/"/><bookmark href="file:///home/ana/Old"><info><metadata owner="http://www.kde.org"><IsHidden>true</IsHidden></metadata></info></bookmark><separator/><folder><bookmark href="file:///mnt/archive%%20A"/></folder></xbel>\n'
seed places kde-names '\003home/ana\000Crates A-Z\000Old\000mnt/archive'
seed places mounts '\004/\n/boot/efi\n/media/ana/USB STICK\n/run/media/ana/SD\n/mnt/nas\n/mnt\n/media/\n/mnt/../etc\n'
seed places merged '\005/home/ana\001/home/ana/Music\n/home/ana\n/home/ana/Desktop\001/home/ana/Sets\n/home/ana/Music/\001/media/ana/USB\n'
# shellcheck disable=SC2016 # $HOME is for Qt to expand, as xdg-user-dirs writes it
seed places home '\006XDG_MUSIC_DIR="$HOME/Music"\nXDG_DESKTOP_DIR="$HOME"\nXDG_DOWNLOAD_DIR="$HOME/../../tmp"\n# comment\n\001file:///tmp Tmp\nfile:///nowhere\n\001<xbel><bookmark href="file:///"/></xbel>'

# The hand-over: a request as sent, paths and a token to encode, startup ids.
seed handover request '\000ZOV5\000\000\000\037host-1-2_TIME99\000/a.wav\000/b\351.wav\000'
seed handover request-bad-token '\000ZOV5\000\000\000\015two words\000/a\000'
seed handover encoded '\001host-1-2_TIME99\000/a.wav\000caf\351.wav\000'
seed handover startup-id '\002zovra-1-studio-3_TIME4242'
