#!/usr/bin/env python3
"""Fails when a plain form in tests/reference leans on the library beyond the declared interface.

A plain form may include only the headers of the shared types and tables, and may name only the
types, limits, cell flags and the version table from them: every other name the library declares
at namespace level (its helpers, constants and tables) must not appear, unless the plain forms
declare a name of their own for it and use it unqualified. Run with the source tree's root.
"""
import pathlib
import re
import sys

# The headers that declare the interface the plain forms are called through.
ALLOWED_HEADERS = {
    "data/bit_stream.h",
    "data/data_words.h",
    "data/segmentation.h",
    "data/text_reading.h",
    "ecc/codeword_sequence.h",
    "version_table.h",
    "symbol/module_matrix.h",
    "symbol/module_lines.h",
}

# What the plain forms may take from them: the types and their members (how a text is read among
# them, but not the designator's bits), the limits that size them, the cell flags and mask numbering, the bit
# lines that the scoring takes, and the version table, the one shared table.
INTERFACE_NAMES = {
    "DataBitBuffer", "SegmentMode", "ModeNumeric", "ModeAlphanumeric", "ModeByte", "ModeKanji",
    "VersionGroup", "VERSION_GROUP_COUNT", "DATA_BIT_LIMIT", "DATA_BYTE_LIMIT",
    "SegmentTable", "SEGMENT_TABLE_SIZE", "TextReading",
    "CodewordSequence",
    "VERSION_MIN", "VERSION_MAX", "LEVEL_COUNT", "ALIGNMENT_COORDINATE_LIMIT", "CODEWORD_LIMIT",
    "BLOCK_LIMIT", "BlockGroup", "VersionRecord", "VersionTable",
    "MATRIX_SIZE", "ModuleMatrix", "CELL_FUNCTION", "CELL_FUNCTION_DARK", "CELL_DATA_DARK",
    "CELL_MASKED_DARK", "FUNCTION_LIGHT", "FUNCTION_DARK", "MASK_COUNT", "MASK_AUTOMATIC",
    "ModuleLines", "LINE_MARGIN",
}

IDENTIFIER = re.compile(r"[A-Za-z_]\w*")


def strip_comments_and_literals(text):
    """The code with comments, string and character literals blanked, line breaks kept."""
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
    return pattern.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def declared_names(text):
    """Names declared at namespace level: the code base indents nothing inside a namespace, so
    these are the lines that start in the first column."""
    names = set()
    for line in strip_comments_and_literals(text).splitlines():
        if not line or line[0].isspace() or line.startswith(("#", "}", "namespace", "using namespace")):
            continue
        if line.startswith("template"):
            continue
        kind = re.match(r"(?:struct|enum(?:\s+class)?)\s+([A-Za-z_]\w*)", line)
        if kind:
            names.add(kind.group(1))
            body = line[line.find("{") + 1:] if "{" in line else ""
            names.update(m.group(1) for m in re.finditer(r"([A-Za-z_]\w*)\s*(?:=[^,}]*)?[,}]", body))
            continue
        alias = re.match(r"using\s+([A-Za-z_]\w*)\s*=", line)
        if alias:
            names.add(alias.group(1))
            continue
        head = re.split(r"[(=\[{;]", line, maxsplit=1)[0]
        words = IDENTIFIER.findall(head)
        if len(words) >= 2:
            names.add(words[-1])
    return names


def main(root):
    root = pathlib.Path(root)
    library = set()
    for header in (root / "src").rglob("*.h"):
        library |= declared_names(header.read_text())
    plain_files = sorted(p for p in (root / "tests" / "reference").iterdir() if p.suffix in (".h", ".cpp"))
    own = set()
    for path in plain_files:
        own |= declared_names(path.read_text())
    forbidden = library - INTERFACE_NAMES

    problems = []
    for path in plain_files:
        text = path.read_text()
        for number, line in enumerate(text.splitlines(), 1):
            include = re.match(r'\s*#\s*include\s*"([^"]+)"', line)
            if include and not include.group(1).startswith("reference/") and include.group(1) not in ALLOWED_HEADERS:
                problems.append(f"{path.name}:{number}: includes {include.group(1)}")
        code = strip_comments_and_literals(text)
        for number, line in enumerate(code.splitlines(), 1):
            if line.lstrip().startswith("#"):
                continue
            for match in IDENTIFIER.finditer(line):
                name = match.group(0)
                if name not in forbidden:
                    continue
                before = line[: match.start()].rstrip()
                if before.endswith((".", "->")):
                    continue  # a member
                qualified = re.search(r"(\w*)\s*::$", before)
                if name in own and (not qualified or qualified.group(1) == "reference"):
                    continue  # the plain form's own of that name
                problems.append(f"{path.name}:{number}: uses the library's {name}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2]))
