#!/usr/bin/env python3
"""make plus a save to an in-memory PNG with qrencoderdll, segno and python-qrcode, per symbol.

Usage: QRENCODERDLL_LIBRARY=build/default/src/libQrEncoderDll.so.1 python3 bench/python_benchmark.py
       [--seconds S] [--require-targets]

Each encoder makes the same text at the same version and level (its own mask choice), at one
pixel a module with a quiet zone of four, and writes a PNG into a BytesIO. The table gives the
best of several timed rounds per call, and how many times the time of qrencoderdll each peer
takes. The texts are byte segments of lower-case letters, the longest that each version holds.
python-qrcode draws its PNG with Pillow, where installed (python3-pil), as it does by default.
With --require-targets the exit status is 1 unless qrencoderdll is at least 20 times as fast as
segno at v10-L and v40-L and faster than both peers at v1-M.
"""

import argparse
import io
import os
import sys
import timeit

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python"))

import qrencoderdll  # noqa: E402

# (name, version, level, characters): the byte capacity of each version at its level.
# The least ratio of segno's time to ours that each case must reach with --require-targets.
CASES = [("v1-M", 1, "M", 14, 1), ("v10-L", 10, "L", 271, 20), ("v40-L", 40, "L", 2953, 20)]


def text_of(length):
    return ("the quick brown fox jumps over the lazy dog " * 100)[:length].replace(" ", "x")


def ours(text, version, level):
    def run():
        out = io.BytesIO()
        qrencoderdll.make(text, level=level, version=version).save(out, kind="png")
        return out

    return run


def segno_run(text, version, level):
    import segno

    def run():
        out = io.BytesIO()
        segno.make(text, error=level, version=version, boost_error=False, micro=False).save(out, kind="png")
        return out

    return run


def qrcode_run(text, version, level):
    import qrcode
    import qrcode.constants

    levels = {"L": qrcode.constants.ERROR_CORRECT_L, "M": qrcode.constants.ERROR_CORRECT_M}

    def run():
        code = qrcode.QRCode(version=version, error_correction=levels[level], box_size=1, border=4)
        code.add_data(text)
        code.make(fit=False)
        out = io.BytesIO()
        code.make_image().save(out)
        return out

    return run


def best_seconds(function, seconds):
    """The best time per call of rounds of about a tenth of ``seconds`` each."""
    timer = timeit.Timer(function)
    number, total = timer.autorange()  # calls that take at least 0.2 s
    number = max(1, int(number * seconds / 10 / total))
    return min(timer.repeat(repeat=10, number=number)) / number


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seconds", type=float, default=1.0, help="about how long to time each case")
    parser.add_argument("--require-targets", action="store_true", help="fail when a target is missed")
    arguments = parser.parse_args()
    peers = [("segno", segno_run), ("qrcode", qrcode_run)]
    print("| symbol | qrencoderdll | segno | qrcode | segno / ours | qrcode / ours |")
    print("|---|---:|---:|---:|---:|---:|")
    missed = []
    for name, version, level, length, segno_target in CASES:
        text = text_of(length)
        symbol = qrencoderdll.make(text, level=level, version=version, strict=True)
        assert symbol.version == version, (name, symbol.version)
        ours_time = best_seconds(ours(text, version, level), arguments.seconds)
        times = [best_seconds(make_run(text, version, level), arguments.seconds) for _, make_run in peers]
        print(
            "| %s | %.1f µs | %.1f µs | %.1f µs | %.1f× | %.1f× |"
            % (name, ours_time * 1e6, times[0] * 1e6, times[1] * 1e6, times[0] / ours_time, times[1] / ours_time)
        )
        if times[0] / ours_time < segno_target or times[1] <= ours_time:
            missed.append("%s: below %d times segno's speed or not faster than python-qrcode" % (name, segno_target))
    for line in missed:
        print("missed target:", line, file=sys.stderr)
    return 1 if missed and arguments.require_targets else 0


if __name__ == "__main__":
    sys.exit(main())
