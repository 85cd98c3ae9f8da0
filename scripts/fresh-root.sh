#!/usr/bin/env bash
# Runs the README's test command as a new user would, on a fresh Debian:
#   scripts/fresh-root.sh bookworm|trixie [BRANCH]
# makes a minimal root with debootstrap (minbase, plus git and sudo only),
# clones this repository's BRANCH (default main; its last commit, not the
# working tree) into a user's home there, and runs `./dev.sh test` as that user
# (who may use sudo, as the README expects). Then it checks the two packages
# that run made (zovra-cli and zovra) with the release's lintian and
# appstreamcli, installs them on a second fresh root that has nothing else
# (scripts/fresh-install.sh), and starts `./dev.sh run` on a virtual display
# for a screenshot. It prints the time and the result of each step; the log,
# the screenshot, the packages and lintian's,
# the install's and appstreamcli's output stay in $ZOVRA_ROOTS/RELEASE-results/.
# The roots are unmounted and deleted on exit, whatever happened.
# Needs root and debootstrap; apt's sources for the new root are the host's,
# with the release's suites.
#   ZOVRA_ROOTS   where the root and the results go (default /var/tmp/zovra-roots)
set -euo pipefail
release=${1:-}
branch=${2:-main}
case "$release" in
  bookworm | trixie) ;;
  *)
    echo "usage: $0 bookworm|trixie [BRANCH]" >&2
    exit 2
    ;;
esac
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, mounts)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "$0: needs debootstrap" >&2; exit 2; }

repo=$(cd "$(dirname "$0")/.." && pwd)
git -C "$repo" rev-parse --verify --quiet "refs/heads/$branch" >/dev/null \
  || { echo "$0: no branch $branch" >&2; exit 2; }
roots=${ZOVRA_ROOTS:-/var/tmp/zovra-roots}
root=$roots/$release
results=$roots/$release-results
[ ! -e "$root" ] || { echo "$0: $root exists (another run?); remove it first" >&2; exit 2; }
mkdir -p "$root"
rm -rf "$results"
mkdir -p "$results"
exec > >(tee "$results/log.txt") 2>&1

. "$(dirname "$0")/minimal-root.sh"
trap 'minimal_root_remove "$root"' EXIT
# Stopped by a signal, it still cleans up (through the EXIT trap).
trap 'exit 130' INT TERM HUP

elapsed() { # START
  local s=$(($(date +%s) - $1))
  printf '%dm%02ds' $((s / 60)) $((s % 60))
}

start=$(date +%s)
echo "== debootstrap $release (minbase + git, sudo)"
minimal_root_make "$release" "$root" git,sudo "$results/debootstrap.log"
echo "root made in $(elapsed "$start")"

useradd --root "$root" --create-home --shell /bin/bash dev
echo 'dev ALL=(ALL) NOPASSWD: ALL' >"$root/etc/sudoers.d/dev"
chmod 440 "$root/etc/sudoers.d/dev"
git clone --quiet --no-local --branch "$branch" "$repo" "$root/home/dev/zovra"
echo "cloned $branch at $(git -C "$root/home/dev/zovra" log -1 --format='%h %s')"
chroot "$root" chown -R dev:dev /home/dev

as_dev() { # COMMAND
  chroot --userspec=dev:dev "$root" /usr/bin/env -i HOME=/home/dev USER=dev LOGNAME=dev \
    SHELL=/bin/bash PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
    bash -c "cd ~/zovra && $1"
}

status=0
test_start=$(date +%s)
echo "== ./dev.sh test"
# In the background, so that a signal is acted on at once, not at its end.
as_dev './dev.sh test' &
wait $! || status=$?
echo "./dev.sh test: exit $status after $(elapsed "$test_start")"

cli_deb=$(find "$root/home/dev/zovra/build" -maxdepth 1 -name 'zovra-cli_*.deb' | head -n 1)
window_deb=$(find "$root/home/dev/zovra/build" -maxdepth 1 -name 'zovra_*.deb' | head -n 1)
if [ -n "$cli_deb" ] && [ -n "$window_deb" ]; then
  cp "$cli_deb" "$window_deb" "$results/"
  debs="build/$(basename "$cli_deb") build/$(basename "$window_deb")"
  echo "== the packages"
  as_dev "lintian --fail-on error,warning --display-info $debs" \
    >"$results/lintian.txt" 2>&1 && echo "lintian: clean" || { echo "lintian: FAILED"; status=1; }
  cat "$results/lintian.txt"
  # apt's checks, as the programs' on a machine that has only what the packages declare.
  ZOVRA_ROOTS=$roots "$(dirname "$0")/fresh-install.sh" "$release" "$cli_deb" "$window_deb" >"$results/install.txt" 2>&1 \
    && echo "installs on a fresh $release root" || status=1
  cat "$results/install.txt"
  # appstreamcli below reads the installed file.
  as_dev "sudo apt-get install -y -qq ./${debs// / ./}" >/dev/null 2>&1 \
    || { echo "install in the build root: FAILED"; status=1; }
  # The package's own file, offline: other packages' files and whether
  # web sites answer are no check of the package.
  as_dev 'appstreamcli validate --pedantic --no-net /usr/share/metainfo/io.github.zovra.zovra.metainfo.xml' \
    >"$results/appstream.txt" 2>&1 || status=1
  cat "$results/appstream.txt"
fi

echo "== ./dev.sh run"
# The window on a virtual display, opened with a sound to analyse.
as_dev 'sox -n -r 44100 -c 2 /tmp/chord.wav synth 8 sine 220 sine 261.63 sine 329.63 gain -12 &&
  xvfb-run -a -s "-screen 0 1280x900x24" bash -c "
    ./dev.sh run /tmp/chord.wav >/tmp/run.log 2>&1 & pid=\$!
    for i in \$(seq 1 120); do xdotool search --onlyvisible --name ^ZOVRA\$ >/dev/null && break; sleep 1; done
    sleep 10
    import -window root /tmp/run.png
    kill \$pid"' || true
if [ -f "$root/tmp/run.png" ]; then
  cp "$root/tmp/run.png" "$results/run.png"
  echo "screenshot: $results/run.png"
else
  echo "./dev.sh run: no window"
  cat "$root/tmp/run.log" 2>/dev/null || true
  status=1
fi

echo "== $release: $([ $status -eq 0 ] && echo PASS || echo FAIL) in $(elapsed "$start") (the test command: see above)"
exit $status
