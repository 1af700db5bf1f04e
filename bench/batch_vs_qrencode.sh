#!/usr/bin/env bash
# Times `zelqr --batch` against running qrencode once per line, on the same short URLs into PNG
# files of the same level, module size and margin, and prints both times and their ratio.
#   bench/batch_vs_qrencode.sh [ZELQR] [LINES]     (defaults: build/default/tools/zelqr, 10000)
set -euo pipefail
zelqr=${1:-build/default/tools/zelqr}
lines=${2:-10000}
command -v qrencode > /dev/null || { echo "needs qrencode (apt-get install qrencode)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/zelqr" "$work/qrencode"
for ((i = 1; i <= lines; ++i)); do printf 'https://example.com/p/%d?ref=label\n' $((i * 7919)); done > "$work/urls.txt"

seconds() { date +%s.%N; }
start=$(seconds)
"$zelqr" --batch "$work/urls.txt" -o "$work/zelqr/%05d.png" -l M -s 3 -m 4
middle=$(seconds)
n=0
while IFS= read -r url; do
  n=$((n + 1))
  qrencode -l M -s 3 -m 4 -o "$work/qrencode/$(printf '%05d' "$n").png" "$url"
done < "$work/urls.txt"
end=$(seconds)

[ "$(ls "$work/zelqr" | wc -l)" -eq "$lines" ] && [ "$(ls "$work/qrencode" | wc -l)" -eq "$lines" ]
python3 - "$start" "$middle" "$end" "$lines" <<'PY'
import sys
start, middle, end, lines = map(float, sys.argv[1:])
ours, theirs = middle - start, end - middle
print(f"{int(lines)} URLs to PNG: zelqr --batch {ours:.2f} s, qrencode once per line {theirs:.2f} s, "
      f"ratio {theirs / ours:.1f}")
PY
