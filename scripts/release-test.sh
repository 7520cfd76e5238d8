#!/bin/sh
# Runs the README's first steps on a fresh machine of a Debian release: an
# empty minbase chroot made with mmdebstrap, where root installs make, git and
# sudo as the README says and a new user with sudo clones this repository and
# runs a make target (default: test). The chroot is removed afterwards unless
# KEEP=1. Needs root and Debian's archive.
# Usage: scripts/release-test.sh SUITE [MAKE ARGUMENTS...]   e.g. trixie, sid, bookworm
set -eu

suite=${1:?usage: release-test.sh SUITE [MAKE ARGUMENTS...]}
shift
[ $# -gt 0 ] || set -- test
source=$(cd "$(dirname "$0")/.." && pwd)
mirror=${MIRROR:-http://deb.debian.org/debian}

if [ "$(id -u)" -ne 0 ]; then
  echo "release-test.sh: needs root (mmdebstrap and chroot)" >&2
  exit 1
fi
command -v mmdebstrap >/dev/null 2>&1 ||
  { apt-get -o DPkg::Lock::Timeout=600 update -q && apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends mmdebstrap; }

root=$(mktemp -d "${TMPDIR:-/var/tmp}/release-test-$suite.XXXXXX")
cleanup() {
  # What the run left going inside (servers of tests, or all of an
  # interrupted run) ends first, so that nothing holds the mounts.
  for link in /proc/[0-9]*/root; do
    [ "$(readlink "$link" 2>/dev/null)" = "$root" ] || continue
    pid=${link#/proc/}
    kill -KILL "${pid%/root}" 2>/dev/null || true
  done
  for point in dev/shm dev/pts dev sys proc; do
    if mountpoint -q "$root/$point" 2>/dev/null; then umount -l "$root/$point" || true; fi
  done
  [ "${KEEP:-0}" = 1 ] && { echo "release-test.sh: the chroot stays at $root"; return; }
  # Never into the machine's /dev, should a mount have stayed.
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

start=$(date +%s)
# A frozen copy of the archive may be older than a testing or unstable
# Release file lets it be.
mmdebstrap --variant=minbase --aptopt='Acquire::Check-Valid-Until "false"' "$suite" "$root" "$mirror"

mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --rbind /dev "$root/dev"
# Mounts and unmounts below the chroot's /dev stay there, even where the
# machine's /dev is a shared mount.
mount --make-rslave "$root/dev"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
# The README's first line, then a user of the machine with sudo, as a
# newcomer sets one up; sudo asks that user for no password (no terminal here).
chroot "$root" sh -euc '
  apt-get update -q && apt-get install -y -q make git sudo
  useradd -m -s /bin/sh user
  echo "user ALL=(ALL) NOPASSWD: ALL" > /etc/sudoers.d/user
  chmod 0440 /etc/sudoers.d/user'
git clone -q --no-hardlinks "$source" "$root/source.git"
chroot "$root" chown -R user: /source.git
quoted=""
for argument in "$@"; do
  quoted="$quoted '$(printf '%s' "$argument" | sed "s/'/'\\\\''/g")'"
done
status=0
chroot "$root" su - user -c "git clone -q /source.git biorhythms && cd biorhythms && make$quoted" </dev/null || status=$?
echo "release-test.sh: $suite: make$quoted: exit code $status after $(($(date +%s) - start)) s"
exit $status
