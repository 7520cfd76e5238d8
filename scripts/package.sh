#!/bin/sh
# Builds the Debian package as a distribution does, with dpkg-buildpackage
# from debian/, in a copy of the source tree under BUILD/package (so nothing
# is written beside the tree), and puts the .deb files into BUILD. The tests
# are left to `make test` (nocheck); BIO_PACKAGE_CHECK=1 runs them in the build.
# Usage: scripts/package.sh BUILD [JOBS]
set -eu

build=${1:?usage: package.sh BUILD [JOBS]}
jobs=${2:-$(nproc)}
source=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$build"
build=$(cd "$build" && pwd)
work=$build/package

rm -rf "$work"
mkdir -p "$work/src"
# The files of the tree as they are now, tracked or new, without the build folders.
inside=${build#"$source"/}
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$source" ls-files -z --cached --others --exclude-standard | grep -zv "^$inside/" |
    tar -C "$source" --null --ignore-failed-read --no-recursion -T - -cf - 2>/dev/null | tar -C "$work/src" -xf -
else
  tar -C "$source" --exclude=./.git --exclude='./build*' --exclude="./$inside" -cf - . | tar -C "$work/src" -xf -
fi

if [ "${BIO_PACKAGE_CHECK:-0}" = 1 ]; then
  profiles=""
else
  export DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}"
  profiles="-Pnocheck"
fi
if ! (cd "$work/src" && dpkg-buildpackage -us -uc -b -j"$jobs" $profiles) >"$work/build.log" 2>&1; then
  tail -n 60 "$work/build.log" >&2
  echo "package.sh: dpkg-buildpackage failed; the whole log is $work/build.log" >&2
  exit 1
fi
rm -f "$build"/biorhythms_*.deb "$build"/biorhythms-dbgsym_*.deb
cp "$work"/*.deb "$build"/
ls "$build"/*.deb
