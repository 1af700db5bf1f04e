"""docs/python.md's examples run as written."""

import re

import pytest
from conftest import ROOT

PAGE = (ROOT / "docs" / "python.md").read_text("utf-8")
EXAMPLES = re.findall(r"```python\n(.*?)```", PAGE, re.DOTALL)


def test_the_page_has_its_examples():
    assert len(EXAMPLES) >= 6


@pytest.mark.parametrize("number", range(len(EXAMPLES)))
def test_each_example_runs(number):
    exec(compile(EXAMPLES[number], "docs/python.md example %d" % number, "exec"), {})
