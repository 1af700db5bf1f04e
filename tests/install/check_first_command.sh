#!/usr/bin/env bash
# The README's first command on a machine that has only the build packages. The test packages
# (its "the tests" line), Google Benchmark, GMock and Python are hidden in a private mount
# namespace, where /usr is an overlay that whites out every file those packages installed. The
# command runs verbatim in a fresh copy of the tree, with a fresh user's environment; it must
# name the missing test packages in one line, make zelqr's manual page, and draw a symbol that
# reads back as "Hello, world!". The second command, the test workflow, must then stop at its
# configure step with the same line. Needs root, for unshare and mount.
# Usage: check_first_command.sh READ_DRAWING  (the reader that the tests build: tests/tools/support)
set -euo pipefail
reader=$(realpath "$1")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

readme=$source_dir/README.md
command=$(awk '/^```sh$/ { inside = 1; next } inside && /^```$/ { exit } inside' "$readme")
[[ $command == *'zelqr "Hello, world!"' ]] || { echo "FAIL: the README's first command is not '$command'" >&2; exit 1; }

# The installed ones among the packages to hide, and the Python interpreter behind python3.
read -ra wanted < <(sed -n 's/^sudo apt-get install \(.*\)# the tests$/\1/p' "$readme")
[[ ${#wanted[@]} -gt 2 ]] || { echo "FAIL: no test packages line in the README" >&2; exit 1; }
wanted+=(libgmock-dev libbenchmark-dev pkgconf pkgconf-bin python3-minimal)
hidden=()
while read -r status package; do
  [[ $status == installed ]] && hidden+=("$package")
done < <(dpkg-query -W -f '${db:Status-Status} ${Package}\n' "${wanted[@]}" 'python3.[0-9]*' 2>/dev/null || true)
echo "hidden: ${hidden[*]}"

# Their files, /bin and /lib taken as /usr/bin and /usr/lib on a merged-/usr system.
dpkg-query -L "${hidden[@]}" | sed -E 's,^/(bin|sbin|lib|lib64)/,/usr/\1/,' | sort -u |
  while read -r path; do
    if [[ $path == /usr/* && ( -L $path || ( -e $path && ! -d $path ) ) ]]; then echo "${path#/usr/}"; fi
  done >"$work/hidden-files"

git -C "$source_dir" ls-files -co --exclude-standard -z | (cd "$source_dir" && tar --null -T - -cf -) | (mkdir "$work/tree" && tar -xf - -C "$work/tree")
mkdir "$work/home" "$work/overlay"
# In the namespace: the first command, then the second, which must stop at its configure step.
unshare --mount --propagation private -- bash -euo pipefail -c '
  mount -t tmpfs tmpfs "$1/overlay"
  mkdir "$1/overlay/upper" "$1/overlay/work"
  while read -r path; do
    mkdir -p "$1/overlay/upper/$(dirname "$path")"
    mknod "$1/overlay/upper/$path" c 0 0
  done <"$1/hidden-files"
  mount -t overlay overlay -o "lowerdir=/usr,upperdir=$1/overlay/upper,workdir=$1/overlay/work" /usr
  [[ ! -e /usr/include/gtest/gtest.h && ! -e /usr/bin/python3 ]]
  cd "$1/tree"
  as_user() { env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$1/home" LANG=C.UTF-8 sh -c "$2"; }
  status=0
  as_user "$1" "$2" >"$1/first.out" 2>"$1/first.err" || status=$?
  echo $status >"$1/first.status"
  status=0
  as_user "$1" "cmake --workflow --preset default" >"$1/second.out" 2>"$1/second.err" || status=$?
  echo $status >"$1/second.status"
' check "$work" "$command"
if [[ $(cat "$work/first.status") != 0 ]]; then
  echo "FAIL: the first command failed with the test packages hidden (status $(cat "$work/first.status")):" >&2
  tail -n 30 "$work/first.out" "$work/first.err" >&2
  exit 1
fi

line=$(grep -- '-- The tests are left out: ' "$work/first.out" || true)
for name in GoogleTest zxing-cpp ZBar libqrencode pkg-config 'Python 3'; do
  [[ $line == *"$name"* ]] || { echo "FAIL: the status line does not name $name: '$line'" >&2; exit 1; }
done
[[ $line == *'(sudo apt-get install '*libgtest-dev*python3*')' ]] || { echo "FAIL: no apt-get line: '$line'" >&2; exit 1; }
[[ -s $work/tree/build/default/tools/zelqr.1 ]] || { echo "FAIL: no manual page" >&2; exit 1; }
[[ ! -e $work/tree/build/default/tests/tools ]] || { echo "FAIL: test targets were configured" >&2; exit 1; }

# The drawing: the lines of half blocks that zelqr printed after the build's own output.
grep -E '^( |▀|▄|█)+$' "$work/first.out" >"$work/drawing" || true
read_back=$("$reader" <"$work/drawing")
[[ $read_back == 'Hello, world!' ]] || { echo "FAIL: the drawing reads as '$read_back'" >&2; cat "$work/drawing" >&2; exit 1; }

# The test workflow fails at its configure step, with the same line, and builds nothing.
if [[ $(cat "$work/second.status") == 0 ]] || ! grep -qxF -- "$line" "$work/second.out" ||
  grep -q 'Configuring done' "$work/second.out"; then
  echo "FAIL: the test workflow did not stop at once with the same line:" >&2
  tail -n 20 "$work/second.out" "$work/second.err" >&2
  exit 1
fi
echo "$line"
echo "with ${#hidden[@]} packages hidden: the README's first command built and drew a symbol that reads 'Hello, world!'; the test workflow stopped at its configure step"
