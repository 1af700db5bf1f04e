#!/usr/bin/env python3
"""Writes encode_driver_fuzzer seeds at the capacity edges into a folder.

For each mode, level and version group boundary (version 9 against 10, 26 against 27, and 40) the
longest text of that mode that fits and one more character: with no version requested, and with
the boundary version requested and no growth. Each also comes as a short seed of the fuzzer's
capacity-edge kind, which the fuzzer turns into the text itself. The capacities come from the
data codewords of the library's version table and the standard's bit lengths per mode.

    capacity_seeds.py OUTPUT_FOLDER
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
BOUNDARIES = (9, 26, 40)
LEVELS = "LMQH"
MODES = ("numeric", "alphanumeric", "byte", "kanji")

# Count-indicator widths by mode, for versions 1-9, 10-26 and 27-40.
COUNT_WIDTHS = ((10, 12, 14), (9, 11, 13), (8, 16, 16), (8, 10, 12))
# Characters of each mode that stay one segment: digits, alphanumeric characters that are no
# digits, bytes of no other class, two-byte Kanji characters.
CHARACTERS = (
    [b"%d" % d for d in range(10)],
    [bytes([c]) for c in b"ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:"],
    [bytes([c]) for c in b"abcdefghijklmnopqrstuvwxyz!#&()<>?@[]_{|}~"],
    [b"\x88\x9f", b"\x93\x5f", b"\xe4\xaa", b"\x81\x40", b"\x9f\xfc", b"\xe0\x40", b"\xeb\xbf"],
)

# The fuzzer's layout: the text (or the bytes its kind is made from) first, then one byte per
# number, the last byte read first: level, version, mask, growth, kind, then the kind's own.
RAW_TEXT, CAPACITY_EDGE = 0, 1


def data_codewords():
    """version -> the data codewords at L, M, Q, H, from src/version_table.h."""
    table = (ROOT / "src" / "version_table.h").read_text()
    rows = re.findall(r"\{\s*(\d+),\s*(\d+),\s*\{\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)\s*\}", table)
    codewords = {int(row[0]): [int(n) for n in row[2:]] for row in rows if int(row[0]) > 0}
    assert sorted(codewords) == list(range(1, 41)), "the version table has rows 1 to 40"
    return codewords


def segment_bits(mode, characters, version):
    group = 0 if version <= 9 else 1 if version <= 26 else 2
    payload = (
        10 * (characters // 3) + (0, 4, 7)[characters % 3],
        11 * (characters // 2) + 6 * (characters % 2),
        8 * characters,
        13 * characters,
    )[mode]
    return 4 + COUNT_WIDTHS[mode][group] + payload


def capacity(mode, version, level, codewords):
    bits = 8 * codewords[version][level]
    n = 0
    while segment_bits(mode, n + 1, version) <= bits:
        n += 1
    return n


def text_of(mode, characters):
    pool = CHARACTERS[mode]
    return b"".join(pool[i % len(pool)] for i in range(characters))


def numbers(level, version, mask, growth, kind):
    """The bytes the fuzzer reads its numbers from, the last one read first."""
    return bytes([kind, growth + 1, mask + 2, version + 1, level + 1])


def main(folder):
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    codewords = data_codewords()
    written = 0
    for mode, name in enumerate(MODES):
        for level, letter in enumerate(LEVELS):
            for boundary in BOUNDARIES:
                fits = capacity(mode, boundary, level, codewords)
                for extra, what in ((0, "fits"), (1, "one_more")):
                    stem = f"{name}_{letter}_v{boundary}_{what}"
                    text = text_of(mode, fits + extra)
                    mask = -1 if extra == 0 else (fits + boundary) % 8
                    calls = {"auto": (0, mask, 0), f"v{boundary}_no_growth": (boundary, mask, 0)}
                    for suffix, (version, call_mask, growth) in calls.items():
                        seed = text + numbers(level, version, call_mask, growth, RAW_TEXT)
                        (folder / f"{stem}_{suffix}").write_bytes(seed)
                        written += 1
                    # The same edge as the fuzzer's own kind: delta, edge version and mode follow the kind.
                    edge = b"\x07" + bytes([extra + 2, boundary - 1, mode]) + numbers(level, 0, 3, 0, CAPACITY_EDGE)
                    (folder / f"{stem}_edge_kind").write_bytes(edge)
                    written += 1
    print(f"{written} capacity-edge seeds in {folder}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
