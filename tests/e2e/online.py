"""online.py: real games playing online versus through a real drelvan-server, read through their
traces: who moves, what each sent (host message 62) and what each received (the 'h' messages).

Game time runs on each game's fixed frame clock; the tests drive the frames no faster than SPEED
times real time, so the server's real-time rules and the games' frame-time rules (a 30 s turn, the
VS screen's 16 ticks) keep their proportions. Everything waits on trace events, never on a sleep.
"""
import string
import time

from harness import EVENT_WAIT_SECONDS
from session import Session

SPEED = 2.0
BATCH = 12
KEY, AGREEMENT, LEFT = ord("h"), ord("f"), ord("j")
SHOWN_AFTER_KEY = 40  # frames: the other game shows an opponent's key for 0.5 s
WIN, LOSE, DRAW = "sound_and/win.ogg", "sound_and/lose.ogg", "sound_and/draw.ogg"
REMATCH = 55  # host message
REMATCH_BUTTON = "tap 374 51"  # where the versus result panel puts its rematch button


class Player:
    """One game process with its Java host, online through the server at `url`."""

    def __init__(self, url, name, nation, *options):
        self.name = name
        self.game = Session("--server", url, "--name", name, "--nation", nation, *options)

    @property
    def events(self):
        return self.game.events

    def received(self, since=0):
        return [e["bytes"] for e in self.events[since:] if e.get("ev") == "received"]

    def keys_received(self, since=0):
        return [tuple(b[1:3]) for b in self.received(since) if b and b[0] == KEY]

    def keys_sent(self, since=0):
        return [(e["a"], e["b"]) for e in self.events[since:] if e.get("ev") == "host" and e["code"] == 62]

    def sounds(self, since=0):
        return [e["file"] for e in self.events[since:] if e.get("ev") == "sound"]

    def statuses(self, since=0):
        return [e["text"] for e in self.events[since:] if e.get("ev") == "status"]

    def asked_rematch(self, since=0):
        return any(e.get("ev") == "host" and e["code"] == REMATCH for e in self.events[since:])

    def result(self, since=0):
        """The sound of the round's result after `since`, or None."""
        found = [s for s in self.sounds(since) if s in (WIN, LOSE, DRAW)]
        return found[-1] if found else None

    def round_started(self, since):
        """(word, agreement bytes) once a versus round started after `since`, else None."""
        scene, agreement = False, None
        for e in self.events[since:]:
            if e.get("ev") == "scene" and e["name"] == "MultiPlayScene":
                scene = True
            elif e.get("ev") == "received" and e["bytes"] and e["bytes"][0] == AGREEMENT:
                agreement = e["bytes"]
            elif e.get("ev") == "word" and scene and agreement:
                return e["word"], agreement
        return None

    def close(self):
        return self.game.close()


def drive(players, until, speed=SPEED, timeout=EVENT_WAIT_SECONDS, what="the condition", frames_at_most=None):
    """Runs every player's frames together, at most `speed` times real time, until until() (or
    until `frames_at_most` frames have run)."""
    start = time.monotonic()
    frames = 0
    while not until():
        if frames_at_most is not None and frames >= frames_at_most:
            return
        elapsed = time.monotonic() - start
        if elapsed > timeout:
            raise AssertionError(f"{what} did not happen within {timeout} s")
        if frames + BATCH > elapsed * 60 * speed:
            time.sleep(BATCH / 60 / speed / 4)  # pacing only: what is waited for is until()
            continue
        for p in players:
            p.game.frames(BATCH)
        frames += BATCH


def run_frames(players, count, speed=SPEED):
    drive(players, lambda: False, speed, frames_at_most=count)


