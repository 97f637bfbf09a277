"""harness.py: runs the real game headless through the Java host and reads its trace."""
import atexit
import json
import os
import shutil
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LAUNCHER = os.path.join(ROOT, "scripts", "drelvan")
RECORD_OPEN = os.path.join(ROOT, "tests", "e2e", "record_open")
# How long one awaited event may take before the test fails: enough for a CI machine of 2 cores
# loaded far beyond them. A passing run never waits this long; it waits for the event.
EVENT_WAIT_SECONDS = 300


def scratch(prefix):
    """A temporary folder removed when the test program ends (kept when DRELVAN_E2E_KEEP is set)."""
    path = tempfile.mkdtemp(prefix=prefix)
    if not os.environ.get("DRELVAN_E2E_KEEP"):
        atexit.register(shutil.rmtree, path, True)
    return path


class Run:
    """One finished headless run: its trace events, exit status, output and screenshot folder."""

    def __init__(self, status, events, stdout, stderr, shots, data_dir):
        self.status = status
        self.events = events
        self.stdout = stdout
        self.stderr = stderr
        self.shots = shots
        self.data_dir = data_dir

    def of(self, ev, **match):
        return [e for e in self.events if e.get("ev") == ev and all(e.get(k) == v for k, v in match.items())]

    def first(self, ev, **match):
        found = self.of(ev, **match)
        return found[0] if found else None

    def scenes(self):
        return [e["name"] for e in self.of("scene")]


def offline_unless_served(options):
    """The launcher starts a local server unless told of one: a run without --server is offline."""
    return list(options) if "--server" in options else [*options, "--offline"]


def game_env(work):
    """The environment of a game run: the browser is a recorder writing to work/opened.txt, so no
    test ever opens a real one."""
    env = os.environ.copy()
    env["DRELVAN_OPENER"] = RECORD_OPEN
    env["DRELVAN_OPENED"] = os.path.join(work, "opened.txt")
    return env


def opened(work):
    """The addresses the game handed to the browser, in order."""
    path = os.path.join(work, "opened.txt")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return f.read().splitlines()


def run_game(script_lines, *options, data_dir=None, timeout=120, quiet=True):
    """Runs the script (a list of command lines) and returns a Run. data_dir defaults to a fresh one;
    quiet=False keeps the log lines on standard error."""
    work = scratch("drelvan-e2e-")
    data = data_dir or os.path.join(work, "data")
    os.makedirs(data, exist_ok=True)
    script = os.path.join(work, "script.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(script_lines) + "\n")
    trace = os.path.join(work, "trace.jsonl")
    command = [LAUNCHER, "--headless", *(["--quiet"] if quiet else []), "--script", script, "--trace", trace,
               "--data-dir", data, "--shots", work, *offline_unless_served(options)]
    proc = subprocess.run(command, capture_output=True, text=True, timeout=timeout, env=game_env(work))
    events = []
    if os.path.exists(trace):
        with open(trace, encoding="utf-8") as f:
            events = [json.loads(line) for line in f if line.strip()]
    return Run(proc.returncode, events, proc.stdout, proc.stderr, work, data)
