"""services_game.py: a headless game signed in to a real server, taken to the main menu and
through classic words, for the game-services tests."""
import json
import os
import time

from harness import EVENT_WAIT_SECONDS
from session import Session

FOOD, ANIMAL = (136, 408), (344, 408)


class Game:
    """A headless game signed in to `server`, in `data_dir`, driven through a Session."""

    def __init__(self, server, data_dir, name):
        self.session = Session("--server", server.url, "--signed-in", "--name", name, data_dir=data_dir)
        self.data_dir = data_dir

    def to_menu(self):
        g = self.session
        g.frames(95)
        assert g.scene() == "MainScene", g.scene()
        g.send("tap 240 226")  # a new player's first menu shows the daily gift: take it
        g.frames(40)

    def wait_signed_in(self):
        """Runs frames until the menu has seen the sign-in; a snapshot the server held came before it."""
        g = self.session
        deadline = time.monotonic() + EVENT_WAIT_SECONDS
        while not g.of("host", code=72):
            assert time.monotonic() < deadline, "the game never signed in"
            g.frames(5)

    def play_word(self, where):
        g = self.session
        g.send("tap 120 332")  # classic
        g.frames(3)
        g.send(f"tap {where[0]} {where[1]}")
        g.frames(40)
        word = g.last("word")["word"]
        for letter in sorted(set(word)):
            g.send(f"key {letter}")
            g.frames(3)
        g.frames(60)
        return word

    def saved(self, name):
        with open(os.path.join(self.data_dir, name), encoding="utf-8") as f:
            return json.load(f)

    def close(self):
        self.session.close()
