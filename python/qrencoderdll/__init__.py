"""QR Code symbols from QrEncoderDll, for Python.

>>> import qrencoderdll
>>> qr = qrencoderdll.make("Hello, world")
>>> qr.designator
'1-M'
>>> qr.save("hello.png", scale=4)  # doctest: +SKIP

``make`` returns a ``QRCode`` with the symbol's size, version, level, mask and matrix, which it
saves as PNG, SVG, EPS, PBM or text, gives as data URIs for web pages, draws in a terminal as
zelqr draws, and gives as a Pillow image. The encoder is the C library QrEncoderDll, found as
``_library`` describes; calls from several threads take turns.
"""

from __future__ import annotations

import base64
import io
import os
import sys
import urllib.parse
from typing import IO, Any, Optional, Tuple, Union

from . import _library, _text, _writers
from ._failure import DataOverflowError, describe_failure

__all__ = ["make", "QRCode", "DataOverflowError", "LEVELS", "KINDS"]
__version__ = "1.1.0"

LEVELS = "LMQH"
KINDS = tuple(_writers.KINDS)
_DEFAULT_BORDER = 4


def _check_int(value: object, argument: str, low: int, high: int) -> int:
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError("%s must be an int from %d to %d, not %s" % (argument, low, high, type(value).__name__))
    if not low <= value <= high:
        raise ValueError("%s=%d is out of range: it must be from %d to %d" % (argument, value, low, high))
    return value


def _level_number(level: object) -> int:
    if not isinstance(level, str):
        raise TypeError('level must be "L", "M", "Q" or "H", not %s' % type(level).__name__)
    if len(level) != 1 or level.upper() not in LEVELS:
        raise ValueError('level=%r is not a level: give "L", "M", "Q" or "H"' % level)
    return LEVELS.index(level.upper())


def _content_of(content: object) -> Union[str, bytes]:
    if isinstance(content, str):
        return content
    if isinstance(content, (bytes, bytearray, memoryview)):
        return bytes(content)
    if isinstance(content, int) and not isinstance(content, bool):
        return str(content)
    raise TypeError("content must be str, bytes (or bytearray, memoryview) or int, not %s" % type(content).__name__)


def _colours(dark: object, light: object) -> Tuple[_writers.Colour, Optional[_writers.Colour]]:
    dark_colour = _writers.parse_colour(dark, "dark")
    if dark_colour is None:
        raise ValueError("dark=None would hide the dark modules: give a colour")
    return dark_colour, _writers.parse_colour(light, "light")


