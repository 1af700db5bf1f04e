#!/usr/bin/env bash
# Runs the host program against the Linux shared library and, under Wine, against both DLLs,
# and requires byte-identical output; the same for the command-line tool, which holds its own copy
# of the encoder and so runs from a folder without the DLL, and its file writing where Windows
# differs: a folder deeper than MAX_PATH and the NUL device, and PNG. Wine gets a fresh prefix in
# a temporary folder and no display.
# Usage: compare_with_wine.sh LINUX_BUILD_DIR MINGW32_BUILD_DIR MINGW64_BUILD_DIR
set -euo pipefail
linux=$1 mingw32=$2 mingw64=$3

source "$(dirname "$0")/wine_prefix.sh"

now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

start=$(now)
create_wine_prefix
echo "wine prefix created in $(seconds "$start" "$(now)") s"

"$linux/tests/windows/library_host" >"$work/linux.txt"
echo "linux host: $(wc -l <"$work/linux.txt") lines"

failed=0
for build in "$mingw32" "$mingw64"; do
  name=$(basename "$build")
  start=$(now)
  status=0
  timeout 600 wine "$build/bin/library_host.exe" >"$work/$name.txt" || status=$?
  echo "$name host under wine: exit $status in $(seconds "$start" "$(now)") s"
  if [[ $status != 0 ]]; then
    failed=1
  elif ! cmp -s "$work/linux.txt" "$work/$name.txt"; then
    echo "FAIL: $name host output differs from the Linux host:" >&2
    diff "$work/linux.txt" "$work/$name.txt" | head -40 >&2
    failed=1
  fi
done

# The tool writes its symbol in text mode, so Windows ends its lines with CR LF.
text='QR Code 2024'
linux_status=0
"$linux/tools/zelqr" "$text" >"$work/zelqr-linux.txt" 2>/dev/null || linux_status=$?
for build in "$mingw32" "$mingw64"; do
  name=$(basename "$build")
  status=0
  mkdir "$work/zelqr-$name" && cp "$build/bin/zelqr.exe" "$work/zelqr-$name/"
  timeout 600 wine "$work/zelqr-$name/zelqr.exe" "$text" >"$work/zelqr-$name.crlf" 2>/dev/null || status=$?
  tr -d '\r' <"$work/zelqr-$name.crlf" >"$work/zelqr-$name.txt"
  if [[ $status != "$linux_status" ]] || ! cmp -s "$work/zelqr-linux.txt" "$work/zelqr-$name.txt"; then
    echo "FAIL: $name zelqr.exe (exit $status) differs from the Linux tool (exit $linux_status)" >&2
    failed=1
  fi
done

