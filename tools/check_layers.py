#!/usr/bin/python3
"""Checks that the includes between the folders of src/ and engine/ point down their layers."""

import argparse
import os
import re
import sys

# Top first. A folder may include its own files and those of any folder below it.
LAYERS = [
    ["src/app"],
    ["src/versus"],
    ["src/play"],
    ["src/menus"],
    ["src/more", "src/consent"],
    ["src/stage"],
    ["src/data"],
    ["src/host", "src/ui"],
    ["src/rules"],
    ["engine/demo"],
    ["engine/backends"],
    ["engine/platform"],
    ["engine/core"],
]
# Singletons that call each other both ways: the snapshot and a versus word go out through the
# bridge, whose callbacks store into the saved data; the word bank reads and writes the game state,
# which reads the saved scores and levels.
UPWARD_ALLOWED = {("src/host", "src/data"), ("src/rules", "src/data")}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE = (".h", ".cpp")


def rank_of():
    return {folder: i for i, row in enumerate(LAYERS) for folder in row}


def folder_of(path, ranks):
    """The layer folder a repository path lies in, or None."""
    parts = path.split("/")
    key = "/".join(parts[:2])
    return key if key in ranks else None


def upward_includes(root):
    """(file, included path) for every include that reaches a folder above the file's own."""
    ranks = rank_of()
    found = []
    for top in ("src", "engine"):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(SOURCE):
                    continue
                path = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
                own = folder_of(path, ranks)
                if own is None:
                    continue
                with open(os.path.join(root, path), encoding="utf-8") as f:
                    text = f.read()
                for included in INCLUDE.findall(text):
                    target = included if included.startswith("engine/") else "src/" + included
                    other = folder_of(target, ranks)
                    if other is None or other == own or (own, other) in UPWARD_ALLOWED:
                        continue
                    if ranks[other] <= ranks[own]:
                        found.append((path, included))
    return found


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = ap.parse_args()
    wrong = upward_includes(os.path.abspath(args.root))
    for path, included in wrong:
        print("check_layers: %s includes \"%s\", a layer above its own" % (path, included), file=sys.stderr)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
