#!/usr/bin/python3
"""check.py: validates the category word lists of an assets directory and prints their sizes."""

import argparse
import os
import re
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import curation  # noqa: E402
import rules  # noqa: E402

SCOWL_DIR = "/usr/share/dict/scowl"
_SCOWL_LIST = re.compile(r"^(?P<kind>[a-z_0-9-]+)-(?P<part>words|upper|proper-names)\.(?P<size>\d+)$")
# Lower-case words beyond this size are too rare to make a name common ("paris" is at 80).
COMMON_MAX_SIZE = 70
_COUNT = re.compile(r"0|[1-9][0-9]*")


def parse_list(data):
    """The words of one stored list, and what is wrong with its format.

    The stored form is a decimal count, a comma, then that many words each followed by a comma,
    with nothing else: a line break or a space would become part of a word.
    """
    text = data.decode("latin-1")
    if not text:
        return [], ["is empty"]
    head, comma, rest = text.partition(",")
    if not comma:
        return [], ["has no comma after the count %r" % _clip(head)]
    if not _COUNT.fullmatch(head):
        return [], ["count %r is not a plain decimal number" % _clip(head)]
    pieces = rest.split(",")
    trailing = pieces.pop()
    problems = []
    if trailing:
        problems.append("has %r after the last comma (every word needs a comma after it, and a "
                        "line break or space would be read as part of a word)" % _clip(trailing))
    words = []
    for index, word in enumerate(pieces):
        if not word:
            problems.append("word %d is empty (two commas in a row)" % index)
        elif not re.fullmatch(r"[a-z]+", word):
            problems.append("word %d %r is not lower-case letters a..z only" % (index, _clip(word)))
        words.append(word)
    if int(head) != len(words):
        problems.append("count %s but %d words" % (head, len(words)))
    return words, problems


def _clip(text, limit=24):
    return text if len(text) <= limit else text[:limit] + "..."


def check_words(words):
    """Problems of the words of one list: length and repeats."""
    problems = []
    seen = set()
    for word in words:
        if word and not rules.MIN_WORD_LENGTH <= len(word) <= rules.MAX_WORD_LENGTH:
            problems.append("%r has %d letters, not %d to %d"
                            % (_clip(word), len(word), rules.MIN_WORD_LENGTH, rules.MAX_WORD_LENGTH))
        if word in seen:
            problems.append("%r appears twice" % word)
        seen.add(word)
    return problems


def load_proper_nouns(directory=SCOWL_DIR):
    """Names SCOWL knows with a capital but not as a common lower-case word (paris), lower-cased."""
    names, common = set(), set()
    for name in os.listdir(directory):
        match = _SCOWL_LIST.match(name)
        if not match:
            continue
        target = common if match.group("part") == "words" else names
        if target is common and int(match.group("size")) > COMMON_MAX_SIZE:
            continue
        with open(os.path.join(directory, name), encoding="utf-8", errors="replace") as words:
            for line in words:
                word = line.strip()
                if target is common:
                    common.add(word)
                elif word[:1].isupper():
                    names.add(word.lower())
    return names - common


def load_blocked():
    return set(curation.read_words(os.path.join(curation.CURATION_DIR, "blocked.txt")))


def _fill_problems(letter, words, fixed, harder):
    """List `letter` holds every harder word with the letter, topped up only as far as needed."""
    problems = []
    chosen = set(words)
    missing = sorted(w for w in harder if letter in w and w not in chosen)
    if missing:
        problems.append("lacks harder words with %s: %s" % (letter, " ".join(missing[:8])))
    topup = [w for w in words if w in fixed or letter not in w]
    if topup and len(words) > rules.MIN_LETTER_LIST:
        problems.append("topped up with %d easy or %s-less words beyond the %d needed"
                        % (len(topup), letter, rules.MIN_LETTER_LIST))
    if any(letter not in w for w in words):
        left_out = sorted(w for w in fixed if letter in w and w not in chosen)
        if left_out:
            problems.append("holds words without %s while the fixed list's %s are left out"
                            % (letter, " ".join(left_out[:8])))
    return problems


