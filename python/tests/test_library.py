"""Where the package finds QrEncoderDll and under which names, on each platform, with the
platform faked where this machine is not it."""

import re

import pytest
from conftest import ROOT

import qrencoderdll
from qrencoderdll import _library
from qrencoderdll._library import Candidate

PACKAGE = "/site-packages/qrencoderdll"


def _found(environ, platform, pointer_size, on_path=None):
    return _library.candidates(environ, platform, pointer_size, PACKAGE, lambda name: on_path)


@pytest.mark.parametrize(
    "environ, platform, pointer_size, on_path, expected",
    [
        ({}, "linux", 8, None, [Candidate("libQrEncoderDll.so.1", False)]),
        ({"QRENCODERDLL_LIBRARY": "/b/libQrEncoderDll.so.1"}, "linux", 8, None, [Candidate("/b/libQrEncoderDll.so.1", False)]),
        ({"QRENCODERDLL_LIBRARY": ""}, "linux", 4, None, [Candidate("libQrEncoderDll.so.1", False)]),
        (
            {},
            "win32",
            8,
            "C:\\bin\\QrEncoderDll.dll",
            [
                Candidate(PACKAGE + "/QrEncoderDll.dll", False),
                Candidate("C:\\bin\\QrEncoderDll.dll", False),
                Candidate("QrEncoderDll.dll", False),
            ],
        ),
        ({}, "win32", 4, None, [Candidate(PACKAGE + "/QrEncoderDll.dll", True), Candidate("QrEncoderDll.dll", True)]),
        ({"QRENCODERDLL_LIBRARY": "C:\\b\\QrEncoderDll.dll"}, "win32", 4, None, [Candidate("C:\\b\\QrEncoderDll.dll", True)]),
    ],
)
def test_where_it_looks(environ, platform, pointer_size, on_path, expected):
    assert _found(environ, platform, pointer_size, on_path) == expected


def _win32_exports():
    """The 32-bit DLL's export names, from its module-definition file."""
    definition = (ROOT / "src" / "interface" / "exports_win32.def").read_text()
    return set(re.findall(r"== (_zelQrEncoder_\w+@\d+)", definition))


def test_the_32_bit_names_are_those_the_dll_exports():
    names = {_library.exported_name(function, True) for function in _library.FUNCTIONS}
    assert names <= _win32_exports()
    assert _library.exported_name("EncodeBytes", True) == "_zelQrEncoder_EncodeBytes@28"
    assert _library.exported_name("CopyPixels", False) == "zelQrEncoder_CopyPixels"


class FakeFunction:
    argtypes = None
    restype = None


class FakeHandle:
    """A loaded library that exports some names."""

    def __init__(self, names):
        self.names = names

    def __getitem__(self, name):
        if name not in self.names:
            raise AttributeError(name)
        return FakeFunction()


def test_the_32_bit_dll_is_loaded_as_standard_call_with_its_decorated_names():
    loaded = []

    def loader(kind):
        def load(path):
            loaded.append((kind, path))
            if path.startswith(PACKAGE):
                raise OSError("not there")
            return FakeHandle(_win32_exports())

        return load

    library = _library.load(_found({}, "win32", 4), (loader("CDLL"), loader("WinDLL")))
    assert loaded == [("WinDLL", PACKAGE + "/QrEncoderDll.dll"), ("WinDLL", "QrEncoderDll.dll")]
    assert library.path == "QrEncoderDll.dll"
    assert library.encode_bytes.argtypes == _library.FUNCTIONS["EncodeBytes"][0]


def test_a_library_without_the_extension_is_named_as_such():
    six = {"zelQrEncoder_" + name for name in ("Encode", "Pixel", "SymbolSize", "Version", "Masking")}
    with pytest.raises(OSError) as raised:
        _library.load([Candidate("/old/libQrEncoderDll.so.1", False)], (lambda path: FakeHandle(six), None))
    assert "/old/libQrEncoderDll.so.1 has no zelQrEncoder_EncodeBytes" in str(raised.value)


def test_no_library_says_what_was_tried_and_what_to_do():
    def missing(path):
        raise OSError("cannot open " + path)

    with pytest.raises(OSError) as raised:
        _library.load(_found({}, "linux", 8), (missing, missing))
    assert str(raised.value).startswith("QrEncoderDll was not found: tried libQrEncoderDll.so.1 (cannot open")
    assert "Install libqrencoderdll1, or set QRENCODERDLL_LIBRARY" in str(raised.value)


def test_the_package_version_is_the_projects():
    cmake = (ROOT / "CMakeLists.txt").read_text()
    assert re.search(r"project\(QrEncoderDll VERSION (\S+)", cmake).group(1) == qrencoderdll.__version__


def test_the_package_imports_without_the_library_and_says_so_on_first_use(tmp_path):
    import os
    import subprocess
    import sys

    script = (
        "import qrencoderdll\n"
        "try:\n"
        "    qrencoderdll.make('x')\n"
        "except OSError as error:\n"
        "    print(error)\n"
    )
    environment = dict(os.environ, QRENCODERDLL_LIBRARY=str(tmp_path / "missing.so"), PYTHONPATH=str(ROOT / "python"))
    result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, env=environment)
    assert result.returncode == 0, result.stderr
    assert result.stdout.startswith("QrEncoderDll was not found: tried %s (" % (tmp_path / "missing.so"))
