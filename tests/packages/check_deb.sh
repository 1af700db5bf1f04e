#!/usr/bin/env bash
# Makes the Debian packages with the README's command, `dpkg-buildpackage -us -uc -b`, in a copy
# of the tree under WORK_DIR (its build runs every test, with Debian's compiler flags), and
# checks them: lintian finds no error and no warning, each package holds what it should (the
# -dev package every file of examples/) and depends on what it needs; then the three are
# installed on this machine, the install consumer is built against them with find_package and
# with pkg-config and run, zelqr draws a symbol that READ_DRAWING reads back, also once the
# library's packages are removed, and removing them all leaves nothing behind. With CHROOT_DIR the packages are built as sbuild and pbuilder build
# them, in a minimal Debian that has only the Build-Depends (build_in_chroot.sh), so that a
# missing one fails; without it, on this machine. Needs root.
# Usage: check_deb.sh WORK_DIR READ_DRAWING [CHROOT_DIR]
set -euo pipefail
work=$(mkdir -p "$1" && realpath "$1")
reader=$(realpath "$2")
chroot_dir=${3:-}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

version=$(sed -n 's/^project(QrEncoderDll VERSION \([0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
debian_version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
[[ ${debian_version%-*} == "$version" ]] ||
  fail "debian/changelog is at $debian_version, the project at $version: add an entry (dch -v $version-1)"
soversion=${version%%.*}
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=usr/lib/$multiarch

tree=$work/qrencoderdll-$version
rm -rf "$tree" "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo
mkdir -p "$tree"
git -C "$source_dir" ls-files -co --exclude-standard -z | (cd "$source_dir" && tar --null -T - -cf -) | tar -xf - -C "$tree"
# As many jobs as this machine gives the build (-jauto), which change nothing in the packages.
build() {
  if [[ -n $chroot_dir ]]; then
    "$source_dir/tests/packages/build_in_chroot.sh" "$chroot_dir" "$tree" -us -uc -b -jauto
  else
    (cd "$tree" && dpkg-buildpackage -us -uc -b -jauto)
  fi
}
if ! build >"$work/build.log" 2>&1; then
  tail -n 60 "$work/build.log" >&2
  fail "dpkg-buildpackage failed; its log is $work/build.log"
fi
grep -E '^[0-9]+% tests passed' "$work/build.log" || fail "the package build ran no test"

changes=$work/qrencoderdll_${debian_version}_$arch.changes
lintian --fail-on error,warning --info "$changes" || fail "lintian reports the above"

deb() { echo "$work/${1}_${debian_version}_$arch.deb"; }
examples=$(cd "$source_dir/examples" && ls | sed 's|^|usr/share/doc/libqrencoderdll-dev/examples/|')
declare -A holds=(
  [libqrencoderdll$soversion]="$libdir/libQrEncoderDll.so.$version $libdir/libQrEncoderDll.so.$soversion
    usr/share/doc/libqrencoderdll$soversion/copyright usr/share/doc/libqrencoderdll$soversion/changelog.Debian.gz"
  [libqrencoderdll-dev]="usr/include/QrEncoderDll.h $libdir/libQrEncoderDll.so $libdir/pkgconfig/QrEncoderDll.pc
    $libdir/pkgconfig/qrencoderdll.pc $libdir/cmake/QrEncoderDll/QrEncoderDllConfig.cmake
    $libdir/cmake/QrEncoderDll/QrEncoderDllConfigVersion.cmake usr/share/doc/libqrencoderdll-dev/copyright $examples"
  [zelqr]="usr/bin/zelqr usr/share/man/man1/zelqr.1.gz usr/share/doc/zelqr/copyright usr/share/doc/zelqr/changelog.Debian.gz"
)
# What each package's computed Depends must name, one item per line; zelqr holds its own copy of
# the encoder, so it needs the C library and zlib, and not the library's package.
declare -A depends_on=(
  [libqrencoderdll$soversion]="libc6 (>="
  [libqrencoderdll-dev]="libqrencoderdll$soversion (= $debian_version)"
  [zelqr]="libc6 (>=
zlib1g (>="
)
declare -A depends_not_on=([zelqr]="libqrencoderdll")
packages=()
for package in "${!holds[@]}"; do
  file=$(deb "$package")
  [[ -f $file ]] || fail "no $file"
  packages+=("$file")
  listing=$(dpkg-deb -c "$file" | awk '{ print $6 }' | sed 's|^\./||')
  for path in ${holds[$package]}; do
    grep -qxF "$path" <<<"$listing" || fail "$package lacks $path"
  done
  depends=$(dpkg-deb -f "$file" Depends)
  echo "$package: Depends: $depends"
  while read -r wanted; do
    [[ $depends == *"$wanted"* ]] || fail "$package does not depend on $wanted"
  done <<<"${depends_on[$package]}"
  unwanted=${depends_not_on[$package]:-}
  [[ -z $unwanted || $depends != *"$unwanted"* ]] || fail "$package depends on $unwanted"
done
# The library's package has the ldconfig trigger and no maintainer script.
dpkg-deb --ctrl-tarfile "$(deb "libqrencoderdll$soversion")" | tar -t | grep -qx './triggers' || fail "no triggers file"
for package in "${!holds[@]}"; do
  ! dpkg-deb --ctrl-tarfile "$(deb "$package")" | tar -t | grep -Eq '(pre|post)(inst|rm)$' || fail "$package has a maintainer script"
done

consumer=$(mktemp -d)
before=$(mktemp)
after=$(mktemp)
cleanup() {
  dpkg -P "${!holds[@]}" >/dev/null 2>&1 || true
  rm -rf "$consumer" "$before" "$after"
}
trap cleanup EXIT
find /usr /etc /var/lib/dpkg/info -xdev -path /usr/local -prune -o -print | sort >"$before"
dpkg -i "${packages[@]}"
ldconfig -p | grep -q "libQrEncoderDll.so.$soversion " || fail "the ldconfig trigger did not run"

# The consumer finds the library in the system's own directories, with no prefix given.
cmake -S "$source_dir/tests/install/consumer" -B "$consumer" -G Ninja >/dev/null
cmake --build "$consumer" >/dev/null
for host in with_cmake_package with_pkg_config with_pkg_config_lower_case; do
  out=$("$consumer/$host")
  [[ $out == ok ]] || fail "$host printed '$out'"
  # /lib is /usr/lib on a merged-/usr system.
  ldd "$consumer/$host" | grep -Eq "libQrEncoderDll.so.$soversion => (/usr)?/lib/$multiarch/" ||
    fail "$host does not load the installed library"
done
# The .pc file names /usr itself, so pkg-config leaves out the system's include and library paths.
for name in QrEncoderDll qrencoderdll; do
  [[ $(pkg-config --modversion "$name") == "$version" ]] || fail "pkg-config --modversion $name"
  flags=$(pkg-config --cflags --libs "$name" | xargs)
  [[ $flags == "-lQrEncoderDll" ]] || fail "pkg-config --cflags --libs $name: $flags"
done
[[ $(zelqr --version) == "zelqr $version" ]] || fail "zelqr --version: $(zelqr --version)"
[[ $(zelqr 'Installed from the package' | "$reader") == 'Installed from the package' ]] ||
  fail "the installed zelqr's drawing does not read back"
# zelqr stays when the library's packages go, and still draws.
dpkg -P libqrencoderdll-dev "libqrencoderdll$soversion"
[[ $(zelqr 'Without the library' | "$reader") == 'Without the library' ]] ||
  fail "zelqr does not draw once the library's packages are removed"

dpkg -P "${!holds[@]}"
find /usr /etc /var/lib/dpkg/info -xdev -path /usr/local -prune -o -print | sort >"$after"
diff "$before" "$after" || fail "removing the packages left the above"
! ldconfig -p | grep -q libQrEncoderDll || fail "the ldconfig cache still names the library"
echo "${!holds[*]} $debian_version: lintian, contents, dependencies, install, consumers, zelqr and removal checked"
