#!/usr/bin/env bash
# Runs the libFuzzer targets of build/fuzz (cmake --preset fuzz && cmake --build --preset fuzz).
#   run_fuzzers.sh ci                 every target for its share of CI's time, two at a time, from
#                                     the seed corpus; new inputs go to a scratch folder.
#   run_fuzzers.sh campaign SECONDS [TARGET...]
#                                     each target in turn for SECONDS on every core (-fork), its
#                                     corpus kept in build/fuzz/campaign/TARGET between campaigns.
# A difference, a crash or a sanitizer report fails the run; the input that caused it is written
# to the artifacts folder printed at the end. Add it to the target's seed corpus and to a test.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/fuzz
fuzzers=$build/tests/fuzz
seeds=tests/fuzz/corpus

# Seconds of each target in CI: 360 in all, six minutes of fuzzing in about three on two cores.
declare -A CiSeconds=(
  [encode_fuzzer]=90 [encode_driver_fuzzer]=90 [penalty_fuzzer]=45 [placement_fuzzer]=45
  [segmentation_fuzzer]=35 [stream_writer_fuzzer]=35 [reed_solomon_fuzzer]=20)
# Inputs long enough for the longest text (7089 bytes) and a little past it; two bytes a character
# for the stream writer's Kanji segments. libFuzzer stops at 4096 bytes unless told.
declare -A MaxLength=([encode_driver_fuzzer]=7200 [segmentation_fuzzer]=7100 [stream_writer_fuzzer]=16384)
Targets=(encode_fuzzer encode_driver_fuzzer penalty_fuzzer placement_fuzzer segmentation_fuzzer
  stream_writer_fuzzer reed_solomon_fuzzer)

# The whole-call fuzzer keeps its corpus beside its test, which replays it.
max_length() { echo "-max_len=${MaxLength[$1]:-4096}"; }

seed_dir() {
  if [ "$1" = encode_fuzzer ]; then echo tests/robustness/corpus; else echo "$seeds/${1%_fuzzer}"; fi
}

# One target for its CI seconds from its seeds; its log is printed only when it fails.
run_ci_target() {
  local target=$1 seconds=$2 length=$3 work=$4 status=0
  mkdir -p "$work/$target"
  "$fuzzers/$target" "$length" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$work/$target-" "$work/$target" "$(seed_dir "$target")" >"$work/$target.log" 2>&1 || status=$?
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec)|DONE' "$work/$target.log" | sed "s/^/$target: /"
  if [ $status -ne 0 ]; then
    tail -n 40 "$work/$target.log"
    echo "$target failed; its input is in $work" >&2
  fi
  return $status
}

case "${1:-}" in
ci)
  work=$(mktemp -d)
  export -f run_ci_target seed_dir
  export fuzzers seeds
  # Longest first, so that the two cores finish together.
  for target in "${Targets[@]}"; do echo "$target ${CiSeconds[$target]} $(max_length "$target") $work"; done |
    xargs -P 2 -L 1 bash -c 'run_ci_target "$@"' run_ci_target
  ;;
campaign)
  seconds=${2:?seconds per target}
  shift 2
  [ $# -gt 0 ] || set -- "${Targets[@]}"
  for target in "$@"; do
    corpus=$build/campaign/$target
    mkdir -p "$corpus" "$build/campaign/artifacts"
    "$fuzzers/$target" "$(max_length "$target")" -fork="$(nproc)" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$build/campaign/artifacts/$target-" "$corpus" "$(seed_dir "$target")"
  done
  echo "artifacts: $build/campaign/artifacts"
  ;;
*)
  sed -n '2,9p' "$0" >&2
  exit 2
  ;;
esac
