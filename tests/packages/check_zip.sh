#!/usr/bin/env bash
# Checks the zips that `cmake --workflow --preset mingw32` and mingw64 made: each
# holds one folder named like the zip with the DLL, zelqr.exe, both import libraries, the
# module-definition file, the header, README, LICENSE and every file of examples/, and both binaries carry the
# project version in their version resource (read with Debian's python3-pefile).
# Usage: check_zip.sh WINDOWS_BUILD_DIR...
set -euo pipefail
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
for build in "$@"; do
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  zips=("$build"/QrEncoderDll-"$version"-win{32,64}.zip)
  zips=($(ls "${zips[@]}" 2>/dev/null || true))
  [[ ${#zips[@]} == 1 ]] || { echo "FAIL: not one QrEncoderDll-$version zip in $build" >&2; failed=1; continue; }
  zip=${zips[0]}
  name=$(basename "$zip" .zip)
  listing=$(unzip -Z1 "$zip")
  examples=$(cd "$here/../../examples" && ls | sed 's|^|examples/|')
  for path in bin/QrEncoderDll.dll bin/zelqr.exe lib/QrEncoderDll.lib lib/libQrEncoderDll.dll.a \
    lib/QrEncoderDll.def include/QrEncoderDll.h README.md LICENSE $examples; do
    grep -qxF "$name/$path" <<<"$listing" || { echo "FAIL: $zip lacks $name/$path" >&2; failed=1; }
  done
  if grep -v "^$name/" <<<"$listing"; then
    echo "FAIL: $zip has entries outside $name/" >&2
    failed=1
  fi
  unzip -q "$zip" -d "$work"
  for binary in QrEncoderDll.dll zelqr.exe; do
    /usr/bin/python3 "$here/../windows/check_version_resource.py" "$work/$name/bin/$binary" "$version" >/dev/null ||
      failed=1
  done
  [[ $failed == 0 ]] && echo "$name.zip: $(wc -l <<<"$listing") entries, version resources $version"
done
exit $failed
