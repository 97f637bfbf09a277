"""shots.py: what the e2e suites share about screenshots and guesses."""
import os
import shutil
import string

from PIL import Image

SHOTS = os.environ.get("DRELVAN_E2E_SHOTS")  # keep the screenshots here when set
ROPE = (142, 164, 175)  # the colour every rope is drawn in


def keep(path):
    """Opens a screenshot, copying it to DRELVAN_E2E_SHOTS first when that is set."""
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        shutil.copy(path, os.path.join(SHOTS, os.path.basename(path)))
    return Image.open(path).convert("RGB")


def wrong_letters(word, n=9):
    """The first n letters of the alphabet that are not in the word."""
    return [c for c in string.ascii_lowercase if c not in word][:n]