class QRCode:
    """One QR Code symbol: its ``size`` in modules, ``version`` (1 to 40), ``level`` ("L", "M",
    "Q" or "H"), ``mask`` (0 to 7) and ``matrix``, a tuple of rows from the top, each a bytearray
    of 0 (light) and 1 (dark) from the left."""

    __slots__ = ("size", "version", "level", "mask", "matrix")

    def __init__(self, size: int, version: int, level: str, mask: int, matrix: Tuple[bytearray, ...]) -> None:
        self.size = size
        self.version = version
        self.level = level
        self.mask = mask
        self.matrix = matrix

    @property
    def designator(self) -> str:
        """The version and level, as "5-Q"."""
        return "%d-%s" % (self.version, self.level)

    def symbol_size(self, scale: int = 1, border: int = _DEFAULT_BORDER) -> Tuple[int, int]:
        """The width and height of a picture of the symbol, in pixels, quiet zone included."""
        side = (self.size + 2 * _check_int(border, "border", 0, 1000)) * _check_int(scale, "scale", 1, 1000)
        return side, side

    def __repr__(self) -> str:
        return "<QRCode %s, mask %d, %d x %d modules>" % (self.designator, self.mask, self.size, self.size)

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, QRCode):
            return NotImplemented
        return (self.version, self.level, self.mask, self.matrix) == (other.version, other.level, other.mask, other.matrix)

    __hash__ = None  # type: ignore[assignment]

    def _render(self, kind: str, scale: int, border: int, dark: object, light: object) -> bytes:
        writer, takes_colours, takes_scale = _writers.KINDS[kind]
        _check_int(border, "border", 0, 1000)
        _check_int(scale, "scale", 1, 1000)
        if not takes_scale and scale != 1:
            raise ValueError("%s draws one character a module and takes no scale (scale=%d)" % (kind, scale))
        if not takes_colours:
            if (dark, light) != ("#000", "#fff"):
                raise ValueError("%s is black and white and takes no colours: leave out dark and light" % kind)
            return writer(self.matrix, scale, border)
        return writer(self.matrix, scale, border, *_colours(dark, light))

    def save(
        self,
        out: Union[str, "os.PathLike[str]", IO[Any]],
        kind: Optional[str] = None,
        scale: int = 1,
        border: int = _DEFAULT_BORDER,
        dark: Any = "#000",
        light: Any = "#fff",
    ) -> None:
        """Writes the symbol to ``out``, a path or a file opened for writing (binary; a text
        file takes svg, eps and txt).

        ``kind`` is one of "png", "svg", "eps", "pbm" and "txt"; without it the name's
        extension tells. ``scale`` is pixels per module, ``border`` the quiet zone in modules
        (readers want 4), ``dark`` and ``light`` the colours ("#rgb", "#rrggbb", with alpha
        "#rrggbbaa", a tuple, or None for a transparent light) of png, svg and eps; pbm and
        txt are black and white, and txt is zelqr's drawing with half blocks.
        """
        name = os.fspath(out) if isinstance(out, (str, os.PathLike)) else getattr(out, "name", None)
        if kind is None:
            extension = os.path.splitext(name)[1][1:].lower() if isinstance(name, str) else ""
            if extension not in _writers.KINDS:
                raise ValueError(
                    "cannot tell the kind from %s: give kind= one of %s, or a name ending in %s"
                    % (
                        "the name %r" % name if isinstance(name, str) else "a file without a name",
                        ", ".join(KINDS),
                        ", ".join("." + k for k in KINDS),
                    )
                )
            kind = extension
        elif not isinstance(kind, str) or kind.lower() not in _writers.KINDS:
            raise ValueError("kind=%r is not a kind: give one of %s" % (kind, ", ".join(KINDS)))
        data = self._render(kind.lower(), scale, border, dark, light)
        if isinstance(out, (str, os.PathLike)):
            with open(out, "wb") as file:
                file.write(data)
        elif isinstance(out, io.TextIOBase):
            if kind.lower() in ("png", "pbm"):
                raise TypeError("%s is binary: give a file opened in binary mode, not a text file" % kind)
            out.write(data.decode("utf-8"))
        else:
            out.write(data)

    def png_data_uri(
        self, scale: int = 1, border: int = _DEFAULT_BORDER, dark: Any = "#000", light: Any = "#fff"
    ) -> str:
        """The PNG as a data: URI, for an <img src=...> of a web page."""
        png = self._render("png", scale, border, dark, light)
        return "data:image/png;base64," + base64.b64encode(png).decode("ascii")

    def svg_data_uri(
        self, scale: int = 1, border: int = _DEFAULT_BORDER, dark: Any = "#000", light: Any = "#fff"
    ) -> str:
        """The SVG, without its XML declaration, as a percent-encoded data: URI."""
        _check_int(border, "border", 0, 1000)
        _check_int(scale, "scale", 1, 1000)
        svg = _writers.svg(self.matrix, scale, border, *_colours(dark, light), declaration=False)
        return "data:image/svg+xml;charset=utf-8," + urllib.parse.quote(svg.decode("ascii"), safe=" =:/,;'")

    def terminal(self, out: Optional[IO[str]] = None, border: int = _DEFAULT_BORDER, colour: Optional[bool] = None) -> None:
        """Draws the symbol on ``out`` (standard output by default) as zelqr draws it there: half
        blocks for the light modules, which read on a dark terminal as on a light one; on a
        terminal that takes colour, white on black so that they read on any. ``colour`` None
        decides as zelqr does: ``out`` a terminal, TERM set and not "dumb", NO_COLOR unset."""
        out = sys.stdout if out is None else out
        _check_int(border, "border", 0, 1000)
        if colour is None:
            term = os.environ.get("TERM", "")
            isatty = getattr(out, "isatty", None)
            colour = bool(isatty and isatty()) and term not in ("", "dumb") and not os.environ.get("NO_COLOR")
        drawing = _writers.ansi_half_blocks(self.matrix, border) if colour else _writers.half_blocks(self.matrix, border)
        out.write(drawing)

    def to_pil(self, scale: int = 1, border: int = _DEFAULT_BORDER, dark: Any = "#000", light: Any = "#fff") -> Any:
        """The symbol as a Pillow image (Pillow must be installed): mode "1" in black and white,
        else "RGB", or "RGBA" where a colour is not opaque."""
        from PIL import Image  # only here: the rest of the package needs no Pillow

        image = Image.open(io.BytesIO(self._render("png", scale, border, dark, light)))
        colours = _colours(dark, light)
        if colours == (_writers.BLACK, _writers.WHITE):
            return image.convert("1")
        opaque = all(colour is not None and colour[3] == 255 for colour in colours)
        return image.convert("RGB" if opaque else "RGBA")


def _symbol() -> QRCode:
    """The library's last symbol as a QRCode; the caller holds the lock."""
    symbol = _library.last_symbol()
    size, modules = symbol.size, memoryview(symbol.modules)
    matrix = tuple(bytearray(modules[start : start + size]) for start in range(0, size * size, size))
    return QRCode(size, symbol.version, LEVELS[symbol.level], symbol.mask, matrix)


def make(
    content: Union[str, bytes, bytearray, memoryview, int],
    level: str = "M",
    version: Optional[int] = None,
    mask: Optional[int] = None,
    eci: bool = False,
    strict: bool = False,
) -> QRCode:
    """Encodes ``content`` as one QR Code symbol.

    A ``str`` reads as typed: text that converts wholly to Shift JIS takes Kanji segments, any
    other text is UTF-8 without them, and ``eci=True`` writes the designator of UTF-8 before it
    for readers that guess the character set otherwise (ZBar). ``bytes`` are taken as they are,
    NUL bytes included; an ``int`` as its decimal digits.

    ``level`` is "L", "M", "Q" or "H"; ``version`` the smallest version to use (1 to 40; None
    for the smallest that fits), which grows to fit the content unless ``strict`` is true;
    ``mask`` forces a mask (0 to 7; None chooses by penalty score).

    Raises DataOverflowError (a ValueError) when the content fits no allowed version, saying
    what fits and which level or version would hold it; ValueError or TypeError for arguments
    out of their range or of the wrong type.
    """
    data = _content_of(content)
    level_number = _level_number(level)
    version_number = 0 if version is None else _check_int(version, "version", 1, 40)
    mask_number = -1 if mask is None else _check_int(mask, "mask", 0, 7)
    if not isinstance(eci, bool) or not isinstance(strict, bool):
        raise TypeError("eci and strict must be True or False")
    if len(data) == 0:
        raise ValueError("the text is empty: there is nothing to encode")
    prepared = _text.prepare(data, eci)
    with _library.LOCK:
        if _library.encode(level_number, version_number, not strict, mask_number, prepared.data, prepared.options):
            return _symbol()
        raise describe_failure(prepared, level_number, version_number, strict)

