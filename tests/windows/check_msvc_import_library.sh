#!/usr/bin/env bash
# Links import_library_host.c against each Windows build's QrEncoderDll.lib with lld, which
# reads Microsoft's import libraries, checks that the program imports the six functions and the
# extension's two by their export names, runs it under Wine beside the DLL and requires the symbol the Linux
# zelqr prints. The first Wine run creates the prefix, which takes a while on a fresh machine.
# Usage: check_msvc_import_library.sh LINUX_BUILD_DIR MINGW32_BUILD_DIR MINGW64_BUILD_DIR
set -euo pipefail
here=$(dirname "$0")
linux=$1 mingw32=$2 mingw64=$3

source "$here/wine_prefix.sh"
create_wine_prefix

text='Linked with lld'
"$linux/tools/zelqr" -l M -t ascii --margin 0 --info "$text" >"$work/linux.out" 2>"$work/linux.err"
cat "$work/linux.out" "$work/linux.err" >"$work/expected.txt"

failed=0
for entry in "i686 $mingw32 _zelQrEncoder_Encode@20 _zelQrEncoder_EncodeBytes@28 _zelQrEncoder_CopyPixels@8" \
  "x86_64 $mingw64 zelQrEncoder_Encode zelQrEncoder_EncodeBytes zelQrEncoder_CopyPixels"; do
  read -r arch build encode_name bytes_name copy_name <<<"$entry"
  dir=$work/$arch
  mkdir -p "$dir"
  # lld in its MinGW mode with MinGW's C runtime; the library comes from the .lib alone.
  libgcc_dir=$(dirname "$("$arch-w64-mingw32-gcc-win32" -print-libgcc-file-name)")
  clang --target="$arch-w64-windows-gnu" -fuse-ld=lld -L"$libgcc_dir" -static \
    -I"$here/../../include" "$here/import_library_host.c" "$build/src/QrEncoderDll.lib" -o "$dir/host.exe"
  cp "$build/bin/QrEncoderDll.dll" "$dir/"
  imports=$(llvm-readobj --coff-imports "$dir/host.exe" | awk '/Name: QrEncoderDll.dll/ { on = 1 } on && /Symbol:/ { print $2 }')
  if [[ $(wc -l <<<"$imports") != 8 ]] || ! grep -qxF "$encode_name" <<<"$imports" ||
    ! grep -qxF "$bytes_name" <<<"$imports" || ! grep -qxF "$copy_name" <<<"$imports"; then
    echo "FAIL: $arch host imports from QrEncoderDll.dll:" $imports >&2
    failed=1
    continue
  fi
  status=0
  (cd "$dir" && timeout 600 wine host.exe "$text") >"$dir/out.crlf" || status=$?
  tr -d '\r' <"$dir/out.crlf" >"$dir/out.txt"
  if [[ $status != 0 ]] || ! cmp -s "$work/expected.txt" "$dir/out.txt"; then
    echo "FAIL: $arch host linked against QrEncoderDll.lib (exit $status) differs from zelqr:" >&2
    diff "$work/expected.txt" "$dir/out.txt" | head -20 >&2
    failed=1
  else
    echo "$arch host linked against QrEncoderDll.lib imports by name:" $imports
  fi
done
exit $failed
