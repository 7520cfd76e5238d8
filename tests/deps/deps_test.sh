#!/bin/sh
# scripts/deps.sh as a user without root, every package missing, no terminal,
# reading a fixture debian/ in the shapes a control file takes (continuation
# lines, versions, architectures, build profiles, comments, substitutions):
# the build, run and test groups hold exactly the packages it names. With a
# sudo that refuses it prints one line that, pasted, installs everything and
# generates the locales as root; without sudo the same line without it; with a
# sudo that needs no password it installs through it.
# Usage: deps_test.sh DEPS_SH
set -eu

deps=${1:?usage: deps_test.sh DEPS_SH}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

mkdir -p "$scratch/tree/scripts" "$scratch/tree/debian/tests"
cp "$deps" "$scratch/tree/scripts/deps.sh"
deps=$scratch/tree/scripts/deps.sh
cat >"$scratch/tree/debian/control" <<'CONTROL'
Source: fixture
Build-Depends: debhelper-compat (= 13), cmake (>= 3.25),
               qt6-base-dev (>= 6.4) [amd64 arm64],
 libgtest-dev <!nocheck>,locales-all <!nocheck>
Standards-Version: 4.6.2

Package: fixture
Depends: ${misc:Depends}, ${shlibs:Depends}, fonts-wine
Recommends: qt6-wayland
Description: a fixture
 Depends: not-a-field
CONTROL
cat >"$scratch/tree/debian/tests/control" <<'CONTROL'
# Depends: commented-out
Tests: e2e
Depends: @, @builddeps@,
         xclip
Restrictions: allow-stderr
CONTROL

# A PATH of stand-ins: an ordinary user, no package installed, and, unless
# SUDO is "none", a sudo that logs its arguments and answers "-n true" with SUDO's code.
fake_path() {
  bin=$scratch/$1
  mkdir -p "$bin"
  printf '#!/bin/sh\n[ "$1" = -u ] && echo 1000 || /usr/bin/id "$@"\n' >"$bin/id"
  printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"
  if [ "$2" != none ]; then
    printf '#!/bin/sh\necho "$*" >>"%s/sudo.log"\n[ "$*" = "-n true" ] && exit %s\nexit 0\n' "$bin" "$2" >"$bin/sudo"
  fi
  chmod +x "$bin"/*
  # Only the shell's own tools besides the stand-ins.
  mkdir -p "$bin/tools"
  for tool in sh sed grep cat awk; do ln -sf "$(command -v "$tool")" "$bin/tools/$tool"; done
  echo "$bin:$bin/tools"
}

# The groups as the fixture names them.
apt="apt-get -o DPkg::Lock::Timeout=600"
for case in "build|build-essential cmake qt6-base-dev" "run|fonts-wine qt6-wayland" "test|libgtest-dev locales xclip"; do
  group=${case%%|*}
  status=0
  PATH=$(fake_path "list-$group" 1) sh "$deps" "$group" </dev/null >"$scratch/$group.out" 2>&1 || status=$?
  [ $status -eq 1 ] || fail "$group: exit code $status"
  grep -qE "install --no-install-recommends ${case#*|}( \&\&|')" "$scratch/$group.out" ||
    fail "$group: not the packages ${case#*|}: $(cat "$scratch/$group.out")"
done

for case in refusing none allowing; do
  case $case in
    refusing) path=$(fake_path $case 1) ;;
    none) path=$(fake_path $case none) ;;
    allowing) path=$(fake_path $case 0) ;;
  esac
  status=0
  PATH=$path sh "$deps" build test </dev/null >"$scratch/$case.out" 2>&1 || status=$?
  log=$scratch/$case/sudo.log
  case $case in
    refusing|none)
      [ $status -eq 1 ] || fail "$case sudo: exit code $status"
      [ ! -f "$log" ] || [ "$(cat "$log")" = "-n true" ] || fail "$case sudo: sudo ran $(cat "$log")"
      ;;
    allowing)
      [ $status -eq 0 ] || fail "allowing sudo: exit code $status: $(cat "$scratch/$case.out")"
      grep -q "install -y -q --no-install-recommends build-essential cmake qt6-base-dev libgtest-dev locales xclip" "$log" ||
        fail "allowing sudo: no install through sudo: $(cat "$log")"
      ;;
  esac
done
grep -q "sudo refuses" "$scratch/refusing.out" || fail "no reason given: $(cat "$scratch/refusing.out")"
grep -q "need root or sudo" "$scratch/none.out" || fail "no reason given: $(cat "$scratch/none.out")"

# The line to paste: the one after "as root, run:", and nothing after it.
line=$(sed -n '/as root, run:$/{n;p;}' "$scratch/refusing.out")
[ "$(sed -n '/as root, run:$/,$p' "$scratch/refusing.out" | wc -l)" -eq 2 ] ||
  fail "more than one line to paste: $(cat "$scratch/refusing.out")"
case $line in
  "  sudo sh -c '"*"'") ;;
  *) fail "not one sudo sh -c line: $line" ;;
esac
[ "$(sed -n '/as root, run:$/{n;p;}' "$scratch/none.out")" = "  ${line#  sudo }" ] ||
  fail "without sudo, not the same line: $(cat "$scratch/none.out")"

# Pasted into a shell whose sudo runs its command and whose root tools log
# theirs: the packages are installed and every locale is enabled and generated.
root=$scratch/root
mkdir -p "$root"
printf '#!/bin/sh\nexec "$@"\n' >"$root/sudo"
for tool in apt-get sed grep locale-gen; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/root.log"\n' "$tool" "$root" >"$root/$tool"
done
chmod +x "$root"/*
PATH=$root:$(dirname "$(command -v sh)") sh -c "$line" || fail "the pasted line failed: $line"
grep -qx "apt-get -o DPkg::Lock::Timeout=600 update" "$root/root.log" || fail "no apt-get update: $(cat "$root/root.log")"
grep -qx "$apt install --no-install-recommends build-essential cmake qt6-base-dev libgtest-dev locales xclip" "$root/root.log" ||
  fail "no apt-get install: $(cat "$root/root.log")"
grep -qxF 'sed -i s/^# *ru_RU.UTF-8 UTF-8$/ru_RU.UTF-8 UTF-8/ /etc/locale.gen' "$root/root.log" ||
  fail "ru_RU.UTF-8 not enabled: $(cat "$root/root.log")"
[ "$(tail -n 1 "$root/root.log")" = "locale-gen --keep-existing" ] || fail "locale-gen not last: $(cat "$root/root.log")"
