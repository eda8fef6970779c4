#!/usr/bin/env python3
"""Every link of the project's Markdown documents resolves.

usage: scripts/check-doc-links.py [ROOT]

Reads README.md, CHANGELOG.md and every .md file under docs/ and deploy/
(ROOT: the repository, by default this script's parent folder), and checks
each relative link and picture, in Markdown (`[text](target)`) and in HTML
(`<img src="target">`, `<a href="target">`): the file it names must exist,
and a `#fragment` must name a heading of that document as GitHub makes
heading anchors. Links in code (indented or fenced blocks, `inline code`)
are text, not links. Addresses on the web are not fetched: the machines
that run the tests have no internet.

Prints each broken link as FILE:LINE: TARGET: WHY and exits 1 when there
is one; 0 and one line of counts otherwise.
"""
import pathlib
import re
import sys

MARKDOWN_LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
HTML_LINK = re.compile(r"<(?:img|a)\b[^>]*?\b(?:src|href)=\"([^\"]+)\"", re.IGNORECASE)
INLINE_CODE = re.compile(r"(`+)(?:(?!\1).)+?\1")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
EXTERNAL = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")  # https:, mailto:, ...


def documents(root):
    found = [root / "README.md", root / "CHANGELOG.md"]
    for folder in ("docs", "deploy"):
        found += sorted((root / folder).rglob("*.md"))
    return [path for path in found if path.is_file()]


def prose_lines(text, blank_code=True):
    """(line number, line) of the text outside code blocks, inline code blanked
    unless asked to stay."""
    fence = None
    previous_blank = True
    in_indented = False
    for number, line in enumerate(text.split("\n"), start=1):
        stripped = line.lstrip()
        if fence:
            if stripped.startswith(fence):
                fence = None
            continue
        if stripped.startswith("```") or stripped.startswith("~~~"):
            fence = stripped[:3]
            continue
        # An indented block starts after a blank line; a list item's
        # continuation lines are indented too, but never after a blank line
        # at four spaces in these documents.
        if line.startswith("    ") and (previous_blank or in_indented):
            in_indented = True
            previous_blank = False
            continue
        in_indented = False
        previous_blank = not line.strip()
        yield number, INLINE_CODE.sub(lambda match: " " * len(match.group(0)), line) if blank_code else line


def slug(heading):
    """The anchor GitHub gives a heading."""
    text = re.sub(r"<[^>]+>", "", heading)           # tags
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", text)  # links keep their text
    text = text.replace("`", "").lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path, cache={}):
    if path not in cache:
        seen = {}
        names = set()
        for _, line in prose_lines(path.read_text(encoding="utf-8"), blank_code=False):
            match = HEADING.match(line)
            if not match:
                continue
            base = slug(match.group(2))
            count = seen.get(base, 0)
            seen[base] = count + 1
            names.add(base if count == 0 else f"{base}-{count}")
        cache[path] = names
    return cache[path]


def problems_of(path, root):
    text = path.read_text(encoding="utf-8")
    for number, line in prose_lines(text):
        for pattern in (MARKDOWN_LINK, HTML_LINK):
            for match in pattern.finditer(line):
                target = match.group(1)
                if EXTERNAL.match(target):
                    continue
                file_part, _, fragment = target.partition("#")
                named = (path.parent / file_part).resolve() if file_part else path.resolve()
                where = f"{path.relative_to(root)}:{number}: {target}"
                try:
                    named.relative_to(root.resolve())
                except ValueError:
                    yield f"{where}: points outside the repository"
                    continue
                if not named.exists():
                    yield f"{where}: no such file"
                    continue
                if fragment and named.suffix == ".md" and fragment not in anchors(named):
                    yield f"{where}: no heading with the anchor #{fragment} in {named.relative_to(root.resolve())}"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    if len(sys.argv) > 2 or not (root / "README.md").is_file():
        print("usage: scripts/check-doc-links.py [ROOT]   (ROOT holds README.md)", file=sys.stderr)
        return 2
    checked = documents(root)
    problems = [problem for path in checked for problem in problems_of(path, root)]
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} broken links in {len(checked)} documents", file=sys.stderr)
        return 1
    print(f"every link of {len(checked)} documents resolves")
    return 0


if __name__ == "__main__":
    sys.exit(main())
