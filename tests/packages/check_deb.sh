#!/usr/bin/env bash
# Checks the Debian package that `cmake --workflow --preset package-deb` made: its name, its
# contents and dependencies; then installs it on this machine, builds the install consumer
# against the installed files with find_package and with pkg-config, runs it and zelqr, and
# removes the package again. Needs root.
# Usage: check_deb.sh PACKAGE_BUILD_DIR
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
deb=$build/qrencoderdll_${version}_$arch.deb
[[ -f $deb ]] || { echo "FAIL: no $deb" >&2; exit 1; }

listing=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./||')
failed=0
for path in usr/bin/zelqr usr/include/QrEncoderDll.h "usr/lib/$multiarch/libQrEncoderDll.so.$version" \
  "usr/lib/$multiarch/libQrEncoderDll.so.${version%%.*}" "usr/lib/$multiarch/libQrEncoderDll.so" \
  "usr/lib/$multiarch/pkgconfig/QrEncoderDll.pc" "usr/lib/$multiarch/cmake/QrEncoderDll/QrEncoderDllConfig.cmake" \
  "usr/lib/$multiarch/cmake/QrEncoderDll/QrEncoderDllConfigVersion.cmake" usr/share/man/man1/zelqr.1.gz \
  usr/share/doc/QrEncoderDll/LICENSE usr/share/doc/QrEncoderDll/README.md; do
  grep -qxF "$path" <<<"$listing" || { echo "FAIL: $deb lacks $path" >&2; failed=1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in libc6 libstdc++6 libpng16-16; do
  grep -q "\b$package (>=" <<<"$depends" || { echo "FAIL: no dependency on $package" >&2; failed=1; }
done
[[ $failed == 0 ]] || exit 1

work=$(mktemp -d)
cleanup() {
  dpkg -P qrencoderdll >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
dpkg -i "$deb"

# The consumer finds the library in the system's own directories, with no prefix given.
cmake -S "$source_dir/tests/install/consumer" -B "$work/consumer" -G Ninja >/dev/null
cmake --build "$work/consumer" >/dev/null
for host in with_cmake_package with_pkg_config; do
  out=$("$work/consumer/$host")
  [[ $out == ok ]] || { echo "FAIL: $host printed '$out'" >&2; exit 1; }
  # /lib is /usr/lib on a merged-/usr system.
  ldd "$work/consumer/$host" | grep -Eq "libQrEncoderDll.so.${version%%.*} => (/usr)?/lib/$multiarch/" ||
    { echo "FAIL: $host does not load the installed library" >&2; exit 1; }
done
[[ $(pkg-config --modversion QrEncoderDll) == "$version" ]] || { echo "FAIL: pkg-config version" >&2; exit 1; }
[[ $(zelqr --version) == "zelqr $version" ]] || { echo "FAIL: zelqr --version: $(zelqr --version)" >&2; exit 1; }
zelqr -t ascii 'Installed from the package' | grep -q '##' || { echo "FAIL: the installed zelqr" >&2; exit 1; }

dpkg -P qrencoderdll
for path in /usr/bin/zelqr /usr/include/QrEncoderDll.h "/usr/lib/$multiarch/libQrEncoderDll.so.${version%%.*}"; do
  [[ ! -e $path ]] || { echo "FAIL: $path is left after removal" >&2; exit 1; }
done
echo "$(basename "$deb"): contents, install, consumers, zelqr and removal checked"
