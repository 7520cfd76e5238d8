#!/bin/sh
# Builds the calculation and its unit tests with Debian's cross compiler for
# one architecture and runs them under qemu-user: the tests' exact values must
# hold there as on x86-64. GoogleTest is built from Debian's sources with the
# same compiler; its objects are kept in WORK for the next run. Everything is
# linked statically, so qemu needs no target libraries.
# Usage: calc_cross_test.sh SOURCE WORK ARCH   (ARCH: i386 arm64 armhf ppc64el s390x riscv64)
set -eu

source=$1 work=$2 arch=$3
case $arch in
  i386) triplet=i686-linux-gnu qemu=qemu-i386 ;;
  arm64) triplet=aarch64-linux-gnu qemu=qemu-aarch64 ;;
  armhf) triplet=arm-linux-gnueabihf qemu=qemu-arm ;;
  ppc64el) triplet=powerpc64le-linux-gnu qemu=qemu-ppc64le ;;
  s390x) triplet=s390x-linux-gnu qemu=qemu-s390x ;;
  riscv64) triplet=riscv64-linux-gnu qemu=qemu-riscv64 ;;
  *) echo "calc_cross_test.sh: unknown architecture '$arch'" >&2; exit 2 ;;
esac
cxx=$triplet-g++
gtest=/usr/src/googletest/googletest
for tool in "$cxx" "$qemu"; do
  command -v "$tool" >/dev/null || { echo "calc_cross_test.sh: $tool is missing (scripts/deps.sh long)" >&2; exit 1; }
done

dir=$work/$arch
mkdir -p "$dir"
flags="-std=c++20 -O2 -Wall -Wextra -Wpedantic -Wshadow -Werror"
if [ ! -f "$dir/gtest.a" ]; then
  "$cxx" -O2 -I"$gtest/include" -I"$gtest" -c "$gtest/src/gtest-all.cc" -o "$dir/gtest-all.o"
  "$cxx" -O2 -I"$gtest/include" -c "$gtest/src/gtest_main.cc" -o "$dir/gtest_main.o"
  "$triplet-ar" rcs "$dir/gtest.a.new" "$dir/gtest-all.o" "$dir/gtest_main.o"
  mv "$dir/gtest.a.new" "$dir/gtest.a"
fi
# shellcheck disable=SC2086
"$cxx" $flags -I"$source/calc" -isystem "$gtest/include" \
  "$source"/calc/*.cpp "$source"/tests/calc/*_test.cpp "$dir/gtest.a" \
  -static -pthread -o "$dir/calc_test"
"$qemu" "$dir/calc_test" --gtest_brief=1
