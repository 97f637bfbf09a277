#!/usr/bin/python3
"""build.py: builds the category word lists under assets/ from WordNet, SCOWL and our curation."""

import argparse
import os
import sys

import curation
import rules
import scowl
import wordnet

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
NOTICE_NAME = "wordlists-LICENSE"

WORDNET_COPYRIGHT = "/usr/share/doc/wordnet-base/copyright"
SCOWL_COPYRIGHT = "/usr/share/doc/scowl/copyright"

# SCOWL kinds: words common to every spelling plus the American spellings (jewelry, pajamas).
COMMON_KINDS = {"english-words", "american-words"}
NAME_KINDS = {"english-upper", "english-proper-names"}
ALL_SIZES = 95

# WordNet lexicographer files, to keep only the senses of the right kind below a root.
LEX_ACT, LEX_ANIMAL, LEX_ARTIFACT, LEX_FOOD, LEX_LOCATION, LEX_PERSON = 4, 5, 6, 13, 15, 18

# The fixed list is the curation's [easy] section; where SCOWL ranks its words, they must be this
# common.
EASY_MAX_SIZE = 35


class Category:
    """Where a folder's words come from: WordNet roots and kinds, the SCOWL size limit."""

    __slots__ = ("folder", "curation", "roots", "lexfiles", "max_size", "proper")

    def __init__(self, folder, roots, lexfiles, max_size=35, proper=False):
        self.folder = folder
        self.curation = folder.lower() + ".txt"
        self.roots = roots
        self.lexfiles = lexfiles
        self.max_size = max_size
        self.proper = proper


# Roots are (lemma, WordNet sense number); everything below a root in the given lexicographer files
# is a candidate. Country names are proper nouns, ranked by SCOWL's lists of names.
CATEGORIES = (
    Category("Food", (("food", 1), ("food", 2), ("edible_nut", 1)), {LEX_FOOD}),
    Category("Animal", (("animal", 1),), {LEX_ANIMAL}),
    Category("Contry", (("country", 2), ("state", 1)), {LEX_LOCATION}, 50, True),
    Category(
        "Job",
        (
            ("worker", 1),
            ("professional", 1),
            ("serviceman", 1),
            ("performer", 1),
            ("creator", 2),
            ("scientist", 1),
            ("official", 1),
            ("engineer", 1),
            ("writer", 1),
            ("lawman", 1),
            ("businessman", 1),
        ),
        {LEX_PERSON},
    ),
    Category("Sports", (("sport", 1),), {LEX_ACT}),
    Category(
        "Fashion",
        (
            ("clothing", 1),
            ("garment", 1),
            ("footwear", 1),
            ("footwear", 2),
            ("jewelry", 1),
            ("headdress", 1),
            ("accessory", 1),
            ("fabric", 1),
            ("cosmetic", 1),
        ),
        {LEX_ARTIFACT},
    ),
)


class BuildError(Exception):
    pass


class Sources:
    """The WordNet nouns and the SCOWL levels shared by every category."""

    def __init__(self):
        self.nouns = wordnet.NounDatabase()
        self.common = scowl.load_levels(COMMON_KINDS, ALL_SIZES)
        self.names = scowl.load_levels(NAME_KINDS, ALL_SIZES)

    def levels(self, category):
        return self.names if category.proper else self.common


def _lemma_word(lemma, proper):
    """The list word of a WordNet lemma, or None when it cannot be one."""
    if proper != lemma[:1].isupper():
        return None
    word = lemma.lower()
    if not rules.WORD.fullmatch(word):
        return None
    if proper and lemma != word.capitalize():
        return None
    return word


def raw_words(category, sources):
    """Candidate words below the category's roots that SCOWL counts as common enough."""
    levels = sources.levels(category)
    found = set()
    for lemma, sense in category.roots:
        for synset in sources.nouns.descendants(sources.nouns.sense(lemma, sense)):
            if synset.lexfile not in category.lexfiles:
                continue
            for name in synset.lemmas:
                word = _lemma_word(name, category.proper)
                if word is None:
                    continue
                spelled = word.capitalize() if category.proper else word
                if levels.get(spelled, ALL_SIZES + 1) <= category.max_size:
                    found.add(word)
    return found


