"""chromium.py: headless Chromium for the tests of the server's pages: a screenshot and the DOM
after scripts ran. Each call gets a fresh profile; as root Chromium needs --no-sandbox."""
import os
import subprocess

from harness import scratch

CHROMIUM = "/usr/bin/chromium"
FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--hide-scrollbars"]


def _run(extra, url, timeout=60):
    profile = scratch("drelvan-chromium-")
    command = [CHROMIUM, *FLAGS, f"--user-data-dir={profile}", *extra, url]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    return subprocess.run(command, capture_output=True, text=True, timeout=timeout)


def screenshot(url, path, size=(900, 1100)):
    """Writes a PNG of the page; returns the path."""
    done = _run([f"--screenshot={path}", f"--window-size={size[0]},{size[1]}"], url)
    if not os.path.exists(path):
        raise AssertionError(f"chromium wrote no screenshot: {done.stderr[-2000:]}")
    return path


def dom(url):
    """The page's DOM as Chromium built it."""
    done = _run(["--dump-dom"], url)
    if done.returncode != 0:
        raise AssertionError(f"chromium failed: {done.stderr[-2000:]}")
    return done.stdout
