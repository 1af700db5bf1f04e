#!/usr/bin/env python3
"""Times one `zelqr -o x.png TEXT` process against one `qrencode -o x.png TEXT` process.

The runs alternate, one of each in turn, so that both see the same machine at the same moment.
Each output name is new to its run (the file of the run before is removed untimed), and with
--overwrite each run replaces the file the run before it wrote.
  bench/process_vs_qrencode.py [--zelqr PATH] [--runs N] [--overwrite] [--dir DIR]
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

TEXT = "https://example.com/p/7919?ref=label"


def run(argv):
    start = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, os.environ)
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter_ns() - start
    if status != 0:
        sys.exit(f"{argv[0]} failed: status {status}")
    return elapsed / 1e3


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zelqr", default="build/default/tools/zelqr")
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--overwrite", action="store_true")
    parser.add_argument("--dir", help="folder for the output files (default: a new one in the current folder)")
    args = parser.parse_args()
    qrencode = shutil.which("qrencode")
    if qrencode is None:
        sys.exit("needs qrencode (apt-get install qrencode)")
    work = tempfile.mkdtemp(prefix="bench-", dir=args.dir or ".")
    ours_png, theirs_png = os.path.join(work, "ours.png"), os.path.join(work, "theirs.png")
    commands = {
        "zelqr": [os.path.abspath(args.zelqr), "-l", "L", "-s", "3", "-m", "4", "-o", ours_png, TEXT],
        "qrencode": [qrencode, "-o", theirs_png, TEXT],
    }
    outputs = {"zelqr": ours_png, "qrencode": theirs_png}
    times = {name: [] for name in commands}
    try:
        for name in commands:  # once untimed each, so that both start from warm caches
            run(commands[name])
        for _ in range(args.runs):
            for name, argv in commands.items():
                if not args.overwrite and os.path.exists(outputs[name]):
                    os.unlink(outputs[name])
                times[name].append(run(argv))
    finally:
        shutil.rmtree(work)
    mode = "replacing the file" if args.overwrite else "a new file each run"
    print(f"{args.runs} interleaved runs each, {mode}, in {os.path.realpath(args.dir or '.')}")
    for name, values in times.items():
        print(f"  {name:9} median {statistics.median(values):8.0f} us   mean {statistics.mean(values):8.0f} us"
              f"   min {min(values):8.0f} us")
    ratio = statistics.median(times["zelqr"]) / statistics.median(times["qrencode"])
    print(f"  zelqr / qrencode (medians): {ratio:.2f}")


if __name__ == "__main__":
    main()
