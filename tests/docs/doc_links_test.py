#!/usr/bin/env python3
"""The documents' links resolve, and the checker finds a broken one.

usage: doc_links_test.py REPOSITORY
"""
import pathlib
import subprocess
import sys
import tempfile
import unittest

REPOSITORY = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else ".").resolve()
CHECKER = REPOSITORY / "scripts" / "check-doc-links.py"


def check(root):
    run = subprocess.run([sys.executable, str(CHECKER), str(root)], capture_output=True, text=True, timeout=60)
    return run.returncode, run.stdout.splitlines()


class DocumentLinks(unittest.TestCase):
    def test_every_link_of_the_repository_resolves(self):
        code, lines = check(REPOSITORY)
        self.assertEqual(code, 0, "\n".join(lines))

    def test_broken_links_are_named_with_their_line_and_code_is_no_link(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            (root / "docs").mkdir()
            (root / "docs" / "shown.png").write_bytes(b"")
            (root / "README.md").write_text(
                "# Title\n\n[guide](docs/guide.md#the-web-page---html) [scoring](docs/guide.md#scoring)\n",
                encoding="utf-8")
            (root / "docs" / "guide.md").write_text(
                "# Guide\n\n## The web page: `--html`\n\n## Scoring\n\n## Scoring\n\n"
                "[again](#scoring-1) [none](#checking) [gone](gone.md) ![shown](shown.png) ![lost](lost.png)\n"
                "<img src=\"../../outside.png\"> [up](../README.md#title)\n\n"
                "    [indented](nowhere.md)\n\n```\n[fenced](nowhere.md)\n```\n\n`[inline](nowhere.md)`\n",
                encoding="utf-8")
            code, lines = check(root)
        self.assertEqual(code, 1)
        self.assertEqual(lines, [
            "docs/guide.md:9: #checking: no heading with the anchor #checking in docs/guide.md",
            "docs/guide.md:9: gone.md: no such file",
            "docs/guide.md:9: lost.png: no such file",
            "docs/guide.md:10: ../../outside.png: points outside the repository",
        ])


if __name__ == "__main__":
    unittest.main(verbosity=2)
