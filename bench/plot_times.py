#!/usr/bin/env python3
"""Plots encode time against version for every encoder in a run of bench/encode_benchmark.

    bench/plot_times.py TIMES.json PICTURE.png

TIMES.json is the benchmark's --benchmark_out=TIMES.json --benchmark_out_format=json. The rows
of the picture are the automatic mask and mask 3; its columns the web addresses at level M
(versions 1 to 6) and the texts that fill versions 1, 10, 25 and 40 at levels L and H. Each
case's fastest repetition counts, as in the benchmark's own table.
"""
import argparse
import json
import re
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402 (the backend must be chosen first)

ENCODERS = ["ours", "libqrencode", "qrcodegen", "zint", "zxing-cpp"]
COLUMNS = [("M", "url", "level M, web addresses"), ("L", "url", "level L, addresses filling the version"),
           ("H", "url", "level H, addresses filling the version")]
ROWS = [("auto", "automatic mask"), ("mask3", "mask 3")]
CASE = re.compile(r"^v(\d+)-([LMQH])-(url|bytes)-(auto|mask3)/([a-z0-9-]+)$")
TO_MICROSECONDS = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}


def fastest_times(document):
    """{(level, text, mask, encoder): {version: microseconds}} from the benchmark's runs."""
    times = {}
    for run in document["benchmarks"]:
        if run.get("run_type") != "iteration" or run.get("error_occurred"):
            continue
        found = CASE.match(run["run_name"])
        if not found or found.group(5) not in ENCODERS:
            continue
        version, level, text, mask, encoder = found.groups()
        time = run["real_time"] * TO_MICROSECONDS[run["time_unit"]]
        series = times.setdefault((level, text, mask, encoder), {})
        series[int(version)] = min(series.get(int(version), time), time)
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("times")
    parser.add_argument("picture")
    args = parser.parse_args()
    with open(args.times, encoding="utf-8") as file:
        times = fastest_times(json.load(file))
    if not any(key[3] == "ours" for key in times):
        sys.exit(f"{args.times}: no times of ours in it")

    figure, axes = plt.subplots(len(ROWS), len(COLUMNS), figsize=(13, 7.5), sharey=True, squeeze=False)
    colours = plt.get_cmap("tab10")
    for r, (mask, mask_title) in enumerate(ROWS):
        for c, (level, text, column_title) in enumerate(COLUMNS):
            ax = axes[r][c]
            for e, encoder in enumerate(ENCODERS):
                series = times.get((level, text, mask, encoder))
                if not series:
                    continue
                versions = sorted(series)
                ax.plot(versions, [series[v] for v in versions], marker="o", color=colours(e), label=encoder,
                        linewidth=2.5 if encoder == "ours" else 1.5)
            ax.set_yscale("log")
            ax.set_title(f"{column_title}, {mask_title}", fontsize=10)
            ax.grid(True, which="both", linewidth=0.3)
            if r == len(ROWS) - 1:
                ax.set_xlabel("version")
            if c == 0:
                ax.set_ylabel("µs per encode")
    handles, labels = axes[0][0].get_legend_handles_labels()
    figure.suptitle("Encode time against version (log scale; lower is faster)")
    figure.legend(handles, labels, loc="upper center", bbox_to_anchor=(0.5, 0.955), ncol=len(labels), frameon=False)
    figure.tight_layout(rect=(0, 0, 1, 0.92))
    figure.savefig(args.picture, dpi=100, metadata={"Software": None})
    return 0


if __name__ == "__main__":
    sys.exit(main())
