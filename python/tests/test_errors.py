"""Errors: zelqr's messages for content that fits nowhere, and clear ones for bad arguments."""

import re

import pytest
from conftest import zelqr

import qrencoderdll
from qrencoderdll import DataOverflowError

# (content, make's arguments, zelqr's arguments): content that no allowed version holds.
OVERFLOWS = [
    ("x" * 5000, {"level": "M"}, ["-l", "M"]),
    ("x" * 2000, {"level": "H"}, ["-l", "H"]),
    ("7" * 7090, {"level": "L"}, ["-l", "L"]),
    ("Grüße " * 600, {"level": "Q"}, ["-l", "Q"]),
    ("漢字かな" * 400, {"level": "H"}, ["-l", "H"]),
    ("x" * 100, {"level": "M", "version": 2, "strict": True}, ["-l", "M", "-v", "2", "--strict-version"]),
    ("x" * 60, {"level": "H", "version": 3, "strict": True}, ["-l", "H", "-v", "3", "--strict-version"]),
    ("x" * 30, {"level": "Q", "version": 2, "strict": True}, ["-l", "Q", "-v", "2", "--strict-version"]),
]


def _in_python_terms(message):
    """zelqr's message with its options written as make()'s arguments."""
    message = re.sub(r"-l ([LMQH])", r'level="\1"', message)
    message = re.sub(r"-v (\d+)", r"version=\1", message)
    return message.replace("--strict-version", "strict=True")


@pytest.mark.parametrize("content, arguments, command", OVERFLOWS, ids=range(len(OVERFLOWS)))
def test_an_overflow_says_what_zelqr_says(content, arguments, command):
    with pytest.raises(DataOverflowError) as raised:
        qrencoderdll.make(content, **arguments)
    result = zelqr(*command, content)
    assert result.returncode != 0
    assert str(raised.value) == _in_python_terms(result.stderr.decode().strip().removeprefix("zelqr: "))
    assert isinstance(raised.value, ValueError)


def test_an_overflow_counts_what_was_given():
    def message(content, **arguments):
        with pytest.raises(DataOverflowError) as raised:
            qrencoderdll.make(content, **arguments)
        return str(raised.value)

    assert message(b"\x00" * 3000, level="L").startswith(
        "the data (3000 bytes) is too long for level L: it fits no QR Code version, not even 40; "
        "at level L at most its first 2953 bytes fit"
    )
    # 1435 Kanji are the most version 40-M holds.
    assert "at most its first 1435 characters fit" in message("漢" * 2000)
    assert message("😀" * 800, level="H").startswith("the text (800 characters, 3200 bytes of UTF-8) is too long")
    # The designator's 12 bits cost the 2953rd byte.
    assert "at most its first 2952 characters fit" in message("x" * 2953, level="L", eci=True)
    assert message("x" * 30, version=1, strict=True) == (
        "version 1 is too small for this text at level M: it needs version 3 (give version=3, or leave out "
        "strict=True to let it grow)"
    )
    assert message("x" * 30, level="Q", version=2, strict=True) == (
        'version 2 is too small for this text at level Q: it needs version 3 (give version=3, or level="L", '
        "which holds it in version 2, or leave out strict=True to let it grow)"
    )


BAD_ARGUMENTS = [
    ((None,), {}, TypeError, "content must be str, bytes"),
    ((1.5,), {}, TypeError, "content must be str, bytes"),
    (("",), {}, ValueError, "the text is empty"),
    ((b"",), {}, ValueError, "the text is empty"),
    (("x",), {"level": "X"}, ValueError, 'level=\'X\' is not a level: give "L", "M", "Q" or "H"'),
    (("x",), {"level": 1}, TypeError, 'level must be "L", "M", "Q" or "H", not int'),
    (("x",), {"version": 0}, ValueError, "version=0 is out of range: it must be from 1 to 40"),
    (("x",), {"version": 41}, ValueError, "version=41 is out of range"),
    (("x",), {"version": "5"}, TypeError, "version must be an int from 1 to 40, not str"),
    (("x",), {"version": True}, TypeError, "version must be an int"),
    (("x",), {"mask": 8}, ValueError, "mask=8 is out of range: it must be from 0 to 7"),
    (("x",), {"mask": -1}, ValueError, "mask=-1 is out of range"),
    (("x",), {"eci": 1}, TypeError, "eci and strict must be True or False"),
    (("a\ud800b",), {}, ValueError, "a lone surrogate"),
]


@pytest.mark.parametrize("arguments, keywords, error, text", BAD_ARGUMENTS, ids=range(len(BAD_ARGUMENTS)))
def test_bad_arguments_are_refused_clearly(arguments, keywords, error, text):
    with pytest.raises(error) as raised:
        qrencoderdll.make(*arguments, **keywords)
    assert text in str(raised.value)
    assert not isinstance(raised.value, DataOverflowError)


def test_a_failure_leaves_the_next_symbol_whole():
    first = qrencoderdll.make("before")
    with pytest.raises(DataOverflowError):
        qrencoderdll.make("y" * 8000)
    assert qrencoderdll.make("before") == first
