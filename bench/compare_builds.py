#!/usr/bin/env python3
"""Times our encodes in two builds of bench/encode_benchmark and prints them side by side.

    bench/compare_builds.py BUILD_A BUILD_B [--min-time SECONDS] [--repetitions N]

Each case's fastest repetition counts: on a shared machine the noise only ever adds. The ratio
is BUILD_A's time divided by BUILD_B's; it is reported, not judged.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile


def times(build, min_time, repetitions):
    program = os.path.join(build, "bench", "encode_benchmark")
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run(
            [program, "--benchmark_filter=/ours$", f"--benchmark_min_time={min_time}",
             f"--benchmark_repetitions={repetitions}", f"--benchmark_out={out.name}",
             "--benchmark_out_format=json"],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        document = json.load(out)
    fastest = {}
    for run in document["benchmarks"]:
        if run.get("run_type") != "iteration" or run.get("error_occurred"):
            continue
        name = run["run_name"].removesuffix("/ours")
        fastest[name] = min(fastest.get(name, float("inf")), run["real_time"])
    return fastest


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("first")
    parser.add_argument("second")
    parser.add_argument("--min-time", default="0.1")
    parser.add_argument("--repetitions", type=int, default=3)
    args = parser.parse_args()
    first = times(args.first, args.min_time, args.repetitions)
    second = times(args.second, args.min_time, args.repetitions)
    a, b = os.path.basename(os.path.normpath(args.first)), os.path.basename(os.path.normpath(args.second))
    print(f"{'case':<26} {a + ' (us)':>16} {b + ' (us)':>16} {'ratio':>7}")
    worst = 0.0
    for name, time in first.items():
        if name in second:
            ratio = time / second[name]
            worst = max(worst, ratio)
            print(f"{name:<26} {time:16.2f} {second[name]:16.2f} {ratio:7.2f}")
    print(f"largest ratio: {worst:.2f}")


if __name__ == "__main__":
    sys.exit(main())
