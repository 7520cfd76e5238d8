#!/bin/sh
# Installs the Debian packages that a make target needs, and only those that
# are missing, so a second run is quick and works offline. Every make target
# runs it, so a package removed later comes back. Before calling sudo it says
# what it installs and why; without root or sudo it prints the commands to run.
# Usage: scripts/deps.sh GROUP...   (groups: build run test fuzz bench package long)
set -eu

packages_for() {
  case "$1" in
    build) echo "cmake make g++ pkg-config qt6-base-dev libgl-dev libx11-dev libfontconfig-dev fonts-wine" ;;
    run)   echo "fonts-wine qt6-wayland" ;;
    test)  echo "libgtest-dev libgmock-dev xvfb xdotool xclip x11-utils locales xauth dbus-x11 weston qt6-wayland" ;;
    fuzz)  echo "clang libclang-rt-14-dev" ;;
    bench) echo "libbenchmark-dev xvfb xdotool x11-utils time libxtst-dev dbus-daemon at-spi2-core" ;;
    package) echo "dpkg-dev file desktop-file-utils appstream appstream-compose lintian" ;;
    long)  echo "xvfb xdotool xclip openbox valgrind python3 python3-gi python3-pyatspi gir1.2-atspi-2.0 at-spi2-core dbus dbus-daemon" ;;
    *) echo "deps.sh: unknown group '$1'" >&2; exit 2 ;;
  esac
}

purpose_of() {
  case "$1" in
    build) echo "to build the program" ;;
    run) echo "to run it (its window font; Qt's Wayland support)" ;;
    test) echo "for the tests (GoogleTest, a private X server, input and clipboard, weston)" ;;
    fuzz) echo "for the fuzz target (clang's libFuzzer)" ;;
    bench) echo "for the benchmarks" ;;
    package) echo "to build and check the Debian package" ;;
    long) echo "for the long tests (window manager, valgrind, screen reader)" ;;
  esac
}

# The end-to-end tests run the program under these regional settings.
locales_for() {
  case "$1" in
    test|long) echo "ru_RU.UTF-8 en_US.UTF-8 de_DE.UTF-8" ;;
  esac
}

installed() {
  [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)" = "install ok installed" ]
}

# Whether locale (e.g. ru_RU.UTF-8) is enabled in /etc/locale.gen, which
# keeps it across upgrades of the locales package, and has been generated.
generated() {
  grep -qx "$1 UTF-8" /etc/locale.gen 2>/dev/null &&
    locale -a 2>/dev/null | grep -qx "$(echo "$1" | sed 's/UTF-8$/utf8/')"
}

missing=""
missing_locales=""
reasons=""
for group in "$@"; do
  group_missing=""
  for pkg in $(packages_for "$group"); do
    case " $missing " in *" $pkg "*) continue ;; esac
    installed "$pkg" || group_missing="$group_missing $pkg"
  done
  for loc in $(locales_for "$group"); do
    case " $missing_locales " in *" $loc "*) continue ;; esac
    generated "$loc" || missing_locales="$missing_locales $loc"
  done
  if [ -n "$group_missing" ]; then
    missing="$missing$group_missing"
    reasons="$reasons
  $(purpose_of "$group"):$group_missing"
  fi
done

[ -z "$missing" ] && [ -z "$missing_locales" ] && exit 0

apt="apt-get -o DPkg::Lock::Timeout=600"
# Enables each locale in /etc/locale.gen and generates those not there yet
# (--keep-existing leaves the others in place for programs running meanwhile).
enable_locales="for l in$missing_locales; do sed -i \"s/^# *\$l UTF-8\$/\$l UTF-8/\" /etc/locale.gen; grep -qx \"\$l UTF-8\" /etc/locale.gen || echo \"\$l UTF-8\" >>/etc/locale.gen; done; locale-gen --keep-existing"

if [ -n "$missing" ]; then
  echo "deps.sh: missing Debian packages$reasons"
fi
if [ -n "$missing_locales" ]; then
  echo "deps.sh: missing locales, for the end-to-end tests:$missing_locales"
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
  echo "deps.sh: installing them with sudo"
else
  echo "deps.sh: need root or sudo; as root, run:" >&2
  [ -z "$missing" ] || echo "  $apt update && $apt install --no-install-recommends$missing" >&2
  [ -z "$missing_locales" ] || echo "  $enable_locales" >&2
  exit 1
fi

if [ -n "$missing" ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO $apt update -q
  # shellcheck disable=SC2086
  $SUDO env DEBIAN_FRONTEND=noninteractive $apt install -y -q --no-install-recommends $missing
fi
if [ -n "$missing_locales" ]; then
  $SUDO sh -c "$enable_locales"
fi
