"""test_online_window.py: online versus from a real game window on a virtual X display: F4 asks
for a friend's code on the window's status line, typing (with a backspace) and Return join it,
and F2 starts a quick match that the server's bot takes."""
import os
import subprocess
import unittest

from desktop import Display, trace_events, wait_for
from harness import LAUNCHER, scratch
from services import Server

JOINING = "Joining 234567..."


class OnlineWindow(unittest.TestCase):
    def setUp(self):
        self.server = Server("--bot-after", "1")
        self.addCleanup(self.server.close)
        self.display = Display()
        self.addCleanup(self.display.close)
        work = scratch("drelvan-online-window-")
        self.trace = os.path.join(work, "trace.jsonl")
        self.game = subprocess.Popen(
            [LAUNCHER, "--quiet", "--data-dir", os.path.join(work, "data"), "--trace", self.trace,
             "--window-scale", "50", "--server", self.server.url, "--name", "Ann"],
            env={**self.display.env(), "SDL_AUDIODRIVER": "dummy"},
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(self.stop_game)
        windows = wait_for(lambda: self.display.run("xdotool", "search", "--class", "drelvan").stdout.split())
        self.assertTrue(windows, "the game window appears")
        self.window = windows[0]
        self.assertTrue(wait_for(lambda: "MainScene" in self.of("scene", "name")), "the main menu shows")
        self.display.run("xdotool", "windowfocus", "--sync", self.window)

    def stop_game(self):
        self.game.terminate()
        self.game.wait(timeout=20)

    def of(self, ev, field):
        return [e[field] for e in trace_events(self.trace) if e.get("ev") == ev]

    def keys(self, *names):
        self.display.run("xdotool", "key", "--delay", "30", *names)

    def test_the_function_keys_and_the_typed_line_reach_the_server(self):
        self.keys("F4")
        self.assertTrue(wait_for(lambda: self.of("ask", "text")), "F4 asks for a code")
        self.display.run("xdotool", "type", "--delay", "30", "2345x")
        self.keys("BackSpace")
        self.display.run("xdotool", "type", "--delay", "30", "67")
        self.keys("Return")
        self.assertTrue(wait_for(lambda: JOINING in self.of("status", "text")), self.of("status", "text"))
        self.assertTrue(wait_for(lambda: [ord("l")] in self.of("received", "bytes")), "no such invitation")

        # The matching screen closes at its next one-second tick (real time in a window); then
        # F2 finds the bot.
        self.assertTrue(wait_for(lambda: "failed" in self.of("matching", "closed")), "the matching screen closes")
        self.keys("F2")
        self.assertTrue(wait_for(lambda: "MultiPlayScene" in self.of("scene", "name")), self.of("status", "text"))


if __name__ == "__main__":
    unittest.main()