def easiness(word, category, sources):
    """Sort key: most common first, then shortest, then alphabetical."""
    spelled = word.capitalize() if category.proper else word
    return (sources.levels(category).get(spelled, ALL_SIZES + 1), len(word), word)


class CategoryLists:
    __slots__ = ("folder", "words", "fixed", "letters", "topups", "warnings")

    def __init__(self, folder):
        self.folder = folder
        self.words = []
        self.fixed = []
        self.letters = {}
        self.topups = {}
        self.warnings = []


def _check_curated(path, sections, blocked):
    for name in ("add", "easy"):
        for word in sections[name]:
            if not rules.WORD.fullmatch(word):
                raise BuildError("%s: [%s] %r is not 3 to 10 letters a..z" % (path, name, word))
            if word in blocked:
                raise BuildError("%s: [%s] %s is blocked" % (path, name, word))
    both = set(sections["add"]) & set(sections["drop"])
    if both:
        raise BuildError("%s: both added and dropped: %s" % (path, " ".join(sorted(both))))


def _rarer_than_easy(word, category, sources):
    return not category.proper and easiness(word, category, sources)[0] > EASY_MAX_SIZE


def select_words(category, sources, blocked):
    """The category's words and fixed list: the source words with the curation applied."""
    path = os.path.join(curation.CURATION_DIR, category.curation)
    sections = curation.read_sections(path)
    _check_curated(path, sections, blocked)
    lists = CategoryLists(category.folder)
    raw = raw_words(category, sources)
    drop = set(sections["drop"])
    add = set(sections["add"])
    lists.warnings += ["drop of %s matches no source word" % w for w in sorted(drop - raw)]
    lists.warnings += ["add of %s is already a source word" % w for w in sorted(add & raw)]
    words = (raw - drop - blocked) | add
    easy = sections["easy"]
    strangers = [w for w in easy if w not in words]
    if strangers:
        raise BuildError("%s: [easy] words not in the category: %s" % (path, " ".join(strangers)))
    hard = [w for w in easy if len(w) > rules.EASY_MAX_LENGTH or _rarer_than_easy(w, category, sources)]
    if hard:
        raise BuildError("%s: [easy] words too long or too rare: %s" % (path, " ".join(hard)))
    lists.words = sorted(words)
    lists.fixed = sorted(easy)
    return lists



def _fill_letter_list(letter, index, hard, easy_hardest_first):
    """List `letter`: the harder words with the letter, topped up when there are too few.

    Top-up order: the easy words with the letter (hardest first), then harder words without it,
    taken cyclically from a start that moves with the letter so short lists do not all share them.
    """
    chosen = [w for w in hard if letter in w]
    topup = []
    for word in easy_hardest_first:
        if len(chosen) + len(topup) >= rules.MIN_LETTER_LIST:
            break
        if letter in word:
            topup.append(word)
    others = [w for w in hard if letter not in w]
    start = index * len(others) // len(rules.LETTERS) if others else 0
    for step in range(len(others)):
        if len(chosen) + len(topup) >= rules.MIN_LETTER_LIST:
            break
        topup.append(others[(start + step) % len(others)])
    return sorted(chosen + topup), topup


def fill_letters(lists, category, sources):
    fixed = set(lists.fixed)
    hard = [w for w in lists.words if w not in fixed]
    easy_hardest_first = sorted(lists.fixed, key=lambda w: easiness(w, category, sources), reverse=True)
    for index, letter in enumerate(rules.LETTERS):
        words, topup = _fill_letter_list(letter, index, hard, easy_hardest_first)
        lists.letters[letter] = words
        if topup:
            lists.topups[letter] = topup


