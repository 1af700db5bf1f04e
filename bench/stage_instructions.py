#!/usr/bin/env python3
"""Instructions of one encode, stage by stage, from callgrind.

    stage_instructions.py BUILD_DIR [--against OLD_BUILD_DIR] [CASE ...]

CASE is VERSION-LEVEL-MASK-KIND, for instance 1-M-auto-url or 40-L-3-bytes (KIND url or bytes,
MASK auto or 0..7); the default is the five cases docs/speed.md lists. Each case runs
BUILD_DIR/bench/repeat_encode under callgrind twice, with 11 encodes and with 1; the difference
over 10 is one encode's instructions, without start-up and the making of the text. Functions are
put into stages by their names (the table below); the rest are listed under their own names.
With --against, each stage shows the other build's count first (any build with repeat_encode,
of this tree or an earlier one) and the ratio of the two.
"""
import os
import re
import subprocess
import sys
import tempfile

LEVELS = {"L": 0, "M": 1, "Q": 2, "H": 3}
DEFAULT_CASES = ["1-M-auto-url", "6-M-auto-url", "6-M-3-url", "40-L-auto-url", "40-L-3-url"]

# The stage of each function, by the first pattern its name (without namespace, template
# arguments or parameters) matches, in the encode's order; the names of earlier builds too, so
# that one table serves a comparison.
STAGES = [
    ("text and segments", r"TextLength|ClassifyRuns|Segment|Merge.*Pass|Shortest(Payload|Header)Bits"),
    ("version search and bit stream", r"FindSmallestVersion|WriteDataStream|AppendBits|DataStream|DataCodewords$"),
    ("error correction and interleaving", r"Ecc|Generator|Product|Divide|CodewordSequence|PlaceDataCodewords|StoreRemainder"),
    ("function patterns", r"FunctionP|DrawFinder|DrawAlignment|DrawVersion|ClearPlanes|SetColumnRun"),
    ("placement", r"PlaceCodewordBits|PlaceDataModules|PlacePair|PlaceRow|PlaceBlock|WalkByDeposit|WalkPairs|WalkLane|StartBits"),
    ("bit lines (packing, transpose, join)", r"Pack|Transpose|Join|SwapBitGroups|GatherRow"),
    ("penalty scoring", r"ScoreLanes|ScoreModuleLines|ScorePenalty|ScoreSmall|Points|Tally|RunMarks"),
    ("mask candidates", r"Candidates|ChooseMask|MaskLines|MaskLanes|FormatCells|MaskPeriods|SetFormatBits|DrawFormatLines|DrawFormatRuns"),
    ("masking, format and the byte matrix", r"WriteMaskedSymbol|WriteColumns|MaskSymbol|ApplyMask|DrawFormat|Collapse"),
    ("driver", r"EncodeSymbol|zelQrEncoder|DecideVersion|ClearOutside|BuildMatrix|ProcessorHas"),
    ("C library (memset, memcpy)", r"^libc"),
]


def run(binary, args, count, folder):
    out = os.path.join(folder, "callgrind.%d" % count)
    subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, binary, *args, str(count)],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    listing = subprocess.run(["callgrind_annotate", "--inclusive=no", "--threshold=100", "--auto=no", out],
                             check=True, capture_output=True, text=True).stdout
    counts = {}
    for line in listing.splitlines():
        m = re.match(r"\s*([\d,]+) \([ \d.]+%\)\s+(.*)$", line)
        if not m or "PROGRAM TOTALS" in line:
            continue
        name = m.group(2)
        name = re.sub(r"^(\?\?\?|[^ ]*?\.(?:c|cc|cpp|h|S)):", "", name)
        counts[name] = counts.get(name, 0) + int(m.group(1).replace(",", ""))
    return counts


def function_of(name):
    """The function's name without namespace, template arguments, parameters and binary."""
    if "libc.so" in name:
        return "libc " + name.split(" [")[0]
    name = name.replace("(anonymous namespace)::", "").split("(")[0].split(" [")[0]
    name = re.sub(r"<[^<>]*>", "", name).split(" ")[-1]
    return name.split("::")[-1]


def stage_of(name):
    for stage, pattern in STAGES:
        if re.search(pattern, function_of(name)):
            return stage
    return None


def measure(build, case):
    version, level, mask, kind = case.split("-")
    args = [version, str(LEVELS[level]), "-1" if mask == "auto" else mask, kind]
    binary = os.path.join(build, "bench", "repeat_encode")
    with tempfile.TemporaryDirectory() as folder:
        many = run(binary, args, 11, folder)
        one = run(binary, args, 1, folder)
    per_function = {k: (many[k] - one.get(k, 0)) / 10 for k in many}
    stages = {}
    for name, count in per_function.items():
        if abs(count) < 20 or "ld-linux" in name:
            continue
        stage = stage_of(name) or "other: " + function_of(name)[:60]
        stages[stage] = stages.get(stage, 0) + count
    return stages


def print_case(case, stages, old):
    total = sum(stages.values())
    order = [s for s, _ in STAGES]
    names = set(stages) | set(old or {})
    ranked = sorted(names, key=lambda s: (order.index(s) if s in order else len(order), -stages.get(s, 0)))
    if old is None:
        print("%s: %d instructions" % (case, round(total)))
        for stage in ranked:
            print("  %-40s %9d  %5.1f%%" % (stage, round(stages[stage]), 100 * stages[stage] / total))
        return
    old_total = sum(old.values())
    print("%s: %d instructions against %d (%.2fx fewer)" % (case, round(total), round(old_total), old_total / total))
    print("  %-40s %9s %9s  %s" % ("stage", "against", "this", "ratio"))
    for stage in ranked:
        before, after = old.get(stage, 0), stages.get(stage, 0)
        ratio = "%6.2fx" % (before / after) if after > 0 else "      -"
        print("  %-40s %9d %9d  %s" % (stage, round(before), round(after), ratio))


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    build = args.pop(0)
    against = None
    if args[:1] == ["--against"]:
        against = args[1]
        args = args[2:]
    for case in args or DEFAULT_CASES:
        print_case(case, measure(build, case), measure(against, case) if against else None)


if __name__ == "__main__":
    main()
