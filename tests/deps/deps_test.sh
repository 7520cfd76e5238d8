#!/bin/sh
# scripts/deps.sh as a user without root, every package missing, no terminal:
# with a sudo that refuses and without sudo it prints the commands for root
# and fails, running nothing as root; with a sudo that needs no password it
# installs through it.
# Usage: deps_test.sh DEPS_SH
set -eu

deps=${1:?usage: deps_test.sh DEPS_SH}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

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
  for tool in sh sed grep cat; do ln -sf "$(command -v "$tool")" "$bin/tools/$tool"; done
  echo "$bin:$bin/tools"
}

root_command="apt-get -o DPkg::Lock::Timeout=600 update && apt-get -o DPkg::Lock::Timeout=600 install --no-install-recommends cmake make"

for case in refusing none allowing; do
  case $case in
    refusing) path=$(fake_path $case 1) ;;
    none) path=$(fake_path $case none) ;;
    allowing) path=$(fake_path $case 0) ;;
  esac
  status=0
  PATH=$path sh "$deps" build </dev/null >"$scratch/$case.out" 2>&1 || status=$?
  log=$scratch/$case/sudo.log
  case $case in
    refusing|none)
      [ $status -eq 1 ] || fail "$case sudo: exit code $status"
      grep -qF "  $root_command" "$scratch/$case.out" || fail "$case sudo: no root command in: $(cat "$scratch/$case.out")"
      [ ! -f "$log" ] || [ "$(cat "$log")" = "-n true" ] || fail "$case sudo: sudo ran $(cat "$log")"
      ;;
    allowing)
      [ $status -eq 0 ] || fail "allowing sudo: exit code $status: $(cat "$scratch/$case.out")"
      grep -q "install -y -q --no-install-recommends cmake make" "$log" || fail "allowing sudo: no install through sudo: $(cat "$log")"
      ;;
  esac
done
grep -q "sudo refuses" "$scratch/refusing.out" || fail "no reason given: $(cat "$scratch/refusing.out")"
grep -q "need root or sudo" "$scratch/none.out" || fail "no reason given: $(cat "$scratch/none.out")"
