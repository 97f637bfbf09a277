"""curation.py: reads the hand-written curation files (sections of whitespace-separated words)."""

import os

CURATION_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "curation")
SECTIONS = ("drop", "add", "easy")


class CurationError(Exception):
    pass


def read_sections(path, sections=SECTIONS):
    """Words per section of `path`; `#` starts a comment, `[name]` starts a section."""
    found = {name: [] for name in sections}
    current = None
    with open(path, encoding="ascii") as text:
        for number, line in enumerate(text, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("[") and line.endswith("]"):
                current = line[1:-1]
                if current not in found:
                    raise CurationError("%s:%d: unknown section [%s]" % (path, number, current))
                continue
            if current is None:
                raise CurationError("%s:%d: words before any section" % (path, number))
            for word in line.split():
                if word in found[current]:
                    raise CurationError("%s:%d: %s listed twice in [%s]" % (path, number, word, current))
                found[current].append(word)
    return found


def read_words(path):
    """All words of a file without sections (comments allowed)."""
    words = []
    with open(path, encoding="ascii") as text:
        for line in text:
            words.extend(line.split("#", 1)[0].split())
    return words
