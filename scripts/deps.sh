#!/bin/sh
# Installs the Debian packages that a make target needs, and only those that
# are missing, so a second run is quick and works offline.
# Usage: scripts/deps.sh GROUP...   (groups: build run test fuzz bench)
set -eu

packages_for() {
  case "$1" in
    build) echo "cmake make g++ pkg-config qt6-base-dev libgl-dev libx11-dev fonts-wine" ;;
    run)   echo "fonts-wine adwaita-icon-theme" ;;
    test)  echo "libgtest-dev libgmock-dev xvfb xdotool x11-utils locales xauth" ;;
    fuzz)  echo "clang libclang-rt-14-dev" ;;
    bench) echo "libbenchmark-dev xvfb xdotool x11-utils time" ;;
    *) echo "deps.sh: unknown group '$1'" >&2; exit 2 ;;
  esac
}

wanted=""
for group in "$@"; do
  wanted="$wanted $(packages_for "$group")"
done

missing=""
for pkg in $wanted; do
  case " $missing " in *" $pkg "*) continue ;; esac
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing="$missing $pkg"
done

[ -z "$missing" ] && exit 0

echo "Installing missing packages:$missing"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
else
  echo "deps.sh: need root or sudo to install:$missing" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO apt-get install -y -q --no-install-recommends $missing
