"""The symbol as PNG, SVG, EPS, PBM and text, and the drawings for a terminal.

Every writer takes the matrix (rows of 0 and 1, 1 dark), the pixels per module (``scale``), the
quiet zone in modules (``border``) and, where the kind has colours, the two colours as
(red, green, blue, alpha) or None for transparent; each returns the file's bytes.
"""

from __future__ import annotations

import re
import struct
import zlib
from typing import Callable, Dict, List, Optional, Sequence, Tuple

Colour = Tuple[int, int, int, int]
Matrix = Sequence[bytearray]

BLACK: Colour = (0, 0, 0, 255)
WHITE: Colour = (255, 255, 255, 255)
_NAMED = {"black": BLACK, "white": WHITE}


def parse_colour(value: object, argument: str) -> Optional[Colour]:
    """A colour from "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", "black", "white", an (r, g, b)
    or (r, g, b, a) tuple of 0 to 255, or None for transparent."""
    if value is None:
        return None
    if isinstance(value, str):
        named = _NAMED.get(value.lower())
        if named is not None:
            return named
        digits = value[1:]
        if value.startswith("#") and len(digits) in (3, 4, 6, 8) and re.fullmatch("[0-9a-fA-F]+", digits):
            if len(digits) <= 4:
                digits = "".join(digit * 2 for digit in digits)
            channels = [int(digits[i : i + 2], 16) for i in range(0, len(digits), 2)]
            return tuple(channels + [255] * (4 - len(channels)))  # type: ignore[return-value]
    elif isinstance(value, tuple) and len(value) in (3, 4):
        if all(isinstance(channel, int) and not isinstance(channel, bool) and 0 <= channel <= 255 for channel in value):
            return tuple(value) + (255,) * (4 - len(value))  # type: ignore[return-value]
    raise ValueError(
        "%s=%r is not a colour: give \"#rgb\", \"#rrggbb\" (an alpha digit pair may follow), \"black\", "
        "\"white\", an (r, g, b) or (r, g, b, a) tuple of 0 to 255, or None for transparent" % (argument, value)
    )


# Module bytes 0 and 1 as the digits of a binary number, whose int() packs eight a byte.
_DIGITS = bytes.maketrans(b"\x00\x01", b"01")


def packed_rows(matrix: Matrix, scale: int, border: int) -> List[bytes]:
    """The picture's pixel rows, eight pixels a byte from the high bit, 1 dark, each row padded
    to whole bytes: the layout of PNG's one-bit rows and of PBM."""
    pixels = (len(matrix) + 2 * border) * scale
    row_bytes = (pixels + 7) // 8
    quiet = b"0" * (border * scale)
    padding = b"0" * (row_bytes * 8 - pixels)
    light_row = bytes(row_bytes)
    rows = [light_row] * (border * scale)
    for modules in matrix:
        digits = modules.translate(_DIGITS)
        if scale > 1:
            digits = digits.replace(b"0", b"0" * scale).replace(b"1", b"1" * scale)
        row = int(quiet + digits + quiet + padding, 2).to_bytes(row_bytes, "big")
        rows.extend([row] * scale)
    rows.extend([light_row] * (border * scale))
    return rows


def _chunk(kind: bytes, data: bytes) -> bytes:
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(matrix: Matrix, scale: int, border: int, dark: Colour, light: Optional[Colour]) -> bytes:
    """One bit a pixel with a palette of light (index 0) and dark (index 1), and their opacity
    where either is not opaque."""
    pixels = (len(matrix) + 2 * border) * scale
    light = light if light is not None else (255, 255, 255, 0)
    header = struct.pack(">IIBBBBB", pixels, pixels, 1, 3, 0, 0, 0)
    chunks = [_chunk(b"IHDR", header), _chunk(b"PLTE", bytes(light[:3] + dark[:3]))]
    if light[3] != 255 or dark[3] != 255:
        chunks.append(_chunk(b"tRNS", bytes((light[3], dark[3]))))
    # Each row after its filter byte 0, none.
    data = b"".join(b"\x00" + row for row in packed_rows(matrix, scale, border))
    chunks.append(_chunk(b"IDAT", zlib.compress(data)))
    chunks.append(_chunk(b"IEND", b""))
    return b"\x89PNG\r\n\x1a\n" + b"".join(chunks)


def pbm(matrix: Matrix, scale: int, border: int) -> bytes:
    """Binary PBM (P4): 1 is black."""
    pixels = (len(matrix) + 2 * border) * scale
    return b"P4\n%d %d\n" % (pixels, pixels) + b"".join(packed_rows(matrix, scale, border))


def _fill(colour: Colour) -> str:
    fill = 'fill="#%02x%02x%02x"' % colour[:3]
    return fill if colour[3] == 255 else fill + ' fill-opacity="%.3g"' % (colour[3] / 255)


