#!/bin/sh
# Removes the files named in LIST (one path a line, as `make install` records
# them) and nothing else: folders stay, other programs may share them.
# Usage: packaging/uninstall.sh LIST
set -eu

list=${1:?usage: uninstall.sh LIST}
if [ ! -f "$list" ]; then
  echo "uninstall.sh: $list not found: nothing was installed from this build" >&2
  exit 1
fi

# The last line of a CMake manifest has no newline.
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    echo "Removed $file"
  fi
done < "$list"
