"""rules.py: names, sizes and word rules every word-list folder must meet."""

import re
import string

# Fixed list, then the 26 letter lists, by file name inside a folder.
FIXED_LIST = "1"
LETTERS = string.ascii_lowercase
LIST_NAMES = (FIXED_LIST,) + tuple(LETTERS)

WORD = re.compile(r"[a-z]{3,10}")
MIN_WORD_LENGTH = 3
MAX_WORD_LENGTH = 10

# The draw skips a letter list of fewer words by chance; from this size on it is always taken.
MIN_LETTER_LIST = 29
MIN_FIXED_LIST = 80

# The fixed list holds the easiest words: short ones.
EASY_MAX_LENGTH = 8

# Only this folder may hold proper nouns (its words are country names).
PROPER_NOUN_FOLDER = "Contry"


class Folder:
    __slots__ = ("name", "min_words")

    def __init__(self, name, min_words):
        self.name = name
        self.min_words = min_words


# In category order 100..105. Countries hold all single-word names that fit, about 160.
FOLDERS = (
    Folder("Food", 300),
    Folder("Animal", 300),
    Folder("Contry", 150),
    Folder("Job", 300),
    Folder("Sports", 120),
    Folder("Fashion", 300),
)
