#!/bin/bash
# Builds the Debian package from BUILD_DIR into a scratch folder, checks its
# control fields and contents, unpacks it into a scratch root, validates the
# desktop entry and the metainfo there, and runs the unpacked program under a
# private X server until its "Выход" button ends it with exit code 0.
# With BIO_PACKAGE_REAL_INSTALL=1 (as root, on a throw-away machine) it also
# installs the package with apt-get, runs the installed program and removes
# the package again.
# Usage: deb_test.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: deb_test.sh BUILD_DIR}
app_id=org.example.biorhythms
caption="Расчитайте свои биоритмы"
# Centre of "Выход" in the window's client area (344, 216, 75 x 25 at 96 dpi).
exit_button_x=381
exit_button_y=228

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

need() {
  command -v "$1" >/dev/null || fail "$1 not found: install the Debian package $2"
}
need cpack cmake
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need readelf binutils
need desktop-file-validate desktop-file-utils
need appstreamcli appstream
need Xvfb xvfb
need xdotool xdotool
need xprop x11-utils

scratch=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  for pid in $app_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$scratch"
}
trap cleanup EXIT

# Whether LIST (a Depends field: "name (version), name, ...") names PACKAGE.
depends_on() {
  local list=$1 package=$2
  [[ ", $list," == *", $package "* || ", $list," == *", $package,"* ]]
}

# Starts a private X server at 96 dpi and sets $display.
start_x_server() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
    3>"$scratch/display" 2>"$scratch/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    if [[ $(wc -l <"$scratch/display") -ge 1 ]]; then
      display=:$(head -n 1 "$scratch/display")
      return
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$scratch/xvfb.log" >&2
  fail "Xvfb did not report a display within 10 s"
}

# Runs PROGRAM on the private display, waits for its window to map, checks the
# window's class against the desktop entry DESKTOP, presses "Выход" and
# expects the process to end with exit code 0.
run_program() {
  local program=$1 desktop=$2 window="" class status=0
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY="$display" "$program" >"$scratch/program.log" 2>&1 &
  app_pid=$!
  for _ in $(seq 200); do
    window=$(DISPLAY=$display xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null | head -n 1) || true
    [[ -n $window ]] && break
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -z $window ]]; then
    cat "$scratch/program.log" >&2
    fail "$program: no visible window \"$caption\" within 20 s"
  fi

  class=$(DISPLAY=$display xprop -id "$window" WM_CLASS)
  [[ $class == 'WM_CLASS(STRING) = "biorhythms", "biorhythms"' ]] || fail "$program: window class is $class"
  local startup_class
  startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
  [[ $class == *", \"$startup_class\"" ]] || fail "StartupWMClass=$startup_class does not match $class"

  DISPLAY=$display xdotool mousemove --window "$window" "$exit_button_x" "$exit_button_y" click 1
  for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "$program: still running 10 s after \"Выход\""
  wait "$app_pid" || status=$?
  app_pid=""
  [[ $status -eq 0 ]] || { cat "$scratch/program.log" >&2; fail "$program: exit code $status"; }
}

# The package, built into the scratch folder.
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack failed"
fi
debs=("$scratch"/out/biorhythms_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "cpack made no single biorhythms_*.deb: ${debs[*]}"
deb=${debs[0]}

# Control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == biorhythms ]] || fail "Package: $(field Package)"
[[ $(field Section) == utils ]] || fail "Section: $(field Section)"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] || fail "Architecture: $(field Architecture)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[[ -n $(field Description) ]] || fail "no Description"
depends=$(field Depends)
# Qt and the C and C++ run-times come from the binary; the font is named by hand.
for package in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6 fonts-wine; do
  depends_on "$depends" "$package" || fail "Depends lacks $package: $depends"
done

# Contents: everything under /usr, the three files present.
dpkg-deb --contents "$deb" | awk '{ print $6 }' >"$scratch/contents"
outside=$(grep -v '^\./usr/' "$scratch/contents" || true)
[[ -z $outside ]] || fail "the package installs outside /usr: $outside"
for file in usr/bin/biorhythms usr/share/applications/$app_id.desktop usr/share/metainfo/$app_id.metainfo.xml; do
  grep -qx "\./$file" "$scratch/contents" || fail "the package lacks /$file"
done

# The unpacked files: valid, consistent with each other, and free of the build tree.
root=$scratch/root
dpkg-deb --extract "$deb" "$root"
desktop=$root/usr/share/applications/$app_id.desktop
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
[[ -z $report ]] || fail "desktop-file-validate: $report"
report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $report"

exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[[ -x $root/usr/bin/$exec_name ]] || fail "Exec=$exec_name is not in /usr/bin of the package"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $app_id.desktop"
search_path=$(readelf --dynamic "$root/usr/bin/biorhythms" | grep -E 'R(UN)?PATH' || true)
[[ -z $search_path ]] || fail "the packaged binary keeps a library search path: $search_path"

start_x_server
run_program "$root/usr/bin/biorhythms" "$desktop"

if [[ ${BIO_PACKAGE_REAL_INSTALL:-0} == 1 ]]; then
  [[ $(id -u) -eq 0 ]] || fail "BIO_PACKAGE_REAL_INSTALL=1 needs root"
  if [[ $(dpkg-query -W -f='${Status}' biorhythms 2>/dev/null || true) == *" installed" ]]; then
    fail "biorhythms is installed already; not touching it"
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" >"$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log" >&2; fail "apt-get install $deb failed"; }
  [[ $(command -v biorhythms) == /usr/bin/biorhythms ]] || fail "biorhythms is not on PATH as /usr/bin/biorhythms"
  run_program biorhythms /usr/share/applications/$app_id.desktop
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -q biorhythms >"$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log" >&2; fail "apt-get remove biorhythms failed"; }
  for file in /usr/bin/biorhythms /usr/share/applications/$app_id.desktop /usr/share/metainfo/$app_id.metainfo.xml; do
    [[ ! -e $file ]] || fail "$file is still there after apt-get remove"
  done
fi
