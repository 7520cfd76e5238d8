#!/bin/bash
# Builds the Debian package twice from fresh clones of SOURCE_DIR's committed
# state: as `make package` does, and with `dpkg-buildpackage -b` as a
# distribution does (its unit and window tests run by dh_auto_test as a
# normal user without network); the two must be the same bytes. Then checks the
# package's control fields and contents, has lintian judge it and the source
# package, unpacks it into a scratch root, validates the desktop entry and
# the metainfo there, composes
# the AppStream catalogue from it, and runs the unpacked program under a
# private X server until its "Выход" button ends it with exit code 0.
# With BIO_PACKAGE_REAL_INSTALL=1 (as root, on a throw-away machine) it also
# installs the package with apt-get, runs the installed program and removes
# the package again.
# Usage: deb_test.sh SOURCE_DIR
set -euo pipefail

source=${1:?usage: deb_test.sh SOURCE_DIR}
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
need git git
need dpkg-buildpackage dpkg-dev
need dh debhelper
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need readelf binutils
need desktop-file-validate desktop-file-utils
need appstreamcli appstream
need lintian lintian
[[ -x /usr/libexec/appstreamcli-compose ]] || fail "appstreamcli compose not found: install the Debian package appstream-compose"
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

# Whether LIST (a Depends field: "name (version), name, ...") names PACKAGE,
# or one of the names "NAME|NAME" that it goes by.
depends_on() {
  local list=$1 package IFS='|'
  for package in $2; do
    [[ ", $list," == *", $package "* || ", $list," == *", $package,"* ]] && return 0
  done
  return 1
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

  # The window's own icon, in the sizes a desktop shows it.
  local icons=""
  for _ in $(seq 50); do
    icons=$(DISPLAY=$display xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ') || true
    [[ -n $icons ]] && break
    sleep 0.1
  done
  [[ $icons == "Icon (16 x 16) Icon (24 x 24) Icon (32 x 32) Icon (48 x 48) " ]] ||
    fail "$program: the window's icons are ${icons:-missing}"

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

# The package as `make package` builds it.
git clone -q "$source" "$scratch/make" || fail "git clone $source failed"
"$scratch/make/scripts/package.sh" "$scratch/make/build" >/dev/null || fail "make package's build failed"
deb=$scratch/make/build/biorhythms_$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "make package made no $deb"

# And as a distribution builds it: as root, the build runs as nobody in a
# network namespace of its own.
chmod 755 "$scratch"
mkdir -m 755 "$scratch/dpkg"
git clone -q "$source" "$scratch/dpkg/src" || fail "git clone $source failed"
packager=()
if [[ $(id -u) -eq 0 ]]; then
  chown -R nobody:nogroup "$scratch/dpkg"
  packager=(unshare --net setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
if ! (cd "$scratch/dpkg/src" &&
    "${packager[@]}" env DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b) >"$scratch/dpkg.log" 2>&1; then
  tail -n 80 "$scratch/dpkg.log" >&2
  fail "dpkg-buildpackage -b failed"
fi
grep -q "^100% tests passed" "$scratch/dpkg.log" || fail "dh_auto_test ran no tests"
for package in "$deb" "${deb/biorhythms_/biorhythms-dbgsym_}"; do
  cmp "$package" "$scratch/dpkg/${package##*/}" || fail "make package and dpkg-buildpackage differ: ${package##*/}"
done

# Control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == biorhythms ]] || fail "Package: $(field Package)"
[[ $(field Section) == utils ]] || fail "Section: $(field Section)"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] || fail "Architecture: $(field Architecture)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[[ -n $(field Description) ]] || fail "no Description"
depends=$(field Depends)
# Qt and the C and C++ run-times come from the binary; the font is named by
# hand. Debian 13 renamed Qt's core library for its 64-bit time_t.
for package in libqt6widgets6 libqt6gui6 'libqt6core6|libqt6core6t64' libstdc++6 libc6 fonts-wine; do
  depends_on "$depends" "$package" || fail "Depends lacks $package: $depends"
done
# Wayland desktops without X need Qt's Wayland plugin.
depends_on "$(field Recommends)" qt6-wayland || fail "Recommends lacks qt6-wayland: $(field Recommends)"

# Contents: everything under /usr, the program with its entry, metainfo,
# icon, manual page, copyright and changelog.
dpkg-deb --contents "$deb" | awk '{ print $6 }' >"$scratch/contents"
outside=$(grep -vxE '\./(usr/.*)?' "$scratch/contents" || true)
[[ -z $outside ]] || fail "the package installs outside /usr: $outside"
expected=(usr/bin/biorhythms usr/share/applications/$app_id.desktop usr/share/metainfo/$app_id.metainfo.xml
  usr/share/man/man1/biorhythms.1.gz usr/share/doc/biorhythms/copyright usr/share/doc/biorhythms/changelog.gz
  usr/share/icons/hicolor/scalable/apps/$app_id.svg)
for size in 16 24 32 48 64 128 256; do
  expected+=(usr/share/icons/hicolor/${size}x$size/apps/$app_id.png)
done
for file in "${expected[@]}"; do
  grep -qx "\./$file" "$scratch/contents" || fail "the package lacks /$file"
done

# The unpacked files: valid, consistent with each other, and free of the build tree.
root=$scratch/root
dpkg-deb --extract "$deb" "$root"
desktop=$root/usr/share/applications/$app_id.desktop
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
[[ -z $report ]] || fail "desktop-file-validate: $report"
# The metainfo, as pedantic as it goes: nothing but the missing homepage (the
# program has no public one yet; a warning from AppStream 1.0 on) and, from an
# AppStream older than 1.0 (Debian 12's), the note that it does not know the
# <developer> element that 1.0 wants. Either makes appstreamcli exit non-zero.
allowed_appstream="url-homepage-missing|unknown-tag developer"
report=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || true
issues=$(grep -E '^[EWIP]: ' <<<"$report" | grep -vE "^[EWIP]: $app_id:[0-9~]*: ($allowed_appstream)\$" || true)
[[ $report == *"Validation "* && -z $issues ]] || fail "appstreamcli validate: $report"

# lintian, as pedantic as it goes: no error, no warning, and of the notes
# only these. The program is built with -D_FORTIFY_SOURCE=2, but none of
# its calls has a buffer whose size the compiler could check, so no checked
# variant appears for lintian to find. Debian 12's lintian knows policy up to
# 4.6.2 and is told so in debian/source/lintian-overrides, an override that
# later ones, knowing ours, find unused.
allowed_notes="biorhythms: hardening-no-fortify-functions|biorhythms source: unused-override newer-standards-version"
# lintian from Debian 13 on validates the metainfo too and warns of any
# warning there: the missing homepage, the only one that the check above lets pass.
allowed_warnings="biorhythms: appstream-metadata-validation-failed"
# The source package too, as an upload carries it.
git clone -q "$source" "$scratch/source/biorhythms" || fail "git clone $source failed"
(cd "$scratch/source" && dpkg-source -b biorhythms) >"$scratch/source.log" 2>&1 ||
  { cat "$scratch/source.log" >&2; fail "dpkg-source -b failed"; }
dsc=$scratch/source/biorhythms_$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version).dsc
[[ -f $dsc ]] || fail "dpkg-source made no $dsc"
lintian --pedantic --display-info --display-experimental --tag-display-limit 0 "$dsc" "$deb" "${deb/biorhythms_/biorhythms-dbgsym_}" \
  >"$scratch/lintian.log" 2>&1 ||
  { cat "$scratch/lintian.log" >&2; fail "lintian failed"; }
tags=$(grep -E '^[EWIPX]: ' "$scratch/lintian.log" | grep -vE "^(I: ($allowed_notes)|W: ($allowed_warnings)) " || true)
[[ -z $tags ]] || fail "lintian: $tags"

# A software centre's catalogue takes the program, with its icon at 64 px.
if ! appstreamcli compose --no-color --origin=biorhythms --result-root="$scratch/catalogue" \
    --hints-dir="$scratch/hints" "$root" >"$scratch/compose.log" 2>&1; then
  cat "$scratch/compose.log" >&2
  fail "appstreamcli compose failed"
fi
catalogue=$(zcat "$scratch"/catalogue/usr/share/swcatalog/xml/biorhythms.xml.gz)
[[ $catalogue == *"<id>$app_id</id>"* ]] || fail "appstreamcli compose dropped the program: $(cat "$scratch"/hints/* 2>/dev/null)"
[[ -f $scratch/catalogue/usr/share/swcatalog/icons/biorhythms/64x64/$app_id.png ]] ||
  fail "appstreamcli compose found no 64 px icon"

# One version everywhere: the package, its changelog and the metainfo's release.
version=$(field Version)
zcat "$root/usr/share/doc/biorhythms/changelog.gz" >"$scratch/changelog"
[[ $(dpkg-parsechangelog -l "$scratch/changelog" -S Version) == "$version" ]] ||
  fail "the changelog's latest version is not $version"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"

exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[[ -x $root/usr/bin/$exec_name ]] || fail "Exec=$exec_name is not in /usr/bin of the package"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[[ -f $root/usr/share/icons/hicolor/64x64/apps/$icon.png ]] || fail "Icon=$icon is not in the package's hicolor theme"
grep -qx 'StartupNotify=true' "$desktop" || fail "the desktop entry does not announce start-up notification"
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
