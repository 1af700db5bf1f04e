"""Every kind of output: read back by zxing-cpp through the programs that draw it elsewhere
(Ghostscript for EPS, rsvg-convert for SVG, Pillow's decoder), and zelqr's terminal drawings byte
for byte."""

import base64
import io
import subprocess
import urllib.parse

import pytest
from conftest import program, read_drawing, read_picture, zelqr

import qrencoderdll

TEXT = "Every kind, read back: Grüße 東京"


@pytest.fixture(scope="module")
def qr():
    return qrencoderdll.make(TEXT, level="Q")


def _svg_to_png(svg, png):
    rsvg = program("rsvg-convert", "QRENCODERDLL_TEST_RSVG")
    subprocess.run([rsvg, "--zoom", "3", "--background-color", "white", "-o", str(png), str(svg)], check=True)


def _eps_to_png(eps, png):
    gs = program("gs", "QRENCODERDLL_TEST_GHOSTSCRIPT")
    command = [gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=pnggray", "-r216"]
    subprocess.run(command + ["-sOutputFile=" + str(png), str(eps)], check=True)


# (kind, save's arguments, how the file becomes a PNG or PBM for the reader, or None)
PICTURES = [
    ("png", {"scale": 3}, None),
    ("png", {"scale": 1}, None),
    ("png", {"scale": 4, "border": 6, "dark": "#203040", "light": "#ffeecc"}, None),
    ("png", {"scale": 3, "dark": (20, 20, 120), "light": None}, None),
    ("png", {"scale": 3, "dark": "#000000c0", "light": "#fff8"}, None),
    ("pbm", {"scale": 3}, None),
    ("pbm", {"scale": 2, "border": 1}, None),
    ("svg", {}, _svg_to_png),
    ("svg", {"scale": 5, "dark": "#0000ff", "light": None}, _svg_to_png),
    ("eps", {"scale": 1}, _eps_to_png),
    ("eps", {"scale": 2, "dark": "#400000", "light": "#eeffee"}, _eps_to_png),
]


@pytest.mark.parametrize("kind, arguments, to_picture", PICTURES, ids=range(len(PICTURES)))
def test_each_picture_reads_back(tmp_path, qr, kind, arguments, to_picture):
    path = tmp_path / ("symbol." + kind)
    qr.save(path, **arguments)
    if to_picture is not None:
        to_picture(path, tmp_path / "drawn.png")
        path = tmp_path / "drawn.png"
    read = read_picture(path)
    assert read.content.decode("utf-8") == TEXT
    assert read.level == "Q"


@pytest.mark.parametrize("scale, border", [(1, 0), (1, 4), (3, 2), (7, 1), (2, 9)])
@pytest.mark.parametrize("kind", ["png", "pbm"])
def test_each_pixel_is_its_module(qr, kind, scale, border):
    Image = pytest.importorskip("PIL.Image")
    out = io.BytesIO()
    qr.save(out, kind=kind, scale=scale, border=border)
    image = Image.open(io.BytesIO(out.getvalue())).convert("L")
    side = (qr.size + 2 * border) * scale
    assert image.size == (side, side)
    pixels = image.load()
    for y in range(side):
        for x in range(side):
            mx, my = x // scale - border, y // scale - border
            dark = 0 <= mx < qr.size and 0 <= my < qr.size and qr.matrix[my][mx] == 1
            assert pixels[x, y] == (0 if dark else 255), (x, y)


def test_png_colours_and_opacity_are_as_given(qr):
    Image = pytest.importorskip("PIL.Image")
    out = io.BytesIO()
    qr.save(out, kind="png", dark="#10203080", light=None)
    image = Image.open(io.BytesIO(out.getvalue())).convert("RGBA")
    assert image.getpixel((0, 0)) == (255, 255, 255, 0)
    assert image.getpixel((4, 4)) == (0x10, 0x20, 0x30, 0x80)  # the finder's corner is dark


def test_text_is_zelqrs_drawing_and_reads_back(tmp_path, qr):
    qr.save(tmp_path / "symbol.txt")
    drawing = (tmp_path / "symbol.txt").read_text("utf-8")
    assert read_drawing(drawing) == TEXT
    assert drawing == zelqr("-l", "Q", "-t", "utf8", TEXT).stdout.decode("utf-8")


@pytest.mark.parametrize("border", [0, 1, 4, 5])
@pytest.mark.parametrize("colour, zelqr_type", [(False, "utf8"), (True, "ansiutf8")])
def test_the_terminal_shows_zelqrs_drawing_byte_for_byte(qr, border, colour, zelqr_type):
    out = io.StringIO()
    qr.terminal(out, border=border, colour=colour)
    expected = zelqr("-l", "Q", "-t", zelqr_type, "-m", str(border), TEXT)
    assert expected.returncode == 0, expected.stderr
    assert out.getvalue().encode("utf-8") == expected.stdout


def test_the_terminal_takes_colour_as_zelqr_decides(qr, monkeypatch):
    class Terminal(io.StringIO):
        def isatty(self):
            return True

    def drawn(out, term, no_colour):
        monkeypatch.setenv("TERM", term)
        if no_colour is None:
            monkeypatch.delenv("NO_COLOR", raising=False)
        else:
            monkeypatch.setenv("NO_COLOR", no_colour)
        qr.terminal(out)
        return "\x1b[" in out.getvalue()

    assert drawn(Terminal(), "xterm-256color", None)
    assert drawn(Terminal(), "xterm", "")
    assert not drawn(Terminal(), "xterm", "1")
    assert not drawn(Terminal(), "dumb", None)
    assert not drawn(Terminal(), "", None)
    assert not drawn(io.StringIO(), "xterm", None)
    assert read_drawing(_plain(qr)) == TEXT


def _plain(qr):
    out = io.StringIO()
    qr.terminal(out, colour=False)
    return out.getvalue()


def test_to_pil_gives_the_png_as_an_image(tmp_path, qr):
    pytest.importorskip("PIL.Image")
    image = qr.to_pil(scale=3)
    assert (image.mode, image.size) == ("1", ((qr.size + 8) * 3,) * 2)
    image.save(tmp_path / "pil.png")
    assert read_picture(tmp_path / "pil.png").content.decode("utf-8") == TEXT
    assert qr.to_pil(dark="#800000").mode == "RGB"
    assert qr.to_pil(light=None).mode == "RGBA"


def test_data_uris_hold_the_pictures(tmp_path, qr):
    uri = qr.png_data_uri(scale=3)
    prefix = "data:image/png;base64,"
    assert uri.startswith(prefix)
    out = io.BytesIO()
    qr.save(out, kind="png", scale=3)
    assert base64.b64decode(uri[len(prefix) :]) == out.getvalue()

    uri = qr.svg_data_uri(scale=2, dark="#123456")
    prefix = "data:image/svg+xml;charset=utf-8,"
    assert uri.startswith(prefix)
    assert not set(uri[len(prefix) :]) & set('"<>#')
    svg = urllib.parse.unquote(uri[len(prefix) :])
    assert svg.startswith("<svg ") and 'fill="#123456"' in svg
    (tmp_path / "uri.svg").write_text(svg, "ascii")
    _svg_to_png(tmp_path / "uri.svg", tmp_path / "uri.png")
    assert read_picture(tmp_path / "uri.png").content.decode("utf-8") == TEXT


def test_the_svg_is_one_path(qr):
    out = io.BytesIO()
    qr.save(out, kind="svg", light=None)
    svg = out.getvalue().decode("ascii")
    assert svg.startswith('<?xml version="1.0" encoding="UTF-8"?>\n<svg ')
    assert svg.count("<path ") == 1 and "<rect" not in svg


def test_where_it_writes(tmp_path, qr):
    expected = io.BytesIO()
    qr.save(expected, kind="png")
    qr.save(tmp_path / "UPPER.PNG")
    qr.save(str(tmp_path / "named.png"))
    assert (tmp_path / "UPPER.PNG").read_bytes() == (tmp_path / "named.png").read_bytes() == expected.getvalue()
    qr.save(tmp_path / "no-extension", kind="svg")
    assert (tmp_path / "no-extension").read_bytes().startswith(b"<?xml")
    with open(tmp_path / "by-name.eps", "wb") as file:
        qr.save(file)  # the kind from the file's name
    assert (tmp_path / "by-name.eps").read_bytes().startswith(b"%!PS-Adobe")
    text = io.StringIO()
    qr.save(text, kind="txt")
    assert text.getvalue() == _plain(qr)


REFUSALS = [
    (("symbol.gif",), {}, ValueError, "cannot tell the kind from the name"),
    ((io.BytesIO(),), {}, ValueError, "cannot tell the kind from a file without a name"),
    ((io.BytesIO(),), {"kind": "jpeg"}, ValueError, "kind='jpeg' is not a kind"),
    ((io.StringIO(),), {"kind": "png"}, TypeError, "png is binary"),
    ((io.BytesIO(),), {"kind": "txt", "scale": 2}, ValueError, "txt draws one character a module"),
    ((io.BytesIO(),), {"kind": "pbm", "dark": "#f00"}, ValueError, "pbm is black and white"),
    ((io.BytesIO(),), {"kind": "png", "dark": "red"}, ValueError, "dark='red' is not a colour"),
    ((io.BytesIO(),), {"kind": "png", "light": (0, 0, 256)}, ValueError, "light=(0, 0, 256) is not a colour"),
    ((io.BytesIO(),), {"kind": "png", "dark": None}, ValueError, "dark=None would hide"),
    ((io.BytesIO(),), {"kind": "png", "scale": 0}, ValueError, "scale=0 is out of range"),
    ((io.BytesIO(),), {"kind": "png", "border": -1}, ValueError, "border=-1 is out of range"),
    ((io.BytesIO(),), {"kind": "png", "border": 1.5}, TypeError, "border must be an int"),
]


@pytest.mark.parametrize("arguments, keywords, error, text", REFUSALS, ids=range(len(REFUSALS)))
def test_save_refuses_what_it_cannot_write(tmp_path, qr, arguments, keywords, error, text):
    if isinstance(arguments[0], str):
        arguments = (tmp_path / arguments[0],)
    with pytest.raises(error) as raised:
        qr.save(*arguments, **keywords)
    assert text in str(raised.value)
