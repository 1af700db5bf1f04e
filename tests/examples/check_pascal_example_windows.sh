#!/usr/bin/env bash
# Builds examples/EncodeWithPascal.dpr for 32-bit and 64-bit Windows with Free Pascal, checks
# that it imports from QrEncoderDll.dll the functions it calls, and only names that DLL exports
# (decorated in 32 bits), and runs it under Wine beside the DLL: it must print what the Linux
# zelqr -t ascii prints for the same arguments, and its drawing of accented text must read back as
# typed (the ANSI code page of Wine's locale, not 932, goes as UTF-8 through EncodeBytes).
# Usage: check_pascal_example_windows.sh LINUX_BUILD_DIR MINGW32_BUILD_DIR MINGW64_BUILD_DIR
#
# Debian's compilers can target Windows, the i386 ppc386 Win32 and the amd64 ppcx64 Win64, but
# Debian ships no Windows units for them, so the four units a console program needs are compiled
# here from fpc-source's RTL, in well under a second. ppc386, a static program, is unpacked
# from its package rather than installed, which would replace the amd64 binutils. The first
# Wine run creates the prefix, which takes a while on a fresh machine.
set -euo pipefail
here=$(dirname "$0")
linux=$1 mingw32=$2 mingw64=$3
examples=$(realpath "$here/../../examples")

source "$here/../windows/wine_prefix.sh"
create_wine_prefix

version=$(fpc -iV)
rtl=/usr/share/fpcsrc/$version/rtl
(cd "$work" && apt-get download "fp-compiler-$version:i386") >"$work/download.log" 2>&1 ||
  { cat "$work/download.log" >&2; exit 1; }
dpkg -x "$work/fp-compiler-${version}_"*_i386.deb "$work/fpc-i386"
ppc386=$work/fpc-i386/usr/lib/i386-linux-gnu/fpc/$version/ppc386

# COMPILER TARGET CPU SYSINIT_UNIT DIR: the system unit, its start-up unit, objpas (which the
# Delphi mode loads) and fpintres (resources, linked into every Windows program) in DIR/units.
build_units() {
  local compiler=$1 target=$2 cpu=$3 sysinit=$4 dir=$5 source
  mkdir -p "$dir/units"
  for source in "$target/system.pp" "$target/$sysinit.pp" objpas/objpas.pp inc/fpintres.pp; do
    if ! "$compiler" -n -T"$target" -Sg -Fi"$rtl/$target" -Fi"$rtl/inc" -Fi"$rtl/$cpu" -Fi"$rtl/win" \
      -Fu"$rtl/win" -Fu"$rtl/objpas" -Fu"$dir/units" -FU"$dir/units" "$rtl/$source" >>"$dir/units.log" 2>&1; then
      cat "$dir/units.log" >&2
      return 1
    fi
  done
}

failed=0
fail() { echo "FAIL: $*" >&2; failed=$((failed + 1)); }

# Runs the program in DIR under Wine with ARGUMENTS; its output without the CRs of Windows' text
# mode goes to DIR/pascal.out and DIR/pascal.err, and its exit status to $status.
run_under_wine() {
  local dir=$1
  shift
  status=0
  (cd "$dir" && timeout 120 wine EncodeWithPascal.exe "$@") >"$dir/out.crlf" 2>"$dir/err.crlf" || status=$?
  tr -d '\r' <"$dir/out.crlf" >"$dir/pascal.out"
  tr -d '\r' <"$dir/err.crlf" >"$dir/pascal.err"
}

cases=(
  $'--info\tPascal under Wine'
  $'-l H --mask 3 --info\t0123456789'
  $'-l q -v 7\tHTTPS://EXAMPLE.COM/WINE'
  $'--info\tGrüße aus Köln, señor'
)
for entry in "$ppc386 win32 i386 sysinitpas $mingw32" "ppcx64-$version win64 x86_64 sysinit $mingw64"; do
  read -r compiler target cpu sysinit build <<<"$entry"
  dir=$work/$target before=$failed
  build_units "$compiler" "$target" "$cpu" "$sysinit" "$dir"
  if ! "$compiler" -n -T"$target" -vewnh -Sewnh -Fu"$dir/units" -Fu"$examples" -FE"$dir" -FU"$dir" \
    "$examples/EncodeWithPascal.dpr" >"$dir/fpc.log" 2>&1; then
    cat "$dir/fpc.log" >&2
    exit 1
  fi
  cp "$build/bin/QrEncoderDll.dll" "$dir/"

  exports=$(llvm-readobj --coff-exports "$dir/QrEncoderDll.dll" | awk '$1 == "Name:" { print $2 }' | sort)
  imports=$(llvm-readobj --coff-imports "$dir/EncodeWithPascal.exe" |
    awk '$1 == "Name:" { on = ($2 == "QrEncoderDll.dll") } on && $1 == "Symbol:" { print $2 }' | sort)
  # The DLL exports the six functions and the extension's two; the example calls all but Pixel,
  # whose modules it reads with CopyPixels, so it imports each of those seven, and nothing that the
  # DLL does not export.
  called=$(grep -v 'zelQrEncoder_Pixel' <<<"$exports")
  unexported=$(comm -23 <(echo "$imports") <(echo "$exports"))
  missing=$(comm -13 <(echo "$imports") <(echo "$called"))
  if [[ $(wc -l <<<"$exports") != 8 || $(wc -l <<<"$called") != 7 || -n $unexported || -n $missing ]]; then
    fail "the $target Pascal example imports" $imports "from QrEncoderDll.dll, which exports" $exports
    continue
  fi

  for case in "${cases[@]}"; do
    options=${case%%$'\t'*} text=${case#*$'\t'}
    read -ra arguments <<<"$options"
    "$linux/tools/zelqr" -t ascii "${arguments[@]}" "$text" >"$dir/zelqr.out" 2>"$dir/zelqr.err"
    run_under_wine "$dir" "${arguments[@]}" "$text"
    if [[ $status != 0 ]] || ! cmp -s "$dir/zelqr.out" "$dir/pascal.out" ||
      ! cmp -s "$dir/zelqr.err" "$dir/pascal.err"; then
      fail "the $target Pascal example (exit $status) and zelqr differ for $options '$text':"
      diff -a "$dir/zelqr.out" "$dir/pascal.out" | head -20 >&2
      diff -a "$dir/zelqr.err" "$dir/pascal.err" >&2
    elif [[ $("$linux/tests/tools/support/read_drawing" <"$dir/pascal.out") != "$text" ]]; then
      fail "the $target Pascal example's drawing of '$text' does not read back as typed"
    fi
  done
  run_under_wine "$dir" ''
  if [[ $status != 1 || $(cat "$dir/pascal.err") != 'the library could not encode the text' ]]; then
    fail "the $target Pascal example on the empty text: exit $status, '$(cat "$dir/pascal.err")'"
  fi
  if [[ $failed == "$before" ]]; then
    echo "$target Pascal example imports" $imports "and prints what zelqr prints"
  fi
done
[[ $failed == 0 ]]
