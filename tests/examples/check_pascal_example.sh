#!/usr/bin/env bash
# Builds examples/EncodeWithPascal.dpr with Free Pascal against the Linux library, warnings and
# hints as errors, and runs it: for each set of arguments it must print on standard output and
# on standard error what `zelqr -8 -t ascii` prints for the same arguments (on Linux the example
# takes the command line's bytes as they are, out of Kanji segments, as -8 does), and its
# Japanese, Chinese and emoji texts must read back as typed; it must report a text the library
# cannot encode and a wrong command line.
# Usage: check_pascal_example.sh LINUX_BUILD_DIR [READ_DRAWING]
set -euo pipefail
build=$1
reader=${2:-$build/tests/tools/support/read_drawing}
examples=$(dirname "$0")/../../examples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! fpc -vewnh -Sewnh -Fu"$examples" -Fl"$build/src" -FE"$work" -FU"$work" \
  "$examples/EncodeWithPascal.dpr" >"$work/fpc.log" 2>&1; then
  cat "$work/fpc.log" >&2
  exit 1
fi
program=$work/EncodeWithPascal
export LD_LIBRARY_PATH=$build/src

# One case a line: the arguments before the text, then the text (Shift JIS bytes in the sixth).
cases=(
  $'--info\tHello from Pascal'
  $'-l H --mask 3 --info\t0123456789'
  $'-l q -v 5\tHTTPS://EXAMPLE.COM/QR'
  $'-v 1 -l H --info\ta text longer than version 1 holds at level H'
  $'-v 40 -l L --mask 7 --info\tv40'
  $'--info\t\x93\xfa\x96\x7b\x8c\xea'
  $'-l M --info\tこんにちは、世界'
  $'--info\t这是我的电话号码：13800138000'
  $'-l Q\t😀🎉👍 ✓✔✗'
)
for entry in "${cases[@]}"; do
  options=${entry%%$'\t'*} text=${entry#*$'\t'}
  read -ra arguments <<<"$options"
  "$program" "${arguments[@]}" "$text" >"$work/pascal.out" 2>"$work/pascal.err"
  "$build/tools/zelqr" -8 -t ascii "${arguments[@]}" "$text" >"$work/zelqr.out" 2>"$work/zelqr.err"
  if ! grep -q '##' "$work/zelqr.out" || ! cmp -s "$work/zelqr.out" "$work/pascal.out" ||
    ! cmp -s "$work/zelqr.err" "$work/pascal.err"; then
    echo "FAIL: the Pascal example and zelqr differ for $options '$text':" >&2
    diff -a "$work/zelqr.out" "$work/pascal.out" | head -20 >&2
    diff -a "$work/zelqr.err" "$work/pascal.err" >&2
    exit 1
  fi
  read_back=$("$reader" <"$work/pascal.out")
  [[ $read_back == "$text" ]] || { echo "FAIL: the Pascal example's drawing of '$text' reads as '$read_back'" >&2; exit 1; }
done

expect_failure() {  # STATUS MESSAGE ARGUMENT...
  local status=0 expected=$1 message=$2
  shift 2
  "$program" "$@" 2>"$work/failure.err" >/dev/null || status=$?
  [[ $status == "$expected" && $(cat "$work/failure.err") == "$message"* ]] ||
    { echo "FAIL: the Pascal example on '$*': exit $status, '$(cat "$work/failure.err")'" >&2; exit 1; }
}
expect_failure 1 'the library could not encode the text' ''
expect_failure 1 'the library could not encode the text' -l H "$(head -c 1300 /dev/zero | tr '\0' 'x')"
expect_failure 2 'Usage: EncodeWithPascal' -l X text
expect_failure 2 'Usage: EncodeWithPascal' --mask 8 text
expect_failure 2 'Usage: EncodeWithPascal' -v text
expect_failure 2 'Usage: EncodeWithPascal'
echo "Pascal example prints what zelqr prints for ${#cases[@]} texts"
