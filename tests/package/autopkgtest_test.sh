#!/bin/bash
# The package's autopkgtest, as Debian runs it for every upload: builds the
# binary and source packages from a fresh clone of SOURCE_DIR's committed
# state and runs debian/tests against the installed package with autopkgtest's
# null virtualisation, which installs it on this machine. Removed again
# afterwards. Needs root (skipped otherwise, exit code 77) and a machine that
# does not have the package installed already.
# Usage: autopkgtest_test.sh SOURCE_DIR
set -euo pipefail

source=${1:?usage: autopkgtest_test.sh SOURCE_DIR}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
skip() {
  echo "SKIPPED: $*"
  exit 77
}

command -v autopkgtest >/dev/null || fail "autopkgtest not found: install the Debian package autopkgtest"
[[ $(id -u) -eq 0 ]] || skip "autopkgtest installs the package on this machine: run as root"
if [[ $(dpkg-query -W -f='${Status}' biorhythms 2>/dev/null || true) == *" installed" ]]; then
  skip "biorhythms is installed on this machine already; not touching it"
fi

scratch=$(mktemp -d)
cleanup() {
  if [[ $(dpkg-query -W -f='${Status}' biorhythms 2>/dev/null || true) != "unknown ok not-installed" ]]; then
    dpkg --purge biorhythms >/dev/null 2>&1 || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

git clone -q "$source" "$scratch/src" || fail "git clone $source failed"
"$scratch/src/scripts/package.sh" "$scratch/build" >/dev/null || fail "the package's build failed"
(cd "$scratch" && rm -rf src/.git && dpkg-source -b src) >"$scratch/source.log" 2>&1 ||
  { cat "$scratch/source.log" >&2; fail "dpkg-source -b failed"; }
version=$(dpkg-parsechangelog -l "$scratch/src/debian/changelog" -S Version)
status=0
autopkgtest --output-dir "$scratch/results" "$scratch/build/biorhythms_${version}_$(dpkg --print-architecture).deb" \
  "$scratch/biorhythms_$version.dsc" -- null >"$scratch/autopkgtest.log" 2>&1 || status=$?
if [[ $status -ne 0 ]]; then
  tail -n 80 "$scratch/autopkgtest.log" >&2
  fail "autopkgtest exited with $status"
fi
grep -qE '^e2e +PASS' "$scratch/results/summary" || fail "the e2e test did not pass: $(cat "$scratch/results/summary")"
