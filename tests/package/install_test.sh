#!/bin/sh
# Installs the program from BUILD_DIR into a scratch prefix, checks what landed
# where, then removes it with UNINSTALL (packaging/uninstall.sh) and checks that
# exactly the installed files are gone.
# Usage: install_test.sh BUILD_DIR UNINSTALL
set -eu

build=${1:?usage: install_test.sh BUILD_DIR UNINSTALL}
uninstall=${2:?usage: install_test.sh BUILD_DIR UNINSTALL}
app_id=org.example.biorhythms

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

# The component install writes a manifest of its own, so a full install's
# manifest in the build tree stays as it was.
# Stripped, as `make install` installs it.
if ! cmake --install "$build" --component biorhythms --prefix "$prefix" --strip >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log" >&2
  fail "cmake --install failed"
fi
mv "$build/install_manifest_biorhythms.txt" "$scratch/manifest"

sort "$scratch/manifest" >"$scratch/recorded"
{
  cat <<EOF
$prefix/bin/biorhythms
$prefix/share/applications/$app_id.desktop
$prefix/share/doc/biorhythms/changelog.gz
$prefix/share/doc/biorhythms/copyright
$prefix/share/icons/hicolor/scalable/apps/$app_id.svg
$prefix/share/man/man1/biorhythms.1.gz
$prefix/share/metainfo/$app_id.metainfo.xml
EOF
  for size in 16 24 32 48 64 128 256; do
    echo "$prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png"
  done
} | sort >"$scratch/expected"
diff -u "$scratch/expected" "$scratch/recorded" || fail "the manifest does not list what the program installs"
find "$prefix" ! -type d | sort >"$scratch/on-disk"
diff -u "$scratch/recorded" "$scratch/on-disk" || fail "the manifest and the files on disk differ"
[ -x "$prefix/bin/biorhythms" ] || fail "bin/biorhythms is not executable"
sections=$(readelf --section-headers --wide "$prefix/bin/biorhythms" | grep -oE '\.(symtab|debug_[a-z]+|comment)\b' | sort -u | tr '\n' ' ')
[ -z "$sections" ] || fail "bin/biorhythms is not stripped: $sections"

# A file of another program in a shared folder, and one the manifest names
# that has gone meanwhile: neither may make the uninstall fail or go too far.
echo "[Desktop Entry]" >"$prefix/share/applications/other.desktop"
rm "$prefix/share/metainfo/$app_id.metainfo.xml"

"$uninstall" "$scratch/manifest" >"$scratch/uninstall.log" || fail "uninstall failed"
left=$(find "$prefix" ! -type d)
[ "$left" = "$prefix/share/applications/other.desktop" ] ||
  fail "after uninstall the prefix holds: ${left:-nothing} (expected only other.desktop)"
grep -qx "Removed $prefix/bin/biorhythms" "$scratch/uninstall.log" || fail "uninstall did not report the removal"

"$uninstall" "$scratch/manifest" >/dev/null || fail "a second uninstall failed"
if "$uninstall" "$scratch/no-such-list" 2>/dev/null; then
  fail "uninstall without a list of installed files succeeded"
fi
