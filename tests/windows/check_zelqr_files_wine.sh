#!/usr/bin/env bash
# zelqr.exe's files under Wine where Windows differs from POSIX: a file with other hard links
# keeps them (written in place), and in a %s batch a device name (AUX, LPT1), a name Windows
# cannot take (a '?') and two names of one file (Front and front) each fail their own line
# with a message, while the other lines are written.
# Usage: check_zelqr_files_wine.sh MINGW_BUILD_DIR
set -euo pipefail
build=$1
source "$(dirname "$0")/wine_prefix.sh"
create_wine_prefix
exe=$(realpath "$build/bin/zelqr.exe")
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

mkdir "$work/links"
echo old >"$work/links/a.svg"
ln "$work/links/a.svg" "$work/links/b.svg"
(cd "$work/links" && timeout 600 wine "$exe" -t svg -o a.svg hi) || fail "zelqr.exe -o a.svg exits $?"
[[ $(stat -c %h "$work/links/a.svg") == 2 ]] && cmp -s "$work/links/a.svg" "$work/links/b.svg" ||
  fail "a file with two hard links lost one: $(stat -c %h "$work/links/a.svg") links, b.svg: $(head -c 20 "$work/links/b.svg")"

printf 'aux\tA\nq?x\tB\nFront\tC\nfront\tD\nLPT1.x\tE\nlast\tF\n' >"$work/named.txt"
status=0
(cd "$work" && timeout 600 wine "$exe" --batch named.txt -t svg -o 'out/%s' 2>errors.txt) || status=$?
tr -d '\r' <"$work/errors.txt" >"$work/errors.lf"
expected="zelqr: line 1: the name 'aux' is a device's on Windows (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9)
zelqr: line 2: cannot write 'out/q?x': "
[[ $status == 3 ]] || fail "the batch exits $status, not 3"
[[ $(head -c ${#expected} "$work/errors.lf") == "$expected" ]] || fail "the batch says: $(cat "$work/errors.lf")"
grep -qx "zelqr: line 4: cannot write 'out/front': line 3 has that name already; each line needs a name of its own" \
  "$work/errors.lf" || fail "front and Front collide unsaid: $(cat "$work/errors.lf")"
grep -q "^zelqr: line 5: the name 'LPT1.x' is a device's" "$work/errors.lf" || fail "LPT1.x: $(cat "$work/errors.lf")"
grep -q stopped "$work/errors.lf" && fail "the batch stopped: $(cat "$work/errors.lf")"
[[ $(ls "$work/out" | tr '\n' ' ') == "Front last " ]] || fail "the batch made: $(ls "$work/out" | tr '\n' ' ')"
[[ $(head -c 5 "$work/out/Front") == "<?xml" ]] || fail "out/Front is not line 3's symbol"

[[ $failed == 0 ]] && echo "zelqr.exe keeps hard links and fails each bad name on its own line"
exit $failed
