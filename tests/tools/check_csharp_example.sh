#!/usr/bin/env bash
# Builds examples/EncodeWithPInvoke.cs with Mono's compiler and runs it against the Linux
# library: for each text it must print what `zelqr -t ascii --margin 0 --info` prints, and it
# must report a text the library cannot encode.
# Usage: check_csharp_example.sh LINUX_BUILD_DIR
set -euo pipefail
build=$1
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mcs -warn:4 -warnaserror -out:"$work/EncodeWithPInvoke.exe" "$here/../../examples/EncodeWithPInvoke.cs"
export LD_LIBRARY_PATH=$build/src
for text in 'Hello from C#' 0123456789 'HTTPS://EXAMPLE.COM/QR'; do
  mono "$work/EncodeWithPInvoke.exe" "$text" >"$work/example.txt"
  "$build/tools/zelqr" -t ascii --margin 0 --info "$text" >"$work/zelqr.txt" 2>"$work/zelqr.err"
  cat "$work/zelqr.err" >>"$work/zelqr.txt"
  if ! grep -q '##' "$work/zelqr.txt" || ! cmp -s "$work/zelqr.txt" "$work/example.txt"; then
    echo "FAIL: the C# example and zelqr differ for '$text':" >&2
    diff "$work/zelqr.txt" "$work/example.txt" | head -20 >&2
    exit 1
  fi
done
status=0
mono "$work/EncodeWithPInvoke.exe" '' 2>"$work/empty.err" || status=$?
[[ $status == 1 && $(cat "$work/empty.err") == 'the library could not encode the text' ]] ||
  { echo "FAIL: the C# example on the empty text: exit $status" >&2; exit 1; }
echo "C# example prints what zelqr prints"
