#!/usr/bin/env bash
# The encoder core off x86: every source file of src/ compiled for wasm32-wasi, with and without
# NDEBUG, warnings as errors. On x86 the AVX2 builds and the processor checks hide the baseline's
# unused parameters and helpers; here only the portable code is left, so a warning that x86 builds
# never see stops the check. Compiles only: nothing is linked or run.
# Needs clang and, from Debian: wasi-libc libc++-14-dev-wasm32 libclang-rt-14-dev-wasm32 (the
# libc++ and compiler-rt of the clang in use). CXX and CC name other compilers.
# Usage: check_wasm_core.sh
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
cxx=${CXX:-clang++}
cc=${CC:-clang}
flags=(--target=wasm32-wasi -Wall -Wextra -Wpedantic -Werror -O2 -I"$source_dir/src" -I"$source_dir/include")

# The C++ library for the target must be there, or every file would fail on its first include.
if ! echo '#include <cstdint>' | "$cxx" "${flags[@]}" -std=c++20 -x c++ -fsyntax-only - 2>/dev/null; then
    echo "FAIL: $cxx cannot compile for wasm32-wasi; install wasi-libc libc++-14-dev-wasm32" \
        "libclang-rt-14-dev-wasm32 (for the clang in use)" >&2
    exit 1
fi

failed=0
count=0
while IFS= read -r -d '' file; do
    # The Windows DLL's entry point is built for Windows alone.
    [[ $file == */interface/dll_entry.cpp ]] && continue
    case $file in
        *.c) compile=("$cc" -std=c11) ;;
        *) compile=("$cxx" -std=c++20) ;;
    esac
    for assertions in -UNDEBUG -DNDEBUG; do
        if ! "${compile[@]}" "${flags[@]}" "$assertions" -c "$file" -o /dev/null; then
            echo "FAIL: ${file#"$source_dir"/} ($assertions)" >&2
            failed=1
        fi
    done
    count=$((count + 1))
done < <(find "$source_dir/src" \( -name '*.cpp' -o -name '*.c' \) -print0 | sort -z)

[[ $count -gt 0 ]] || { echo "FAIL: no source files under $source_dir/src" >&2; exit 1; }
[[ $failed == 0 ]] || exit 1
echo "ok: $count files of src/ compile for wasm32-wasi without a warning"
