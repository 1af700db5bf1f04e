#!/usr/bin/env bash
# Builds the Windows zip of one preset (mingw32 or mingw64, without its tests) twice, in two folders
# of different names, and requires that every file in the two zips is the same, byte for byte:
# the DLL, zelqr.exe and the import libraries carry no time stamp and no build folder.
# Usage: check_windows_reproducible.sh PRESET WORK_DIR
set -euo pipefail
preset=$1
work=$(mkdir -p "$2" && realpath "$2")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

for build in first second-build; do
  rm -rf "${work:?}/$build"
  cmake -S "$source_dir" -B "$work/$build" --preset "$preset" -DBUILD_TESTING=OFF --no-warn-unused-cli >/dev/null
  cmake --build "$work/$build" --parallel 4 >/dev/null
  (cd "$work/$build" && cpack -G ZIP >/dev/null)
  mkdir "$work/$build/unpacked"
  unzip -q "$work/$build"/QrEncoderDll-*.zip -d "$work/$build/unpacked"
done
if ! diff -r "$work/first/unpacked" "$work/second-build/unpacked"; then
  for file in $(cd "$work/first/unpacked" && find . -type f); do
    cmp -s "$work/first/unpacked/$file" "$work/second-build/unpacked/$file" ||
      cmp -l "$work/first/unpacked/$file" "$work/second-build/unpacked/$file" | head -5 | sed "s|^|$file: |" >&2
  done
  echo "FAIL: two builds of $preset differ" >&2
  exit 1
fi
echo "$preset: two builds make the same $(cd "$work/first/unpacked" && find . -type f | wc -l) files"
