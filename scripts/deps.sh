#!/bin/sh
# Installs the Debian packages that a make target needs, and only those that
# are missing, so a second run is quick and works offline.
# Usage: scripts/deps.sh GROUP...   (groups: build run test fuzz bench package)
set -eu

packages_for() {
  case "$1" in
    build) echo "cmake make g++ pkg-config qt6-base-dev libgl-dev libx11-dev fonts-wine" ;;
    run)   echo "fonts-wine adwaita-icon-theme" ;;
    test)  echo "libgtest-dev libgmock-dev xvfb xdotool x11-utils locales xauth" ;;
    fuzz)  echo "clang libclang-rt-14-dev" ;;
    bench) echo "libbenchmark-dev xvfb xdotool x11-utils time libxtst-dev dbus-daemon at-spi2-core" ;;
    package) echo "dpkg-dev file desktop-file-utils appstream" ;;
    long)  echo "xvfb xdotool openbox valgrind python3 python3-gi python3-pyatspi gir1.2-atspi-2.0 at-spi2-core dbus dbus-daemon" ;;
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

# The end-to-end tests run the program under these regional settings.
missing_locales=""
case " $* " in
  *" test "*)
    for loc in ru_RU en_US de_DE; do
      locale -a 2>/dev/null | grep -qx "$loc.utf8" || missing_locales="$missing_locales $loc"
    done ;;
esac

[ -z "$missing" ] && [ -z "$missing_locales" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
else
  echo "deps.sh: need root or sudo to install:$missing$missing_locales" >&2
  exit 1
fi
if [ -n "$missing" ]; then
  echo "Installing missing packages:$missing"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  # shellcheck disable=SC2086
  $SUDO apt-get install -y -q --no-install-recommends $missing
fi
for loc in $missing_locales; do
  echo "Generating locale $loc.UTF-8"
  $SUDO localedef -i "$loc" -f UTF-8 "$loc.UTF-8"
done
