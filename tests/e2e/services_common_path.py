"""services_common_path.py: the fault scripts' HTTP helpers (scripts/fault/services_common.py) for
the end-to-end tests."""
import os
import sys

from harness import ROOT

sys.path.insert(0, os.path.join(ROOT, "scripts", "fault"))
from services_common import Api, Postgres, Redis  # noqa: E402,F401
