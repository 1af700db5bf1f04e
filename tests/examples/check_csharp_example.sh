#!/usr/bin/env bash
# Builds examples/EncodeWithPInvoke.cs with Mono's compiler and runs it, with its config file,
# against the Linux library as the runtime package installs it (libQrEncoderDll.so.1 alone;
# without the config file it must fail to load): for each text, Japanese, Chinese and emoji among
# them, its drawing, in coloured cells, must hold the modules of what `zelqr -8 -l M -t ascii
# --info` prints (the example encodes UTF-8 kept out of Kanji segments, as -8 does, at level M),
# quiet zone included, with the same details, and READ_DRAWING must read it as the text's bytes;
# and it must report a text the library cannot encode.
# Usage: check_csharp_example.sh LINUX_BUILD_DIR READ_DRAWING
set -euo pipefail
build=$1
reader=$2
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mcs -warn:4 -warnaserror -out:"$work/EncodeWithPInvoke.exe" "$here/../../examples/EncodeWithPInvoke.cs"
# As with the runtime package alone: the library under its SONAME and no libQrEncoderDll.so. The
# example's config file maps the name to it; without the file Mono finds no library.
mkdir "$work/runtime"
cp -L "$build/src/libQrEncoderDll.so.1" "$work/runtime/"
export LD_LIBRARY_PATH=$work/runtime
status=0
mono "$work/EncodeWithPInvoke.exe" 'no map' >/dev/null 2>"$work/unmapped.err" || status=$?
grep -q DllNotFoundException "$work/unmapped.err" ||
  { echo "FAIL: without its config file the example loaded the library (exit $status)" >&2; exit 1; }
cp "$here/../../examples/EncodeWithPInvoke.exe.config" "$work/"
for text in 'Hello from C#' 0123456789 'HTTPS://EXAMPLE.COM/QR' 'こんにちは、世界' '这是我的电话号码：13800138000' \
  '😀🎉👍 ✓✔✗'; do
  mono "$work/EncodeWithPInvoke.exe" "$text" >"$work/example.txt"
  "$build/tools/zelqr" -8 -l M -t ascii --info "$text" >"$work/zelqr.txt" 2>"$work/zelqr.err"
  cat "$work/zelqr.err" >>"$work/zelqr.txt"
  # A dark cell as zelqr's "##", a light one as its two spaces.
  sed -e 's/\x1b\[40m  /##/g; s/\x1b\[47m  /  /g; s/\x1b\[0m$//' "$work/example.txt" >"$work/example-ascii.txt"
  if ! grep -q '##' "$work/zelqr.txt" || ! cmp -s "$work/zelqr.txt" "$work/example-ascii.txt"; then
    echo "FAIL: the C# example and zelqr differ for '$text':" >&2
    diff "$work/zelqr.txt" "$work/example-ascii.txt" | head -20 >&2
    exit 1
  fi
  read_back=$("$reader" <"$work/example.txt")
  [[ $read_back == "$text" ]] || { echo "FAIL: the C# example's drawing of '$text' reads as '$read_back'" >&2; exit 1; }
done
status=0
mono "$work/EncodeWithPInvoke.exe" '' 2>"$work/empty.err" || status=$?
[[ $status == 1 && $(cat "$work/empty.err") == 'the library could not encode the text' ]] ||
  { echo "FAIL: the C# example on the empty text: exit $status" >&2; exit 1; }
echo "C# example draws what zelqr draws, and its drawings read back"
