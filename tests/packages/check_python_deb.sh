#!/usr/bin/env bash
# Checks the Python module's Debian package, which check_deb.sh has built in WORK_DIR: it holds
# the module for every Python 3 and its documentation, depends on the library of the same
# version, installs, makes a symbol with the installed library that READ_DRAWING reads back,
# and removing it leaves nothing behind. Run after check_deb.sh; needs root.
# Usage: check_python_deb.sh WORK_DIR READ_DRAWING
set -euo pipefail
work=$(realpath "$1")
reader=$(realpath "$2")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

debian_version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
soversion=$(sed -n 's/^project(QrEncoderDll VERSION \([0-9]*\)\..*/\1/p' "$source_dir/CMakeLists.txt")
arch=$(dpkg --print-architecture)
module=$work/python3-qrencoderdll_${debian_version}_all.deb
library=$work/libqrencoderdll${soversion}_${debian_version}_$arch.deb
[[ -f $module && -f $library ]] || fail "no $module or $library: run check_deb.sh $work first"

listing=$(dpkg-deb -c "$module" | awk '{ print $6 }' | sed 's|^\./||')
for path in usr/lib/python3/dist-packages/qrencoderdll/__init__.py usr/lib/python3/dist-packages/qrencoderdll/py.typed \
  usr/share/doc/python3-qrencoderdll/python.md.gz usr/share/doc/python3-qrencoderdll/copyright; do
  grep -qxF "$path" <<<"$listing" || fail "python3-qrencoderdll lacks $path"
done
! grep -q '^usr/lib/python3\.[0-9]' <<<"$listing" || fail "the module is installed for one Python version only"
depends=$(dpkg-deb -f "$module" Depends)
echo "python3-qrencoderdll: Depends: $depends"
for wanted in "libqrencoderdll$soversion (>= $debian_version)" "libqrencoderdll$soversion (<< $debian_version.1~)" \
  "python3:any"; do
  [[ $depends == *"$wanted"* ]] || fail "python3-qrencoderdll does not depend on $wanted"
done

before=$(mktemp)
after=$(mktemp)
cleanup() {
  dpkg -P python3-qrencoderdll "libqrencoderdll$soversion" >/dev/null 2>&1 || true
  rm -f "$before" "$after"
}
trap cleanup EXIT
find /usr /etc /var/lib/dpkg/info -xdev -path /usr/local -prune -o -print | sort >"$before"
dpkg -i "$library" "$module"
# The system's Python, away from the source tree and without QRENCODERDLL_LIBRARY.
text='Made by the installed Python module'
drawing=$(cd / && env -u QRENCODERDLL_LIBRARY -u PYTHONPATH /usr/bin/python3 -I -c \
  "import qrencoderdll, sys; qrencoderdll.make(sys.argv[1]).terminal(colour=False)" "$text")
[[ $(printf '%s\n' "$drawing" | "$reader") == "$text" ]] || fail "the installed module's drawing does not read back"
location=$(cd / && /usr/bin/python3 -I -c "import qrencoderdll; print(qrencoderdll.__file__)")
[[ $location == /usr/lib/python3/dist-packages/qrencoderdll/__init__.py ]] || fail "imported from $location"

dpkg -P python3-qrencoderdll "libqrencoderdll$soversion"
find /usr /etc /var/lib/dpkg/info -xdev -path /usr/local -prune -o -print | sort >"$after"
diff "$before" "$after" || fail "removing the packages left the above"
echo "python3-qrencoderdll $debian_version: contents, dependencies, install, a symbol read back and removal checked"
