"""desktop.py: what the install, package and window tests share: an installed tree in a temporary
prefix, a virtual X display, waiting on trace lines."""
import json
import os
import subprocess
import time

from harness import EVENT_WAIT_SECONDS, scratch

BUILD = os.environ.get("DRELVAN_BUILD_DIR", "")


def install(component="game"):
    """Installs the build's component into a fresh temporary prefix and returns the prefix."""
    prefix = scratch("drelvan-prefix-")
    subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix, "--component", component],
                   check=True, capture_output=True, text=True)
    return prefix


class Display:
    """A virtual X server on a display number it picks itself; stopped by close()."""

    def __init__(self, size="1280x1024x24"):
        read, write = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", size, "-nolisten", "tcp"],
                                     pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.name = ":" + f.readline().strip()

    def env(self):
        return {**os.environ, "DISPLAY": self.name}

    def run(self, *command):
        return subprocess.run(list(command), env=self.env(), capture_output=True, text=True, timeout=30)

    def close(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


def trace_events(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.endswith("\n") and line.strip()]


def wait_for(predicate, seconds=EVENT_WAIT_SECONDS, step=0.05):
    """Polls until predicate() holds; returns its last value (falsy when time ran out)."""
    end = time.monotonic() + seconds
    while True:
        value = predicate()
        if value or time.monotonic() > end:
            return value
        time.sleep(step)