class Round:
    """One versus round between two players, followed move by move."""

    def __init__(self, first, second, marks):
        self.players = (first, second)
        self.marks = marks
        started = {}

        def both_started():
            for p, mark in zip(self.players, marks):
                if p not in started:
                    found = p.round_started(mark)
                    if found:
                        started[p] = found
            return len(started) == 2

        drive(self.players, both_started, what="the start of the round")
        (word_a, agreement_a), (word_b, agreement_b) = started[first], started[second]
        assert word_a == word_b, (word_a, word_b)
        assert agreement_a[1] == agreement_b[1] and agreement_a[3:5] == agreement_b[3:5], (agreement_a, agreement_b)
        assert (agreement_a[2] == 0) != (agreement_b[2] == 0), "exactly one side moves first"
        self.word = word_a
        self.turn = first if agreement_a[2] == 0 else second
        self.hearts = {first: 9, second: 9}
        self.pressed = set()

    def other(self, p):
        return self.players[1] if p is self.players[0] else self.players[0]

    def misses(self):
        return [c for c in string.ascii_lowercase if c not in self.word and c not in self.pressed]

    def hits(self):
        return [c for c in sorted(set(self.word)) if c in string.ascii_lowercase and c not in self.pressed]

    def press(self, letter, cut=None):
        """The player to move presses `letter`; returns once the other game has shown it.
        `cut` runs right after the key press (a link cut, say)."""
        mover, other = self.turn, self.other(self.turn)
        mark = len(other.events)
        sent_mark = len(mover.events)
        hit = int(letter in self.word)
        mover.game.send(f"key {letter}")
        if cut:
            cut()
        expected = (ord(letter) - 97, hit)
        drive(self.players, lambda: expected in other.keys_received(mark), what=f"{other.name} seeing {letter}")
        assert mover.keys_sent(sent_mark) == [expected], mover.keys_sent(sent_mark)
        self.pressed.add(letter)
        if not hit:
            self.hearts[mover] = max(0, self.hearts[mover] - 1)
            self.turn = other
        run_frames(self.players, SHOWN_AFTER_KEY)

    def results(self):
        return tuple(p.result(m) for p, m in zip(self.players, self.marks))

    def wait_results(self, speed=SPEED):
        drive(self.players, lambda: None not in self.results(), speed=speed, what="both results")
        return self.results()

    def finish_by_word(self):
        """The player to move reveals the whole word: a win there, a loss on the other side."""
        winner = self.turn
        for letter in self.hits():
            self.press(letter)
        drive(self.players, lambda: None not in self.results(), what="the win and the loss")
        return winner

    def can_draw(self):
        return len(self.misses()) >= self.hearts[self.players[0]] + self.hearts[self.players[1]]

    def finish_by_draw(self):
        while self.hearts[self.players[0]] + self.hearts[self.players[1]] > 0:
            self.press(self.misses()[0])
        drive(self.players, lambda: None not in self.results(), what="the draw on both sides")


def rematch(first, second):
    """Both players ask for another round from their result panels (each game's request, host
    message 55, is waited for); returns the new round."""
    marks = (len(first.events), len(second.events))
    for p in (first, second):
        p.game.send(REMATCH_BUTTON)
    for p, mark in zip((first, second), marks):
        drive((first, second), lambda: p.asked_rematch(mark), what=f"{p.name}'s rematch request")
    return Round(first, second, marks)


def assert_moves_agree(test, first, second):
    """Every key one game sent reached the other once, in order, and nothing else did."""
    test.assertEqual(first.keys_sent(), second.keys_received())
    test.assertEqual(second.keys_sent(), first.keys_received())


def play_against_bot(player):
    """Plays the started round against the bot to its result: the player presses the word's
    letters in order on its turns. Returns the word and every (key, hit) the bot sent."""
    word, agreement = player.round_started(0)
    my_turn = agreement[2] == 0
    pressed = set()
    bot_moves = []
    while player.result() is None:
        # The bot's keys, those that came before the board was up included (frames that lag the
        # server's real time, on a loaded machine, let them arrive during the VS screen).
        moves = player.keys_received()[len(bot_moves):]
        if moves:
            for key, hit in moves:
                pressed.add(chr(97 + key))
                if not hit:
                    my_turn = True
            bot_moves.extend(moves)
            # The game shows the opponent's keys one per half second: all of them before ours.
            run_frames([player], SHOWN_AFTER_KEY * len(moves))
            continue
        if my_turn:
            letter = next(c for c in sorted(set(word)) if c not in pressed)
            sent = len(player.keys_sent())
            player.game.send(f"key {letter}")
            drive([player], lambda: len(player.keys_sent()) > sent, what="the key going out")
            pressed.add(letter)
            run_frames([player], 6)
            continue
        seen = len(bot_moves)
        drive([player], lambda: len(player.keys_received()) > seen or player.result() is not None,
              what="the bot's move")
    return word, bot_moves
