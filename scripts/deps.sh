#!/bin/sh
# Installs the Debian packages that a make target needs, and only those that
# are missing, so a second run is quick and works offline. Every make target
# runs it, so a package removed later comes back. Before calling sudo it says
# what it installs and why; without root, or where sudo refuses (it wants a
# password and there is no terminal to type it, or the user may not use it),
# it prints the commands to run as root.
# Usage: scripts/deps.sh GROUP...   (groups: build run test fuzz bench debian package long)
set -eu

packages_for() {
  case "$1" in
    build) echo "cmake make g++ pkg-config qt6-base-dev libgl-dev libx11-dev libfontconfig-dev fonts-wine" ;;
    run)   echo "fonts-wine qt6-wayland" ;;
    test)  echo "libgtest-dev libgmock-dev xvfb xdotool xclip x11-utils locales xauth dbus-x11 weston qt6-wayland" ;;
    fuzz)  echo "clang libclang-rt-14-dev" ;;
    bench) echo "libbenchmark-dev xvfb xdotool x11-utils time libxtst-dev libxdamage-dev openbox dbus-daemon at-spi2-core" ;;
    debian) echo "dpkg-dev debhelper" ;;
    package) echo "dpkg-dev debhelper git file desktop-file-utils appstream appstream-compose lintian locales-all" ;;
    long)  echo "xvfb xdotool xclip openbox kwin-x11 breeze valgrind python3 python3-gi python3-pyatspi gir1.2-atspi-2.0 at-spi2-core dbus dbus-daemon orca speech-dispatcher
                 googletest qemu-user g++-i686-linux-gnu g++-aarch64-linux-gnu g++-arm-linux-gnueabihf
                 g++-powerpc64le-linux-gnu g++-s390x-linux-gnu g++-riscv64-linux-gnu" ;;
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
    debian) echo "to build the Debian package" ;;
    package) echo "to build and check the Debian package" ;;
    long) echo "for the long tests (window managers, valgrind, screen reader and its speech, cross compilers and qemu)" ;;
  esac
}

# The end-to-end tests run the program under these regional settings.
locales_for() {
  case "$1" in
    test|long) echo "ru_RU.UTF-8 en_US.UTF-8 de_DE.UTF-8 hu_HU.UTF-8 ko_KR.UTF-8 bg_BG.UTF-8" ;;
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

# Says why it cannot install, prints the commands for root and stops.
print_root_commands() {
  echo "deps.sh: $1; as root, run:" >&2
  [ -z "$missing" ] || echo "  $apt update && $apt install --no-install-recommends$missing" >&2
  [ -z "$missing_locales" ] || echo "  $enable_locales" >&2
  exit 1
}

if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif ! command -v sudo >/dev/null 2>&1; then
  print_root_commands "need root or sudo"
elif sudo -n true 2>/dev/null; then
  SUDO="sudo"
elif [ -t 0 ] && sudo -v; then
  # It asked for the password on the terminal.
  SUDO="sudo"
else
  print_root_commands "sudo refuses (it needs a password and there is no terminal, or you may not use it)"
fi
[ -z "$SUDO" ] || echo "deps.sh: installing them with sudo"

if [ -n "$missing" ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO $apt update -q
  # shellcheck disable=SC2086
  $SUDO env DEBIAN_FRONTEND=noninteractive $apt install -y -q --no-install-recommends $missing
fi
if [ -n "$missing_locales" ]; then
  $SUDO sh -c "$enable_locales"
fi
