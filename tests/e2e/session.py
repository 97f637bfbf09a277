"""session.py: drives the real game interactively through `--script -`, reading the trace as it grows.

The engine runs frames only when told to, so the test and the game stay in step: sync() sends a
screenshot command and waits for its file, after which every trace line of the frames before it
has been written.
"""
import json
import os
import subprocess
import time

from harness import EVENT_WAIT_SECONDS, LAUNCHER, game_env, offline_unless_served, opened, scratch


class Session:
    def __init__(self, *options, data_dir=None, timeout=EVENT_WAIT_SECONDS, launcher_server=False):
        """launcher_server: let the launcher start its own local server (no --server, no --offline)."""
        self.work = scratch("drelvan-session-")
        self.data_dir = data_dir or os.path.join(self.work, "data")
        os.makedirs(self.data_dir, exist_ok=True)
        self.trace_path = os.path.join(self.work, "trace.jsonl")
        self.timeout = timeout
        self.events = []
        self._offset = 0
        self._syncs = 0
        # The game's log goes to a file: a pipe nobody reads could fill and stall it.
        self.log_path = os.path.join(self.work, "game.log")
        self._log = open(self.log_path, "w", encoding="utf-8")
        self.proc = subprocess.Popen(
            [LAUNCHER, "--headless", "--quiet", "--script", "-", "--trace", self.trace_path,
             "--data-dir", self.data_dir, "--shots", self.work,
             *(list(options) if launcher_server else offline_unless_served(options))],
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=self._log, text=True,
            env=game_env(self.work))

    def send(self, *lines):
        for line in lines:
            self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def sync(self):
        """Waits until the game has carried out everything sent so far; returns the new events."""
        self._syncs += 1
        name = f"sync-{self._syncs}.png"
        self.send(f"shot {name}")
        path = os.path.join(self.work, name)
        deadline = time.monotonic() + self.timeout
        while not os.path.exists(path):
            if self.proc.poll() is not None:
                with open(self.log_path, encoding="utf-8") as log:
                    raise AssertionError("the game ended early: " + log.read())
            if time.monotonic() > deadline:
                raise AssertionError("the game did not answer in time")
            time.sleep(0.01)
        return self._read()

    def frames(self, n):
        self.send(f"frames {n}")
        return self.sync()

    def shot(self, name):
        """A screenshot kept under the session's folder; returns its path once written."""
        self.send(f"shot {name}")
        self.sync()
        return os.path.join(self.work, name)

    def _read(self):
        new = []
        if os.path.exists(self.trace_path):
            with open(self.trace_path, encoding="utf-8") as f:
                f.seek(self._offset)
                chunk = f.read()
            complete = chunk[: chunk.rfind("\n") + 1]
            self._offset += len(complete.encode("utf-8"))
            new = [json.loads(line) for line in complete.splitlines() if line.strip()]
        self.events.extend(new)
        return new

    def opened(self):
        """The addresses the game handed to the browser so far."""
        return opened(self.work)

    def of(self, ev, **match):
        return [e for e in self.events if e.get("ev") == ev and all(e.get(k) == v for k, v in match.items())]

    def last(self, ev, **match):
        found = self.of(ev, **match)
        return found[-1] if found else None

    def scene(self):
        last = self.last("scene")
        return last["name"] if last else None

    def close(self):
        if self.proc.poll() is None:
            try:
                self.send("quit")
                self.proc.stdin.close()
            except BrokenPipeError:
                pass
            self.proc.wait(timeout=30)
        if self.proc.stdin and not self.proc.stdin.closed:
            self.proc.stdin.close()
        self._log.close()
        return self.proc.returncode