_DARK_RUN = re.compile(b"\x01+")


def svg(
    matrix: Matrix, scale: int, border: int, dark: Colour, light: Optional[Colour], declaration: bool = True
) -> bytes:
    """The dark modules as one path, a closed rectangle per horizontal run, in a view box of one
    unit a module; ``scale`` sets the width and height in pixels."""
    extent = len(matrix) + 2 * border
    data = []
    for y, row in enumerate(matrix):
        for run in _DARK_RUN.finditer(row):
            width = run.end() - run.start()
            data.append("M%d,%dh%dv1h-%dz" % (run.start() + border, y + border, width, width))
    side = extent * scale
    parts = ['<?xml version="1.0" encoding="UTF-8"?>\n'] if declaration else []
    parts.append(
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
        'shape-rendering="crispEdges">' % (side, side, extent, extent)
    )
    if light is not None:
        parts.append('<rect width="%d" height="%d" %s/>' % (extent, extent, _fill(light)))
    parts.append('<path %s d="%s"/></svg>\n' % (_fill(dark), "".join(data)))
    return "".join(parts).encode("ascii")


def eps(matrix: Matrix, scale: int, border: int, dark: Colour, light: Optional[Colour]) -> bytes:
    """EPS with a unit square procedure: the background, then a square per dark module from
    the bottom left corner. EPS has no opacity; a light colour of None draws no background."""
    extent = len(matrix) + 2 * border
    points = extent * scale
    lines = [
        "%!PS-Adobe-2.0 EPSF-1.2",
        "%%%%BoundingBox: 0 0 %d %d" % (points, points),
        "%%Pages: 1 1",
        "%%EndComments",
        "/p { moveto 0 1 rlineto 1 0 rlineto 0 -1 rlineto fill } bind def",
    ]
    if light is not None:
        lines += ["gsave", "%f %f %f setrgbcolor" % tuple(c / 255 for c in light[:3]), "%d %d scale" % (points, points)]
        lines += ["0 0 p", "grestore"]
    lines += ["%f %f %f setrgbcolor" % tuple(c / 255 for c in dark[:3]), "%d %d scale" % (scale, scale)]
    squares = []
    for y, row in enumerate(matrix):
        bottom = extent - border - 1 - y
        squares.extend("%d %d p" % (x + border, bottom) for x, dark_module in enumerate(row) if dark_module)
    lines += [" ".join(squares), "%%EOF", ""]
    return "\n".join(lines).encode("ascii")


# zelqr's drawings for a terminal, byte for byte. Half blocks indexed by (top drawn) * 2 +
# (bottom drawn); the light modules are drawn, so the symbol reads on a dark terminal, and below
# the last row of an odd-height picture is one more light row.
_HALF_BLOCKS = (" ", "\u2584", "\u2580", "\u2588")
# qrencode's colours for its ANSI half blocks: bold white on black.
_ANSI_COLOURS = "\x1b[40;37;1m"
_RESET = "\x1b[0m"


def half_blocks(matrix: Matrix, border: int, colours: str = "", reset: str = "") -> str:
    """zelqr's utf8 drawing (its default), or with ``colours`` and ``reset`` its ansiutf8."""
    size = len(matrix)
    extent = size + 2 * border
    # 1 marks a drawn cell: a light module, in the quiet zone too.
    rows = [b"\x01" * extent] * border
    rows += [b"\x01" * border + row.translate(_INVERT) + b"\x01" * border for row in matrix]
    rows += [b"\x01" * extent] * border
    if extent % 2:
        rows.append(b"\x01" * extent)
    lines = []
    for top, bottom in zip(rows[0::2], rows[1::2]):
        lines.append(colours + "".join(_HALF_BLOCKS[t * 2 + b] for t, b in zip(top, bottom)) + reset + "\n")
    return "".join(lines)


_INVERT = bytes.maketrans(b"\x00\x01", b"\x01\x00")


def ansi_half_blocks(matrix: Matrix, border: int) -> str:
    return half_blocks(matrix, border, _ANSI_COLOURS, _RESET)


def txt(matrix: Matrix, scale: int, border: int) -> bytes:
    """zelqr's utf8 drawing in UTF-8, one character a module across, two rows a line."""
    return half_blocks(matrix, border).encode("utf-8")


# Each kind: its writer, whether it takes colours and pixels per module.
Writer = Callable[..., bytes]
KINDS: Dict[str, Tuple[Writer, bool, bool]] = {
    "png": (png, True, True),
    "svg": (svg, True, True),
    "eps": (eps, True, True),
    "pbm": (pbm, False, True),
    "txt": (txt, False, False),
}
