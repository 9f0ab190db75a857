#!/usr/bin/env python3
"""Lists the functions the platform layer's headers declare that nothing calls.

The platform exists for this client, so each function it offers needs a caller: client code, a
test (tests/, fuzz/, bench/), or another part of the platform that does. A function counts as
called where its name appears anywhere but in its own declarations and definitions (a line at
the left margin whose first call-like name is the function's). Class members are left out:
only free functions (the Windows-shaped calls and the layer's own helpers).

usage: scripts/platform-callers.py [--all] [repository root]
  prints "header: name" for every function without a caller and exits 1 when there is one;
  --all also lists those called only from inside the platform.
"""
import os
import re
import subprocess
import sys

CLIENT = ["shared", "ui", "install", "login", "gamepage", "frame", "app", "tests", "fuzz", "bench", "tools"]
SOURCE = (".h", ".cpp")


def sources(root, folders):
    for folder in folders:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if name.endswith(SOURCE):
                    yield os.path.join(dirpath, name)


def declared_functions(root):
    """(name, header) of every free function prototype in the platform's headers."""
    out = subprocess.run(
        ["ctags", "-R", "--languages=C++", "--langmap=C++:+.h", "--kinds-C++=p", "--fields=+KsZ", "-f", "-",
         "platform"],
        cwd=root, capture_output=True, text=True, check=True).stdout
    found = {}
    for line in out.splitlines():
        fields = line.split("\t")
        if any(re.match(r"(class|struct|union|namespace|scope):", f) for f in fields[3:]):
            continue
        if fields[1].endswith(".h") and re.fullmatch(r"[A-Za-z_][A-Za-z_0-9]*", fields[0]):
            found.setdefault(fields[0], fields[1])
    return found


FIRST_CALL = re.compile(r"([A-Za-z_][A-Za-z_0-9]*)\s*\(")


def uses(files, names, own_lines_too):
    """name -> number of lines naming it, own declarations and definitions left out."""
    count = dict.fromkeys(names, 0)
    word = re.compile(r"\b(" + "|".join(sorted(names, key=len, reverse=True)) + r")\b")
    for path in files:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                hits = set(word.findall(line))
                if not hits:
                    continue
                if not own_lines_too and line[:1] not in (" ", "\t", "/", "#", "}", "") :
                    first = FIRST_CALL.search(line)
                    if first and first.group(1) in hits:
                        hits.discard(first.group(1))
                for name in hits:
                    count[name] += 1
    return count


def main():
    args = sys.argv[1:]
    show_all = "--all" in args
    args = [a for a in args if a != "--all"]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    declared = declared_functions(root)
    names = list(declared)
    outside = uses(sources(root, CLIENT), names, own_lines_too=True)
    inside = uses(sources(root, ["platform"]), names, own_lines_too=False)
    unused = sorted((declared[n], n) for n in names if outside[n] == 0 and inside[n] == 0)
    for header, name in unused:
        print(f"{header}: {name}")
    if show_all:
        for header, name in sorted((declared[n], n) for n in names if outside[n] == 0 and inside[n] > 0):
            print(f"{header}: {name} (platform only)")
    return 1 if unused else 0


if __name__ == "__main__":
    sys.exit(main())