# Files: an output folder deeper than MAX_PATH, where the file is made and then replaced whole
# with nothing left beside it, and the NUL device, which takes the symbol and leaves no file.
deep="$work/$(printf 'output-folder-%02d/' $(seq 1 24))"
windows_deep="Z:${deep//\//\\}"
mkdir -p "$deep" "$work/nul"
"$linux/tools/zelqr" -t svg "$text" >"$work/zelqr-linux.svg"
for build in "$mingw32" "$mingw64"; do
  name=$(basename "$build")
  for step in made replaced; do
    status=0
    timeout 600 wine "$build/bin/zelqr.exe" -t svg -o "${windows_deep}out.svg" "$text" || status=$?
    if [[ $status != 0 ]] || ! cmp -s "$work/zelqr-linux.svg" "$deep/out.svg" || [[ $(ls -A "$deep") != out.svg ]]; then
      echo "FAIL: $name zelqr.exe (exit $status): a file in a folder of ${#windows_deep} characters not $step" \
        "as on Linux; the folder holds: $(ls -A "$deep" | tr '\n' ' ')" >&2
      failed=1
    fi
  done
  rm -f "$deep"/*
  status=0
  exe=$(cd "$build/bin" && pwd)/zelqr.exe
  (cd "$work/nul" && timeout 600 wine "$exe" -t svg -o NUL "$text") || status=$?
  if [[ $status != 0 ]] || [[ -n $(ls -A "$work/nul") ]]; then
    echo "FAIL: $name zelqr.exe -o NUL exits $status and leaves: $(ls -A "$work/nul" | tr '\n' ' ')" >&2
    failed=1
  fi
  echo "$name zelqr.exe: a path of $((${#windows_deep} + 7)) characters and NUL checked"
done

# PNG, which zelqr.exe writes with the zlib it links in, for -o x.png and for a name without an
# extension: the same bytes as the Linux tool writes, and zxing-cpp reads the text back.
"$linux/tools/zelqr" -o "$work/zelqr-linux.png" "$text"
for build in "$mingw32" "$mingw64"; do
  name=$(basename "$build")
  for file in "$name.png" "$name-picture"; do
    status=0
    timeout 600 wine "$build/bin/zelqr.exe" -o "Z:${work//\//\\}\\$file" "$text" 2>/dev/null || status=$?
    read_back=$("$linux/tests/tools/support/read_drawing" "$work/$file" 2>/dev/null || true)
    if [[ $status != 0 ]] || ! cmp -s "$work/zelqr-linux.png" "$work/$file" || [[ $read_back != "$text" ]]; then
      echo "FAIL: $name zelqr.exe -o $file (exit $status) does not write the Linux tool's PNG; it reads as '$read_back'" >&2
      failed=1
    fi
  done
  echo "$name zelqr.exe: PNG checked"
done

# -r and --batch open files whose names are not ASCII, which the narrow fopen cannot, and the
# batch makes its pattern's folder, also a non-ASCII one; relative names, from the work folder.
printf '日本語のラベル\n' >"$work/ñötes 日本.txt"
printf 'ONE\nラベル\n\n' >"$work/lïst 名前.txt"
tool=$(realpath "$linux/tools/zelqr")
(cd "$work" && "$tool" -r 'ñötes 日本.txt' -t ascii >read-linux.txt &&
  "$tool" --batch 'lïst 名前.txt' -t ascii -o 'öut-linux/%d.txt')
for build in "$mingw32" "$mingw64"; do
  name=$(basename "$build")
  exe=$(realpath "$build/bin/zelqr.exe")
  status=0
  (cd "$work" && timeout 600 wine "$exe" -r 'ñötes 日本.txt' -t ascii >"read-$name.crlf" &&
    timeout 600 wine "$exe" --batch 'lïst 名前.txt' -t ascii -o "öut-$name/%d.txt") || status=$?
  tr -d '\r' <"$work/read-$name.crlf" >"$work/read-$name.txt"
  for file in 1.txt 2.txt; do
    if [[ -f "$work/öut-$name/$file" ]]; then tr -d '\r' <"$work/öut-$name/$file" >"$work/öut-$name/$file.lf"; fi
  done
  if [[ $status != 0 ]] || ! cmp -s "$work/read-linux.txt" "$work/read-$name.txt" ||
    ! cmp -s "$work/öut-linux/1.txt" "$work/öut-$name/1.txt.lf" ||
    ! cmp -s "$work/öut-linux/2.txt" "$work/öut-$name/2.txt.lf"; then
    echo "FAIL: $name zelqr.exe (exit $status) reads files with non-ASCII names unlike the Linux tool" >&2
    failed=1
  fi
  # The volume and file index tell that the output is the input, as st_dev and st_ino do.
  status=0
  (cd "$work" && timeout 600 wine "$exe" -r 'ñötes 日本.txt' -t svg -o 'ñötes 日本.txt' 2>/dev/null) || status=$?
  if [[ $status != 3 ]] || [[ $(cat "$work/ñötes 日本.txt") != 日本語のラベル ]]; then
    echo "FAIL: $name zelqr.exe (exit $status) did not refuse to write over its input file" >&2
    failed=1
  fi
done

# A console that takes virtual-terminal sequences, as Wine's does when script gives it a terminal,
# gets the drawing in ansiutf8's colours, as a Linux terminal that takes colour does; NO_COLOR
# keeps it plain. TERM is unset, as in a Windows console, so that the console mode alone decides.
for build in "$mingw32" "$mingw64"; do
  name=$(basename "$build")
  exe=$(realpath "$build/bin/zelqr.exe")
  # Wine's console hides and shows the cursor around each character it passes on.
  script -qec "env -u TERM timeout 600 wine '$exe' hello" /dev/null | sed 's/\x1b\[?25[lh]//g' >"$work/console-$name.txt" || true
  script -qec "env -u TERM NO_COLOR=1 timeout 600 wine '$exe' hello" /dev/null | sed 's/\x1b\[?25[lh]//g' >"$work/plain-$name.txt" || true
  if ! grep -qaF $'\e[40;37;1m' "$work/console-$name.txt" || grep -qaF $'\e[40;37;1m' "$work/plain-$name.txt"; then
    echo "FAIL: $name zelqr.exe does not draw in colour on a console that takes colour, or does with NO_COLOR" >&2
    failed=1
  fi
done

[[ $failed == 0 ]] && echo "wine and linux outputs are identical"
exit $failed
