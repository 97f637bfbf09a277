"""wordnet.py: minimal reader of the WordNet noun database (data.noun, index.noun)."""

import os

WORDNET_DIR = "/usr/share/wordnet"

# Pointers followed downwards from a root: hyponyms and instances.
DOWN_POINTERS = ("~", "~i")


class Synset:
    __slots__ = ("offset", "lexfile", "lemmas", "pointers", "gloss")

    def __init__(self, offset, lexfile, lemmas, pointers, gloss):
        self.offset = offset
        self.lexfile = lexfile
        self.lemmas = lemmas
        self.pointers = pointers
        self.gloss = gloss


def _parse_data_line(line):
    head, _, gloss = line.partition(" | ")
    fields = head.split()
    offset, lexfile = fields[0], int(fields[1])
    count = int(fields[3], 16)
    lemmas = [fields[4 + 2 * i] for i in range(count)]
    pos = 4 + 2 * count
    pointer_count = int(fields[pos])
    pointers = []
    for i in range(pointer_count):
        symbol, target, target_pos = fields[pos + 1 + 4 * i : pos + 4 + 4 * i]
        if target_pos == "n":
            pointers.append((symbol, target))
    return Synset(offset, lexfile, lemmas, pointers, gloss.strip())


class NounDatabase:
    """Noun synsets by offset and the sense list of each lemma."""

    def __init__(self, directory=WORDNET_DIR):
        self.synsets = {}
        self.senses = {}
        with open(os.path.join(directory, "data.noun"), encoding="latin-1") as data:
            for line in data:
                if not line.startswith("  "):
                    synset = _parse_data_line(line)
                    self.synsets[synset.offset] = synset
        with open(os.path.join(directory, "index.noun"), encoding="latin-1") as index:
            for line in index:
                if line.startswith("  "):
                    continue
                fields = line.split()
                sense_count = int(fields[2])
                self.senses[fields[0]] = fields[-sense_count:]

    def sense(self, lemma, number):
        """The synset of sense `number` (counted from 1) of `lemma`."""
        return self.synsets[self.senses[lemma][number - 1]]

    def descendants(self, root):
        """Every synset below `root` (root included), in a stable order."""
        seen = {root.offset}
        order = [root]
        for synset in order:
            for symbol, target in synset.pointers:
                if symbol in DOWN_POINTERS and target not in seen:
                    seen.add(target)
                    order.append(self.synsets[target])
        return order
