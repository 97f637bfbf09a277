"""test_wordlists.py: tests of the word-list checker and builder (run by check.py --self-test)."""

import contextlib
import io
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import build  # noqa: E402
import check  # noqa: E402
import curation  # noqa: E402
import rules  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
FORMAT_FIXTURES = os.path.join(ROOT, "tests", "fixtures", "wordlists", "format")

# Fixture file -> a fragment every problem list of it must contain (None: no problem at all).
FORMAT_CASES = {
    "good": None,
    "ten_letters": None,
    "count_too_big": "count 4 but 3 words",
    "count_too_small": "count 2 but 3 words",
    "line_break_at_end": "'\\n' after the last comma",
    "crlf_between_words": "'\\r\\nbread' is not lower-case",
    "no_final_comma": "'olive' after the last comma",
    "space_in_word": "' bread' is not lower-case",
    "upper_case": "'Apple' is not lower-case",
    "empty_word": "word 1 is empty",
    "leading_zero": "'03' is not a plain decimal",
    "spaced_count": "' 3' is not a plain decimal",
    "byte_order_mark": "is not a plain decimal",
    "no_comma": "no comma after the count",
    "empty": "is empty",
    "accented": "is not lower-case",
    "too_long": "'watermelons' has 11 letters",
    "too_short": "'ox' has 2 letters",
    "duplicate": "'apple' appears twice",
}


def _problems_of_fixture(name):
    with open(os.path.join(FORMAT_FIXTURES, name), "rb") as stored:
        words, problems = check.parse_list(stored.read())
    return words, problems + check.check_words(words)


def _write_list(path, words):
    with open(path, "w", encoding="ascii", newline="") as out:
        out.write(build.list_text(words))


def _read_list(path):
    with open(path, "rb") as stored:
        return check.parse_list(stored.read())[0]


class ListFormatTest(unittest.TestCase):
    def test_fixtures(self):
        self.assertEqual(sorted(FORMAT_CASES), sorted(os.listdir(FORMAT_FIXTURES)))
        for name, fragment in FORMAT_CASES.items():
            with self.subTest(fixture=name):
                words, problems = _problems_of_fixture(name)
                if fragment is None:
                    self.assertEqual([], problems)
                else:
                    self.assertTrue(any(fragment in p for p in problems), problems)

    def test_good_list_reads_every_word_in_order(self):
        self.assertEqual(["apple", "bread", "olive"], _problems_of_fixture("good")[0])

    def test_builder_output_reads_back(self):
        for words in ([], ["apple"], ["apple", "bread", "olive"]):
            with self.subTest(words=words):
                text = build.list_text(words)
                self.assertEqual((words, []), check.parse_list(text.encode("ascii")))
        self.assertEqual("3,apple,bread,olive,", build.list_text(["apple", "bread", "olive"]))


class AssetTreeTest(unittest.TestCase):
    """The real lists pass; a copy of them with one fault fails with a message naming it."""

    @classmethod
    def setUpClass(cls):
        cls.proper_nouns = check.load_proper_nouns()
        cls.blocked = check.load_blocked()

    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="wordlists-")
        self.addCleanup(shutil.rmtree, self.tree)
        for folder in rules.FOLDERS:
            shutil.copytree(os.path.join(ASSETS, folder.name), os.path.join(self.tree, folder.name))

    def path(self, folder, name):
        return os.path.join(self.tree, folder, name)

    def problems(self, folders=rules.FOLDERS):
        return check.check_assets(self.tree, folders, self.proper_nouns, self.blocked)[1]

    def assert_problem(self, fragment):
        problems = self.problems()
        self.assertTrue(any(fragment in p for p in problems), problems)

    def add_word(self, folder, name, word):
        words = _read_list(self.path(folder, name))
        _write_list(self.path(folder, name), words + [word])

    def test_committed_lists_pass(self):
        self.assertEqual([], self.problems())

    def test_missing_letter_list(self):
        os.remove(self.path("Food", "q"))
        self.assert_problem("Food/q: missing list")

    def test_missing_folder(self):
        shutil.rmtree(os.path.join(self.tree, "Contry"))
        self.assert_problem("Contry/: missing folder")

    def test_unexpected_file(self):
        _write_list(self.path("Job", "aa"), ["baker"])
        self.assert_problem("Job/aa: unexpected file")

    def test_proper_noun_outside_countries(self):
        self.add_word("Food", "a", "paris")
        self.assert_problem("Food/a: 'paris' is a proper noun")

    def test_proper_noun_allowed_in_countries(self):
        self.add_word("Contry", "a", "paris")
        self.assertFalse([p for p in self.problems() if "proper noun" in p])

    def test_blocked_word(self):
        self.add_word("Animal", "1", "bitch")
        self.assert_problem("Animal/1: 'bitch' is a blocked word")

    def test_short_letter_list(self):
        words = _read_list(self.path("Animal", "x"))
        _write_list(self.path("Animal", "x"), words[: rules.MIN_LETTER_LIST - 1])
        self.assert_problem("Animal/x: 28 words, at least 29 needed")

    def test_short_fixed_list(self):
        words = _read_list(self.path("Sports", "1"))
        _write_list(self.path("Sports", "1"), words[: rules.MIN_FIXED_LIST - 1])
        self.assert_problem("Sports/1: 79 words, at least 80 needed")

    def test_long_word_in_fixed_list(self):
        self.add_word("Food", "1", "strawberry")
        self.assert_problem("'strawberry' is too long for the easy list")

    def test_harder_word_missing_from_its_letter_list(self):
        fixed = set(_read_list(self.path("Job", "1")))
        words = _read_list(self.path("Job", "e"))
        dropped = next(w for w in words if w not in fixed)
        _write_list(self.path("Job", "e"), [w for w in words if w != dropped])
        self.assert_problem("Job/e: lacks harder words with e: %s" % dropped)

    def test_top_up_beyond_need(self):
        fixed = _read_list(self.path("Food", "1"))
        words = _read_list(self.path("Food", "x"))
        extra = next(w for w in fixed if w not in words)
        _write_list(self.path("Food", "x"), sorted(words + [extra]))
        self.assert_problem("Food/x: topped up with")

    def test_top_up_skipping_easy_words_with_the_letter(self):
        fixed = _read_list(self.path("Food", "1"))
        words = _read_list(self.path("Food", "j"))
        easy_j = next(w for w in words if w in fixed and "j" in w)
        stand_in = next(w for w in _read_list(self.path("Food", "a")) if "j" not in w and w not in words)
        _write_list(self.path("Food", "j"), sorted([w for w in words if w != easy_j] + [stand_in]))
        self.assert_problem("Food/j: holds words without j while the fixed list's %s are left out" % easy_j)

    def test_folder_too_small(self):
        folders = (rules.Folder("Sports", 10000),)
        problems = check.check_assets(self.tree, folders, self.proper_nouns, self.blocked)[1]
        self.assertEqual(["Sports/: %d distinct words, at least 10000 needed" % self.count("Sports")], problems)

    def count(self, folder):
        words = set()
        for name in rules.LIST_NAMES:
            words.update(_read_list(self.path(folder, name)))
        return len(words)

    def test_main_prints_table_and_exits_with_status(self):
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            self.assertEqual(0, check.main([self.tree]))
        self.assertIn("words", out.getvalue())
        self.assertIn("word lists OK", out.getvalue())
        os.remove(self.path("Fashion", "z"))
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            self.assertEqual(1, check.main([self.tree]))
        self.assertIn("Fashion/z: missing list", err.getvalue())
        self.assertIn("1 problem(s)", err.getvalue())


