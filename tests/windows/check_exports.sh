#!/usr/bin/env bash
# Reads a built QrEncoderDll.dll with objdump and checks what a Windows host relies on: the
# export table (library name, the six functions at ordinals 1 to 6 and the extension's two at 7
# and 8), the import table (system DLLs only), that no part of the C++ runtime is linked in, and
# the entry point reaching the library's own DllMain.
# Usage: check_exports.sh OBJDUMP DLL LINK_MAP 32|64
set -euo pipefail
objdump=$1 dll=$2 map=$3 bits=$4

if [[ $bits == 32 ]]; then
  expected=$'1 _zelQrEncoder_Encode@20\n2 _zelQrEncoder_ErrorCorrectionLevel@0\n3 _zelQrEncoder_Masking@0\n4 _zelQrEncoder_Pixel@8\n5 _zelQrEncoder_SymbolSize@0\n6 _zelQrEncoder_Version@0\n7 _zelQrEncoder_EncodeBytes@28\n8 _zelQrEncoder_CopyPixels@8'
  dllmain='DllMain@12'
else
  expected=$'1 zelQrEncoder_Encode\n2 zelQrEncoder_ErrorCorrectionLevel\n3 zelQrEncoder_Masking\n4 zelQrEncoder_Pixel\n5 zelQrEncoder_SymbolSize\n6 zelQrEncoder_Version\n7 zelQrEncoder_EncodeBytes\n8 zelQrEncoder_CopyPixels'
  dllmain='DllMain'
fi

listing=$("$objdump" -p "$dll")
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

exports=$(sed -n '/^The Export Tables/,/^PE File Base Relocations/p' <<<"$listing")
library=$(awk '$1 == "Name" && NF == 3 { print $3; exit }' <<<"$exports")
[[ $library == QrEncoderDll.dll ]] || fail "export table names the library '$library'"

base=$(awk '$1 == "Ordinal" && $2 == "Base" { print $3; exit }' <<<"$exports")
# objdump 2.40 numbers the name table from 0; later versions print the biased ordinal and say so
# in the table's heading.
named=$(awk -v base="$base" '
  /^\[Ordinal\/Name Pointer\] Table/ { inside = 1; bias = ($0 ~ /Ordinal Base/) ? 0 : base; next }
  inside && /^\t\[/ { gsub(/[][]/, " "); print $1 + bias, $2; next }
  inside { inside = 0 }' <<<"$exports" | sort -n)
[[ $named == "$expected" ]] || fail $'exported names and ordinals:\n'"$named"$'\nexpected:\n'"$expected"

addresses=$(awk '/^\t\[ *[0-9]+\] \+base\[/ { n++ } END { print n + 0 }' <<<"$exports")
[[ $base == 1 && $addresses == 8 ]] || fail "export address table has $addresses entries from ordinal $base"

imports=$(awk '$1 == "DLL" && $2 == "Name:" { print $3 }' <<<"$listing")
while read -r name; do
  case ${name,,} in
    kernel32.dll | msvcrt.dll) ;;
    *) fail "imports $name, which is not a system DLL" ;;
  esac
done <<<"$imports"

# The map names the object whose .text holds each symbol; DllMain must be ours, not the
# runtime's default stub.
origin=$(awk -v symbol="$dllmain" '
  $1 == ".text" && NF >= 4 { object = $4 }
  NF == 2 && $1 ~ /^0x/ && $2 == symbol { print object; exit }' "$map")
[[ $origin == */dll_entry.cpp.obj ]] || fail "$dllmain comes from '${origin:-nowhere}'"

# The map's first section names every archive member linked in: none may come from the C++
# runtime, which the library's code does not need (a guarded static once pulled in its whole
# exception machinery).
runtime_members=$(awk '/^Archive member included/ { inside = 1; next }
  inside && /^(Discarded|Memory Configuration|Allocating common)/ { exit }
  inside && /^[^ ]/ && /libstdc\+\+\.a\(/ { sub(/.*\//, ""); print }' "$map")
[[ -z $runtime_members ]] || fail $'links in the C++ runtime:\n'"$runtime_members"

entry=$(awk '$1 == "AddressOfEntryPoint" { print $2 }' <<<"$listing")
image_base=$(awk '$1 == "ImageBase" { print $2 }' <<<"$listing")
startup=$(awk '$1 ~ /^0x/ && $2 ~ /^DllMainCRTStartup(@12)?$/ { print $1; exit }' "$map")
[[ -n $startup && $((startup - 0x$image_base)) == $((0x$entry)) ]] ||
  fail "entry point $entry is not the runtime's DllMainCRTStartup, which calls DllMain"

echo "library: $library"
echo "exports (ordinal name):"
sed 's/^/  /' <<<"$named"
echo "imports: $(tr '\n' ' ' <<<"$imports")"
echo "C++ runtime members linked in: ${runtime_members:-none}"
echo "entry: DllMainCRTStartup -> $dllmain from $(basename "$origin")"
exit $failed
