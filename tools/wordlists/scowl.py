"""scowl.py: commonness levels of English words from the SCOWL lists."""

import os
import re

SCOWL_DIR = "/usr/share/dict/scowl"

_LIST_NAME = re.compile(r"^(?P<kind>[a-z_0-9-]+)\.(?P<size>\d+)$")


def load_levels(kinds, max_size, directory=SCOWL_DIR):
    """Map each word of the lists `kinds` up to `max_size` to its smallest size.

    The sizes of SCOWL are disjoint slices (a word lives in one size of a kind),
    so a word's level is the smallest size it is found in across the kinds.
    """
    levels = {}
    for name in sorted(os.listdir(directory)):
        match = _LIST_NAME.match(name)
        if not match or match.group("kind") not in kinds:
            continue
        size = int(match.group("size"))
        if size > max_size:
            continue
        with open(os.path.join(directory, name), encoding="utf-8", errors="replace") as words:
            for line in words:
                word = line.strip()
                if word and levels.get(word, size + 1) > size:
                    levels[word] = size
    return levels