class LetterFillTest(unittest.TestCase):
    def test_enough_harder_words_take_no_top_up(self):
        hard = ["w%02dq" % i for i in range(rules.MIN_LETTER_LIST + 3)]
        words, topup = build._fill_letter_list("q", 16, hard, ["quiz"])
        self.assertEqual(sorted(hard), words)
        self.assertEqual([], topup)

    def test_top_up_takes_easy_words_with_the_letter_then_others_cyclically(self):
        with_q = ["aaq", "bbq"]
        without = ["w%02d" % i for i in range(40)]
        easy_hardest_first = ["equal", "nut", "quip"]
        words, topup = build._fill_letter_list("q", 16, sorted(with_q + without), easy_hardest_first)
        self.assertEqual(rules.MIN_LETTER_LIST, len(words))
        self.assertEqual(["equal", "quip"], topup[:2])
        start = 16 * len(without) // len(rules.LETTERS)
        expected = [without[(start + i) % len(without)] for i in range(rules.MIN_LETTER_LIST - 4)]
        self.assertEqual(expected, topup[2:])
        self.assertNotIn("nut", words)


class CurationTest(unittest.TestCase):
    def write(self, text):
        handle, path = tempfile.mkstemp(suffix=".txt")
        with os.fdopen(handle, "w") as out:
            out.write(text)
        self.addCleanup(os.remove, path)
        return path

    def test_sections_and_comments(self):
        path = self.write("# header\n[drop]\nchow proxy # wrong senses\n[add]\npolice\n")
        self.assertEqual({"drop": ["chow", "proxy"], "add": ["police"], "easy": []}, curation.read_sections(path))

    def test_errors(self):
        cases = {
            "words before": "chow\n[drop]\n",
            "unknown section": "[keep]\nchow\n",
            "listed twice": "[drop]\nchow\nchow\n",
        }
        for fragment, text in cases.items():
            with self.subTest(fragment=fragment):
                with self.assertRaisesRegex(curation.CurationError, fragment):
                    curation.read_sections(self.write(text))

    def test_bad_curated_words_are_refused(self):
        cases = (
            ({"add": ["Police"], "easy": [], "drop": []}, "not 3 to 10 letters"),
            ({"add": ["astronauts"], "easy": ["ox"], "drop": []}, "not 3 to 10 letters"),
            ({"add": ["bitch"], "easy": [], "drop": []}, "blocked"),
            ({"add": ["chow"], "easy": [], "drop": ["chow"]}, "both added and dropped"),
        )
        for sections, fragment in cases:
            with self.subTest(sections=sections):
                with self.assertRaisesRegex(build.BuildError, fragment):
                    build._check_curated("x.txt", sections, {"bitch"})


class CommittedListsTest(unittest.TestCase):
    def test_builder_reproduces_the_committed_assets(self):
        tree = tempfile.mkdtemp(prefix="wordlists-build-")
        self.addCleanup(shutil.rmtree, tree)
        build.build(tree, report=io.StringIO())
        names = [build.NOTICE_NAME] + [os.path.join(f.name, n) for f in rules.FOLDERS for n in rules.LIST_NAMES]
        for name in names:
            with self.subTest(file=name):
                with open(os.path.join(tree, name), "rb") as built, open(os.path.join(ASSETS, name), "rb") as kept:
                    self.assertEqual(kept.read(), built.read(), "rebuild with tools/wordlists/build.py")


if __name__ == "__main__":
    unittest.main()
