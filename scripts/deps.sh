#!/bin/sh
# Installs the Debian packages that a make target needs, and only those that
# are missing, so a second run is quick and works offline. Every make target
# runs it, so a package removed later comes back. Before calling sudo it says
# what it installs and why; without root, or where sudo refuses (it wants a
# password and there is no terminal to type it, or the user may not use it),
# it prints one line to paste that does it all as root.
# The packages to build, run and test come from debian/control and
# debian/tests/control; the other groups are listed here.
# Usage: scripts/deps.sh GROUP...   (groups: build run test clang fuzz bench debian package long)
set -eu

debian=$(cd "${0%/*}/../debian" && pwd)

# The packages that FIELD of the control file FILE names (continuation lines
# joined, versions and architectures dropped): with "plain" those for every
# build, with "nocheck" those only for the tests (<!nocheck>). What dpkg or
# autopkgtest fill in themselves (${...}, @, @builddeps@) is left out.
control_packages() {
  awk -v field="$2" -v which="$3" '
    /^#/ { next }
    /^[^ \t][^:]*:/ {
      taking = tolower(substr($0, 1, index($0, ":") - 1)) == tolower(field)
      if (taking) value = value "," substr($0, index($0, ":") + 1)
      next
    }
    /^[ \t]/ { if (taking) value = value " " $0; next }
    { taking = 0 }
    END {
      count = split(value, entries, ",")
      for (i = 1; i <= count; i++) {
        entry = entries[i]
        nocheck = entry ~ /<!nocheck>/
        sub(/[(<\[].*/, "", entry)
        gsub(/[ \t]/, "", entry)
        if (entry != "" && entry !~ /^[@$]/ && (which == "nocheck") == nocheck) printf " %s", entry
      }
    }' "$1"
}

# Every package of debian/control and debian/tests/control comes from there,
# so the two cannot drift apart. Beside them: build-essential, which Debian's
# tools take as given; debhelper-compat is debhelper, installed only to build
# the package; and the tests' locales are generated (locales_for) from the
# locales package rather than all installed (locales-all).
packages_for() {
  case "$1" in
    build) echo "build-essential$(control_packages "$debian/control" Build-Depends plain | sed 's/ debhelper-compat\b//')" ;;
    run)   echo "$(control_packages "$debian/control" Depends plain)$(control_packages "$debian/control" Recommends plain)" ;;
    test)  echo "$(control_packages "$debian/control" Build-Depends nocheck | sed 's/ locales-all\b/ locales/')$(control_packages "$debian/tests/control" Depends plain)" ;;
    clang) echo "clang" ;;
    # libFuzzer is in the run-time of one clang version (libclang-rt-N-dev);
    # libclang-rt-dev is that of the release's default clang, as clang is.
    fuzz)  echo "clang libclang-rt-dev" ;;
    bench) echo "libbenchmark-dev xvfb xdotool x11-utils time libxtst-dev libxdamage-dev openbox dbus-daemon at-spi2-core" ;;
    debian) echo "build-essential dpkg-dev debhelper" ;;
    # appstreamcli compose reads the SVG icon through gdk-pixbuf, whose SVG
    # loader is librsvg2-common.
    package) echo "dpkg-dev debhelper git file desktop-file-utils appstream appstream-compose librsvg2-common lintian locales-all autopkgtest" ;;
    long)  echo "xvfb xdotool xclip openbox kwin-x11 breeze xfwm4 icewm valgrind python3 python3-gi python3-pyatspi gir1.2-atspi-2.0 at-spi2-core dbus dbus-daemon orca speech-dispatcher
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
    clang) echo "to build with clang" ;;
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

# Says why it cannot install, prints one line to paste (PREFIX: "sudo " or
# nothing) that does it all as root, and stops. Nothing in it is quoted with
# single quotes, so it stays one argument to sh -c.
print_root_commands() {
  commands=""
  [ -z "$missing" ] || commands="$apt update && $apt install --no-install-recommends$missing"
  [ -z "$missing_locales" ] || commands="${commands:+$commands && }$enable_locales"
  echo "deps.sh: $1; as root, run:" >&2
  echo "  ${2}sh -c '$commands'" >&2
  exit 1
}

if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif ! command -v sudo >/dev/null 2>&1; then
  print_root_commands "need root or sudo" ""
elif sudo -n true 2>/dev/null; then
  SUDO="sudo"
elif [ -t 0 ] && sudo -v; then
  # It asked for the password on the terminal.
  SUDO="sudo"
else
  print_root_commands "sudo refuses (it needs a password and there is no terminal, or you may not use it)" "sudo "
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
