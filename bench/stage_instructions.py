#!/usr/bin/env python3
"""Instructions of one encode, stage by stage, from callgrind.

    stage_instructions.py BUILD_DIR [CASE ...]

CASE is VERSION-LEVEL-MASK-KIND, for instance 1-M-auto-url or 40-L-3-bytes (KIND url or bytes,
MASK auto or 0..7); the default is the four cases the README lists. Each case runs
BUILD_DIR/bench/repeat_encode under callgrind twice, with 11 encodes and with 1; the difference
over 10 is one encode's instructions, without start-up and the making of the text. Functions are
put into stages by their names (the table below); the rest are listed under their own names.
"""
import os
import re
import subprocess
import sys
import tempfile

LEVELS = {"L": 0, "M": 1, "Q": 2, "H": 3}
DEFAULT_CASES = ["1-M-auto-url", "6-M-auto-url", "40-L-auto-bytes", "40-L-3-bytes"]

# The stage of each function, by the first pattern its name matches, in the encode's order.
STAGES = [
    ("text and segments", r"TextLength|Segment|Classif|Merge|Payload"),
    ("version search and bit stream", r"FindSmallestVersion|Stream|DataBit|DataCodewords|Append|Write"),
    ("error correction and interleaving", r"Ecc|Generator|Product|Codeword|ReedSolomon|Remainder|Block"),
    ("function patterns", r"FunctionPattern|FunctionBits|Finder|Alignment|Timing|Version(Bits|Info)"),
    ("placement", r"PlaceData|PlacePair|PlaceRow|PlaceBlock|Placement"),
    ("bit lines (packing, transpose)", r"Pack|Transpose|JoinLines|SwapBitGroups|Lines(From)?"),
    ("penalty scoring", r"Score(Lanes|ModuleLines|Penalty)|Points|Tally|RunMarks"),
    ("mask candidates", r"MaskCandidates|MaskLines|FormatCells|MaskPeriods|ChooseMask|SetFormat"),
    ("masking, format and output", r"Mask|Format|Collapse|Spread|Expand|Output|Matrix"),
    ("driver", r"EncodeSymbol|zelQrEncoder|DecideVersion|ClearOutside"),
    ("C library (memset, memcpy)", r"libc\.so|mem(set|cpy|move)"),
]


def run(binary, args, count, folder):
    out = os.path.join(folder, "callgrind.%d" % count)
    subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, binary, *args, str(count)],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    listing = subprocess.run(["callgrind_annotate", "--inclusive=no", "--threshold=100", out],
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
    """The function's qualified name without its parameters and binary."""
    if "libc.so" in name:
        return "libc.so " + name.split("(")[0]
    return name.replace("(anonymous namespace)::", "").split("(")[0].split(" [")[0]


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


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    for case in sys.argv[2:] or DEFAULT_CASES:
        stages = measure(build, case)
        total = sum(stages.values())
        print("%s: %d instructions" % (case, round(total)))
        order = [s for s, _ in STAGES]
        for stage in sorted(stages, key=lambda s: (order.index(s) if s in order else len(order), -stages[s])):
            print("  %-40s %9d  %5.1f%%" % (stage, round(stages[stage]), 100 * stages[stage] / total))


if __name__ == "__main__":
    main()
