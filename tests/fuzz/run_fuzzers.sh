#!/usr/bin/env bash
# Runs the libFuzzer targets of build/fuzz (cmake --preset fuzz && cmake --build --preset fuzz).
#   run_fuzzers.sh ci                 every target for its share of CI's time, two at a time, from
#                                     its corpus; new inputs go to a scratch folder, removed after.
#   run_fuzzers.sh campaign SECONDS [-j JOBS] [TARGET...]
#                                     each target in turn for SECONDS on JOBS processes (-fork;
#                                     every core by default), its inputs kept in
#                                     build/fuzz/campaign/TARGET between campaigns; then its corpus
#                                     in the source tree is replaced by the minimised merge of both.
# A difference, a crash or a sanitizer report fails the run; the input that caused it is written
# to build/fuzz/artifacts, printed at the end. Add it to the target's corpus and to a test.
# encode_driver_fuzzer also starts from the capacity-edge texts of capacity_seeds.py.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/fuzz
fuzzers=$build/tests/fuzz
artifacts=$build/artifacts

# The targets and their seconds in CI, one to a line, as tests/fuzz/CMakeLists.txt lists them.
list=$fuzzers/fuzzers.txt

# Inputs long enough for the longest text (7089 bytes) and a little past it; two bytes a character
# for the stream writer's Kanji segments. libFuzzer stops at 4096 bytes unless told.
declare -A MaxLength=([encode_driver_fuzzer]=7200 [segmentation_fuzzer]=7100 [stream_writer_fuzzer]=16384)
# libFuzzer grows its inputs slowly from the shortest; the whole call needs long texts at once.
declare -A Extra=([encode_driver_fuzzer]=-len_control=0)

corpus_dir() { echo "tests/fuzz/corpus/${1%_fuzzer}"; }

# The options every run of a target takes.
options() { echo "-max_len=${MaxLength[$1]:-4096} ${Extra[$1]:-} -timeout=30 -rss_limit_mb=4096"; }

# The seed folders of a target: its corpus, and for the whole call the capacity edges in $2.
seed_dirs() {
  corpus_dir "$1"
  if [ "$1" = encode_driver_fuzzer ]; then echo "$2"; fi
}

# One target for its CI seconds; its log is printed only when it fails.
run_ci_target() {
  local target=$1 seconds=$2 work=$3 status=0
  mkdir -p "$work/$target"
  # shellcheck disable=SC2046
  "$fuzzers/$target" $(options "$target") -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$artifacts/$target-" "$work/$target" $(seed_dirs "$target" "$work/edges") \
    >"$work/$target.log" 2>&1 || status=$?
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec)|DONE' "$work/$target.log" | sed "s/^/$target: /"
  if [ $status -ne 0 ]; then
    tail -n 40 "$work/$target.log"
    cp "$work/$target.log" "$artifacts/$target.log"
    echo "$target failed; its input and log are in $artifacts" >&2
  fi
  return $status
}

case "${1:-}" in
ci | campaign)
  [ -f "$list" ] || { echo "$list is missing: cmake --preset fuzz && cmake --build --preset fuzz" >&2; exit 2; }
  ;;&
ci)
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$artifacts"
  python3 tests/fuzz/capacity_seeds.py "$work/edges"
  export -f run_ci_target options seed_dirs corpus_dir
  export fuzzers artifacts
  # Arrays do not pass to child shells: each child declares them again. Longest first, so that
  # the two processes finish together.
  status=0
  sort -k2,2nr "$list" | sed "s|\$| $work|" |
    xargs -P 2 -L 1 bash -c "$(declare -p MaxLength Extra); run_ci_target \"\$@\"" run_ci_target || status=$?
  [ $status -eq 0 ] || echo "artifacts: $artifacts" >&2
  exit $status
  ;;
campaign)
  seconds=${2:?seconds per target}
  shift 2
  jobs=$(nproc)
  if [ "${1:-}" = -j ]; then
    jobs=${2:?job count}
    shift 2
  fi
  if [ $# -eq 0 ]; then
    mapfile -t targets < <(cut -d' ' -f1 "$list")
    set -- "${targets[@]}"
  fi
  mkdir -p "$artifacts"
  edges=$build/campaign/capacity_edges
  python3 tests/fuzz/capacity_seeds.py "$edges"
  for target in "$@"; do
    kept=$build/campaign/$target
    merged=$build/campaign/$target.merged
    mkdir -p "$kept"
    # shellcheck disable=SC2046
    "$fuzzers/$target" $(options "$target") -fork="$jobs" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$artifacts/$target-" "$kept" $(seed_dirs "$target" "$edges")
    # The smallest set of the corpus and the campaign's inputs that covers what both cover.
    rm -rf "$merged"
    mkdir -p "$merged"
    # shellcheck disable=SC2046
    "$fuzzers/$target" $(options "$target") -merge=1 "$merged" "$(corpus_dir "$target")" "$kept"
    rm -rf "$(corpus_dir "$target")"
    mv "$merged" "$(corpus_dir "$target")"
  done
  echo "artifacts: $artifacts"
  ;;
*)
  sed -n '2,12p' "$0" >&2
  exit 2
  ;;
esac
