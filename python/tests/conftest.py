"""What the module's tests share: the package from the source tree, the helper programs of a
build tree, and the readers.

Run from the repository's root:
    QRENCODERDLL_LIBRARY=build/default/src/libQrEncoderDll.so.1 python3 -m pytest python/tests
The helpers (read_picture, read_drawing, c_symbol, zelqr) are found in build/default, or where
QRENCODERDLL_TEST_<NAME> says, as CTest's python_module test says for its own build tree.
"""

import os
import shutil
import subprocess
import sys
from pathlib import Path
from typing import List, NamedTuple, Optional

import pytest

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "python"))
BUILD = Path(os.environ.get("QRENCODERDLL_TEST_BUILD", ROOT / "build" / "default"))

import qrencoderdll  # noqa: E402


def helper(name: str, variable: str, fallback: Optional[str] = None) -> str:
    """A helper program: from its variable, else the build tree, else the path; skips without."""
    given = os.environ.get(variable)
    if given:
        return given
    found = sorted(BUILD.glob("**/" + name)) if BUILD.is_dir() else []
    found = [path for path in found if path.is_file() and os.access(path, os.X_OK)]
    if found:
        return str(found[0])
    on_path = shutil.which(fallback or name)
    if on_path:
        return on_path
    pytest.skip("%s is not built: build the tests (cmake --workflow --preset default) or set %s" % (name, variable))


class Read(NamedTuple):
    level: str
    eci: bool
    content: bytes


def read_picture(path: Path, text: bool = True, zbar: bool = False) -> Read:
    """What zxing-cpp (or ZBar) reads in a PNG or PBM file: the text as shown, or the bytes."""
    command = [helper("read_picture", "QRENCODERDLL_TEST_READ_PICTURE"), str(path)]
    command += ["--text"] if text else []
    command += ["--zbar"] if zbar else []
    result = subprocess.run(command, capture_output=True)
    assert result.returncode == 0, result.stderr.decode()
    header, _, content = result.stdout.partition(b"\n")
    level, eci = header.decode().split()
    return Read(level, eci == "eci", content)


def read_drawing(drawing: str) -> str:
    """What zxing-cpp reads in zelqr's half-block drawing."""
    command = [helper("read_drawing", "QRENCODERDLL_TEST_READ_DRAWING")]
    result = subprocess.run(command, input=drawing.encode("utf-8"), capture_output=True)
    assert result.returncode == 0, result.stderr.decode()
    return result.stdout.decode("utf-8")


class CSymbol(NamedTuple):
    version: int
    level: int
    mask: int
    rows: List[bytes]


def c_symbol(level: int, version: int, growth: int, mask: int, options: int, data: bytes) -> Optional[CSymbol]:
    """The C interface's symbol of the same call, module by module; None when it fails."""
    command = [helper("c_symbol", "QRENCODERDLL_TEST_C_SYMBOL")]
    command += [str(level), str(version), str(growth), str(mask), str(options), data.hex()]
    result = subprocess.run(command, capture_output=True)
    if result.returncode == 1:
        return None
    assert result.returncode == 0, result.stderr.decode()
    lines = result.stdout.split(b"\n")
    version_made, level_made, mask_made = map(int, lines[0].split())
    rows = [line.translate(bytes.maketrans(b"01", b"\x00\x01")) for line in lines[1:] if line]
    return CSymbol(version_made, level_made, mask_made, rows)


def zelqr(*arguments: str) -> subprocess.CompletedProcess:
    """zelqr run with the arguments; its library is the one the module loads."""
    command = [helper("zelqr", "QRENCODERDLL_TEST_ZELQR")] + list(arguments)
    environment = dict(os.environ, NO_COLOR="1")
    return subprocess.run(command, capture_output=True, env=environment)


def program(name: str, variable: str) -> str:
    return helper(name, variable, name)


@pytest.fixture
def module():
    return qrencoderdll
