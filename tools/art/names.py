"""Reads asset_names.json and expands its name patterns (%c: A..Z, %d: 0..9)."""

import json
import os
import string

HERE = os.path.dirname(os.path.abspath(__file__))
NAMES_FILE = os.path.join(HERE, "asset_names.json")

EXPANSIONS = {"%c": string.ascii_uppercase, "%d": string.digits}


def expand(pattern):
    for token, values in EXPANSIONS.items():
        if token in pattern:
            head, tail = pattern.split(token, 1)
            return [n for v in values for n in expand(head + v + tail)]
    return [pattern]


def load(path=NAMES_FILE):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def sheet_frames(doc):
    """{plist path: [frame names in listed order]}"""
    return {sheet: [n for p in pats for n in expand(p)] for sheet, pats in doc["sheets"].items()}


def flag_files(doc):
    fl = doc["flags"]
    return ["%s/%s.png" % (fl["dir"], c) for c in [fl["fallback"]] + fl["codes"]]


def sound_files(doc):
    snd = doc["sounds"]
    return {"%s/%s" % (snd["dir"], name): snd["max_seconds"][kind] for name, kind in snd["effects"].items()}
