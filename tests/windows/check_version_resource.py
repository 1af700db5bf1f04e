#!/usr/bin/env python3
"""Reads the version resource of a Windows binary and checks it against the project version.

Usage: check_version_resource.py FILE VERSION
Prints the strings it found; exits 1 when one is missing or disagrees with VERSION or the file name.
"""
import os
import sys

import pefile

REQUIRED = ("FileVersion", "ProductVersion", "ProductName", "FileDescription", "LegalCopyright",
            "OriginalFilename")


def read_strings(pe):
    strings = {}
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                strings.update({key.decode(): value.decode() for key, value in table.entries.items()})
    return strings


def fixed_version(high, low):
    return f"{high >> 16}.{high & 0xFFFF}.{low >> 16}.{low & 0xFFFF}"


def main(arguments):
    if len(arguments) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    path, version = arguments[1], arguments[2]
    pe = pefile.PE(path)
    if not hasattr(pe, "VS_FIXEDFILEINFO"):
        print(f"FAIL: {path} has no version resource", file=sys.stderr)
        return 1
    strings = read_strings(pe)
    for key in REQUIRED:
        print(f"{key}: {strings.get(key)}")
    fixed = pe.VS_FIXEDFILEINFO[0]
    expected = {
        "FileVersion": version,
        "ProductVersion": version,
        "ProductName": "QrEncoderDll",
        "OriginalFilename": os.path.basename(path),
        "fixed FileVersion": version + ".0",
        "fixed ProductVersion": version + ".0",
    }
    found = dict(strings)
    found["fixed FileVersion"] = fixed_version(fixed.FileVersionMS, fixed.FileVersionLS)
    found["fixed ProductVersion"] = fixed_version(fixed.ProductVersionMS, fixed.ProductVersionLS)
    failures = [f"{key} is {found.get(key)!r}, not {value!r}" for key, value in expected.items()
                if found.get(key) != value]
    failures += [f"{key} is empty" for key in REQUIRED if not strings.get(key)]
    for failure in failures:
        print(f"FAIL: {path}: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
