#!/bin/sh
# Configures the build folder BUILD with CMake when it has not been, afresh
# when FLAGS differ from those of its last configure (so a flag that is
# dropped is gone too), and again when a PART that the caller needs (tests,
# bench) is off in it. A fresh configure builds only the parts asked for, so
# building and installing the program needs neither GoogleTest nor Google
# Benchmark.
# Usage: scripts/configure.sh BUILD [PART...] -- [FLAG...]
set -eu

build=${1:?usage: configure.sh BUILD [PART...] -- [FLAG...]}
shift
parts=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  case "$1" in
    tests|bench) parts="$parts $1" ;;
    *) echo "configure.sh: unknown part '$1'" >&2; exit 2 ;;
  esac
  shift
done
[ $# -gt 0 ] && shift
flags="$*"
stamp=$build/.cmake-flags
cache=$build/CMakeCache.txt

# Whether the cache has the CMake option NAME on.
option_on() {
  grep -qx "$1:BOOL=ON" "$cache"
}

options=""
if [ ! -f "$cache" ] || [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$flags" ]; then
  fresh="--fresh"
  for part in tests bench; do
    case " $parts " in *" $part "*) value=ON ;; *) value=OFF ;; esac
    case $part in tests) options="$options -DBIO_TESTS=$value" ;; bench) options="$options -DBIO_BENCH=$value" ;; esac
  done
else
  fresh=""
  for part in $parts; do
    case $part in
      tests) option_on BIO_TESTS || options="$options -DBIO_TESTS=ON" ;;
      bench) option_on BIO_BENCH || options="$options -DBIO_BENCH=ON" ;;
    esac
  done
  [ -n "$options" ] || exit 0
fi

# shellcheck disable=SC2086
cmake $fresh -S . -B "$build" $options "$@"
printf '%s' "$flags" >"$stamp"