def check_folder(path, folder, proper_nouns, blocked):
    """Words per list of one folder and the problems found, each prefixed by the list's path."""
    counts = {}
    problems = []
    if not os.path.isdir(path):
        return counts, ["%s/: missing folder" % folder.name]
    lists = {}
    flagged = {}
    for name in sorted(os.listdir(path)):
        if name not in rules.LIST_NAMES:
            problems.append("%s/%s: unexpected file (lists are named %s and a..z)"
                            % (folder.name, name, rules.FIXED_LIST))
    for name in rules.LIST_NAMES:
        where = "%s/%s" % (folder.name, name)
        file_path = os.path.join(path, name)
        if not os.path.isfile(file_path):
            problems.append("%s: missing list (a missing list ends the game)" % where)
            continue
        with open(file_path, "rb") as stored:
            words, found = parse_list(stored.read())
        found += check_words(words)
        for word in words:
            if word in blocked:
                flagged.setdefault((word, "a blocked word"), []).append(name)
            elif folder.name != rules.PROPER_NOUN_FOLDER and word in proper_nouns:
                flagged.setdefault((word, "a proper noun"), []).append(name)
        minimum = rules.MIN_FIXED_LIST if name == rules.FIXED_LIST else rules.MIN_LETTER_LIST
        if len(words) < minimum:
            found.append("%d words, at least %d needed" % (len(words), minimum))
        problems += ["%s: %s" % (where, problem) for problem in found]
        counts[name] = len(words)
        lists[name] = words
    for (word, kind), names in sorted(flagged.items()):
        problems.append("%s/%s: %r is %s" % (folder.name, ",".join(names), word, kind))
    fixed = set(lists.get(rules.FIXED_LIST, ()))
    for word in sorted(w for w in fixed if len(w) > rules.EASY_MAX_LENGTH):
        problems.append("%s/%s: %r is too long for the easy list (at most %d letters)"
                        % (folder.name, rules.FIXED_LIST, word, rules.EASY_MAX_LENGTH))
    letter_words = set()
    for letter in rules.LETTERS:
        letter_words.update(lists.get(letter, ()))
    harder = letter_words - fixed
    for letter in rules.LETTERS:
        if letter in lists:
            problems += ["%s/%s: %s" % (folder.name, letter, problem)
                         for problem in _fill_problems(letter, lists[letter], fixed, harder)]
    total = len(fixed | letter_words)
    counts["words"] = total
    if total < folder.min_words:
        problems.append("%s/: %d distinct words, at least %d needed" % (folder.name, total, folder.min_words))
    return counts, problems


def check_assets(assets, folders=rules.FOLDERS, proper_nouns=None, blocked=None):
    """Words per list and folder, and every problem found under `assets`."""
    if proper_nouns is None:
        proper_nouns = load_proper_nouns()
    if blocked is None:
        blocked = load_blocked()
    table = {}
    problems = []
    for folder in folders:
        counts, found = check_folder(os.path.join(assets, folder.name), folder, proper_nouns, blocked)
        table[folder.name] = counts
        problems += found
    return table, problems


def format_table(table, folders=rules.FOLDERS):
    names = [folder.name for folder in folders]
    widths = [max(7, len(name)) for name in names]
    lines = ["list   " + " ".join(name.rjust(width) for name, width in zip(names, widths))]
    for row in rules.LIST_NAMES + ("words",):
        cells = [str(table[name].get(row, "-")).rjust(width) for name, width in zip(names, widths)]
        lines.append(row.ljust(6) + " " + " ".join(cells))
    return "\n".join(lines)


def self_test():
    suite = unittest.defaultTestLoader.discover(HERE, pattern="test_*.py", top_level_dir=HERE)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("assets", nargs="?", help="assets directory holding Food/, Animal/, ...")
    parser.add_argument("--self-test", action="store_true", help="run the checker's and builder's tests")
    args = parser.parse_args(argv)
    if args.self_test:
        return self_test()
    if not args.assets:
        parser.error("the assets directory is required")
    if not os.path.isdir(SCOWL_DIR):
        sys.stderr.write("check.py: %s not found; the scowl package is needed (scripts/install-deps)\n"
                         % SCOWL_DIR)
        return 2
    table, problems = check_assets(args.assets)
    print(format_table(table))
    if problems:
        for problem in problems:
            sys.stderr.write("check.py: %s\n" % problem)
        sys.stderr.write("check.py: %d problem(s) in the word lists\n" % len(problems))
        return 1
    print("word lists OK")
    return 0


if __name__ == "__main__":
    sys.exit(main())