def validate(lists, folder):
    problems = []
    if len(lists.words) < folder.min_words:
        problems.append("%d words, at least %d needed" % (len(lists.words), folder.min_words))
    if len(lists.fixed) < rules.MIN_FIXED_LIST:
        problems.append("fixed list of %d words, at least %d needed" % (len(lists.fixed), rules.MIN_FIXED_LIST))
    for letter, words in lists.letters.items():
        if len(words) < rules.MIN_LETTER_LIST:
            problems.append("list %s of %d words, at least %d needed" % (letter, len(words), rules.MIN_LETTER_LIST))
    if problems:
        raise BuildError("%s: %s" % (lists.folder, "; ".join(problems)))


def list_text(words):
    """The stored form: the count, a comma, then each word followed by a comma; no line break."""
    return "%d," % len(words) + "".join(word + "," for word in words)


def _write(path, text):
    with open(path, "w", encoding="ascii", newline="") as out:
        out.write(text)


def write_lists(lists, assets):
    directory = os.path.join(assets, lists.folder)
    os.makedirs(directory, exist_ok=True)
    _write(os.path.join(directory, rules.FIXED_LIST), list_text(lists.fixed))
    for letter in rules.LETTERS:
        _write(os.path.join(directory, letter), list_text(lists.letters[letter]))


def _debian_license(path, name):
    """The licence paragraph `License: name` of a Debian machine-readable copyright file."""
    lines = []
    inside = False
    with open(path, encoding="utf-8") as text:
        for line in text:
            line = line.rstrip()
            if line.startswith("License: "):
                inside = line == "License: " + name
                continue
            if inside:
                if not line.startswith(" "):
                    break
                lines.append("" if line == " ." else line[1:])
    if not lines:
        raise BuildError("%s: no licence %s" % (path, name))
    return "\n".join(lines)


def _scowl_notice(path):
    """The upstream part of SCOWL's copyright file, from its first line naming SCOWL."""
    with open(path, encoding="utf-8") as text:
        lines = [line.rstrip() for line in text]
    for start, line in enumerate(lines):
        if line.startswith("SCOWL "):
            return "\n".join(lines[start:]).strip()
    raise BuildError("%s: no SCOWL notice" % path)


def notice_text():
    return "\n".join(
        (
            "Word lists of Food/ Animal/ Contry/ Job/ Sports/ Fashion/",
            "",
            "The lists are our own selection, made by tools/wordlists/build.py and its curation",
            "files from two sources whose notices follow: WordNet 3.0 (nouns and their kinds)",
            "and SCOWL (how common each word is).",
            "",
            "=" * 72,
            "WordNet 3.0, Princeton University",
            "=" * 72,
            "",
            _debian_license(WORDNET_COPYRIGHT, "WordNet3.0"),
            "",
            "=" * 72,
            "SCOWL (Spell Checker Oriented Word Lists), Kevin Atkinson",
            "=" * 72,
            "",
            _scowl_notice(SCOWL_COPYRIGHT),
            "",
        )
    )


def build(assets, report=sys.stdout):
    sources = Sources()
    blocked = set(curation.read_words(os.path.join(curation.CURATION_DIR, "blocked.txt")))
    folders = {folder.name: folder for folder in rules.FOLDERS}
    built = []
    for category in CATEGORIES:
        lists = select_words(category, sources, blocked)
        fill_letters(lists, category, sources)
        validate(lists, folders[category.folder])
        built.append(lists)
    for lists in built:
        write_lists(lists, assets)
    _write(os.path.join(assets, NOTICE_NAME), notice_text())
    for lists in built:
        smallest = min(rules.LETTERS, key=lambda letter: (len(lists.letters[letter]), letter))
        report.write("%-8s %4d words, fixed %3d, smallest letter list %s (%d)\n"
                     % (lists.folder, len(lists.words), len(lists.fixed), smallest, len(lists.letters[smallest])))
        for letter, topup in sorted(lists.topups.items()):
            without = sum(1 for w in topup if letter not in w)
            report.write("         list %s topped up by %d (%d without the letter)\n" % (letter, len(topup), without))
        for warning in lists.warnings:
            report.write("         note: %s\n" % warning)
    return built


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--assets", default=DEFAULT_ASSETS, help="assets directory to write into")
    args = parser.parse_args()
    try:
        build(args.assets)
    except (BuildError, curation.CurationError) as error:
        sys.stderr.write("build.py: %s\n" % error)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
