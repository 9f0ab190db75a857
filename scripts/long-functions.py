#!/usr/bin/env python3
"""Lists the functions of C++ sources longer than a limit (default 80 lines), longest first.

A function is a definition whose opening brace stands alone at the start of a line and whose
closing brace is the next one there, as this repository's style writes them.
Usage: scripts/long-functions.py [--limit N] [folder or file ...]   (default: platform)
Exits 1 when it lists one, so that a run (and the test that makes it) fails on a long function.
"""
import argparse
import pathlib
import re
import sys

SIGNATURE_END = re.compile(r"\)\s*(const)?\s*(noexcept)?\s*(override)?\s*(final)?\s*$|^\s*:\s|^\s*,")


def functions(path):
    lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
    start = None
    for number, line in enumerate(lines, 1):
        if line == "{" and start is None:
            # The signature is the nearest line above that starts at the margin.
            head = number - 2
            while head > 0 and (lines[head].startswith((" ", "\t")) or lines[head] == ""):
                head -= 1
            signature = lines[head].strip() if head >= 0 else ""
            if signature.startswith(("namespace", "struct", "class", "enum", "union", "extern")) or \
                    signature.endswith(("=", "[]")) or "=" in signature.split("(")[0]:
                continue
            start = (head + 1, signature)
        elif line.startswith("}") and start is not None:
            first, signature = start
            yield first, number - first + 1, signature
            start = None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--limit", type=int, default=80)
    parser.add_argument("paths", nargs="*", default=["platform"])
    args = parser.parse_args()
    found = []
    for root in args.paths:
        root = pathlib.Path(root)
        if not root.exists():
            # A folder that is not there would pass as one without long functions.
            parser.error(f"{root} does not exist")
        files = [root] if root.is_file() else sorted(root.rglob("*.cpp"))
        for path in files:
            for line, length, signature in functions(path):
                if length > args.limit:
                    found.append((length, f"{path}:{line}", signature))
    for length, place, signature in sorted(found, reverse=True):
        print(f"{length:5d}  {place}  {signature}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
