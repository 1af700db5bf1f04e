#!/usr/bin/env bash
# Links import_library_host.c with lld against two Microsoft import libraries of each Windows
# build: the QrEncoderDll.lib it ships, and one that Microsoft's linker makes from the shipped
# lib/QrEncoderDll.def (lld-link, which reads .def files as LINK /DEF does, links a stub DLL
# of the same exports with it). Each program must import the six functions and the extension's
# two by their export names and, run under Wine beside the real DLL, print the symbol the Linux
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

# Microsoft's linker makes an import library from the .def file when it links a DLL with it: a
# stub whose functions have the .def's export names, for the machine (x86 or x64).
import_library_from_def() {
  local def=$1 machine=$2 target=$3 dir=$4
  mkdir -p "$dir/stub"
  awk '/^EXPORTS/ { on = 1; next } on && NF { printf "void stub%d(void) __asm__(\"%s\");\nvoid stub%d(void) {}\n", NR, $1, NR }' \
    "$def" >"$dir/stub/stub.c"
  clang --target="$target" -c "$dir/stub/stub.c" -o "$dir/stub/stub.obj"
  lld-link -dll -noentry -machine:"$machine" -def:"$def" "$dir/stub/stub.obj" -out:"$dir/stub/QrEncoderDll.dll" \
    -implib:"$dir/from-def.lib" >/dev/null
}

failed=0
for entry in "i686 $mingw32 x86 i686-pc-windows-msvc _zelQrEncoder_Encode@20 _zelQrEncoder_EncodeBytes@28 _zelQrEncoder_CopyPixels@8" \
  "x86_64 $mingw64 x64 x86_64-pc-windows-msvc zelQrEncoder_Encode zelQrEncoder_EncodeBytes zelQrEncoder_CopyPixels"; do
  read -r arch build machine target encode_name bytes_name copy_name <<<"$entry"
  dir=$work/$arch
  mkdir -p "$dir"
  cp "$build/bin/QrEncoderDll.dll" "$dir/"
  import_library_from_def "$build/src/QrEncoderDll.def" "$machine" "$target" "$dir"
  for library in "$build/src/QrEncoderDll.lib" "$dir/from-def.lib"; do
    name=$(basename "$library")
    # lld in its MinGW mode with MinGW's C runtime; the library comes from the .lib alone.
    libgcc_dir=$(dirname "$("$arch-w64-mingw32-gcc-win32" -print-libgcc-file-name)")
    clang --target="$arch-w64-windows-gnu" -fuse-ld=lld -L"$libgcc_dir" -static \
      -I"$here/../../include" "$here/import_library_host.c" "$library" -o "$dir/host.exe"
    imports=$(llvm-readobj --coff-imports "$dir/host.exe" | awk '/Name: QrEncoderDll.dll/ { on = 1 } on && /Symbol:/ { print $2 }')
    if [[ $(wc -l <<<"$imports") != 8 ]] || ! grep -qxF "$encode_name" <<<"$imports" ||
      ! grep -qxF "$bytes_name" <<<"$imports" || ! grep -qxF "$copy_name" <<<"$imports"; then
      echo "FAIL: $arch host linked against $name imports from QrEncoderDll.dll:" $imports >&2
      failed=1
      continue
    fi
    status=0
    (cd "$dir" && timeout 600 wine host.exe "$text") >"$dir/out.crlf" || status=$?
    tr -d '\r' <"$dir/out.crlf" >"$dir/out.txt"
    if [[ $status != 0 ]] || ! cmp -s "$work/expected.txt" "$dir/out.txt"; then
      echo "FAIL: $arch host linked against $name (exit $status) differs from zelqr:" >&2
      diff "$work/expected.txt" "$dir/out.txt" | head -20 >&2
      failed=1
    else
      echo "$arch host linked against $name imports by name:" $imports
    fi
  done
done
exit $failed
