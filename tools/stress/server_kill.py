"""server_kill.py: drelvan-server killed with SIGKILL at random moments while clients play, and
started again on the same port and the same SQLite store (scripts/stress server).

Each client signs in over HTTP, then plays versus rounds against the server's bot on the play
socket (offers, keys in turn with their hit flags, solved words, rematches) and now and then
submits a score. When the server dies under it, the client reconnects as soon as the port answers
again, tries to resume its seat (the new process holds none, so it is refused), says hello with
its token and plays on. After every kill, with the server down, the store must pass SQLite's
integrity check, every row must read as the types the server writes and every snapshot parse,
and every score the server acknowledged must be there; after the restart every client must have
finished a round again.

With --redis two processes share a bus in a redis-server of their own (and the store) and the bot
is off, so every room is between two clients and journaled: a client whose process died reconnects
to the other one and resumes its seat there (the room taken over), sends again what the room had
not taken, and plays on; the killed process is started again on its port. With --bot as well the
clients use quick match and the bot joins after 0.2 s, so most rooms are the bot's: the process
that takes one over seats a new bot in it.
"""
import json
import queue
import os
import random
import signal
import socket
import sqlite3
import struct
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "scripts", "fault"))
from services_common import Api, Redis, free_port  # noqa: E402
from wsclient import Closed, Idle, WebSocket  # noqa: E402

BUILD = os.environ.get("DRELVAN_BUILD_DIR", os.path.join(ROOT, "build", "release"))
SERVER = os.path.join(BUILD, "server", "drelvan-server")
ASSETS = os.path.join(ROOT, "assets")
FOLDERS = {20: "Food", 21: "Animal", 22: "Contry", 23: "Job", 24: "Sports", 25: "Fashion"}
WORD_OFFER, CATEGORY_OFFER, KEY, WORD_SOLVED, REMATCH = 60, 61, 62, 54, 55
HEARTS = 9
FRAME_GAP = 0.04
PING_AFTER = 2.0  # the server drops a connection silent for long


def load_words():
    """(category, letter) -> the playable words, as the server's word bank reads the lists."""
    words = {}
    for category, folder in FOLDERS.items():
        for letter in "abcdefghijklmnopqrstuvwxyz":
            try:
                with open(os.path.join(ASSETS, folder, letter), encoding="utf-8") as f:
                    text = f.read()
            except OSError:
                continue
            listed = text.split(",")[1:-1]
            words[(category, letter)] = listed[:128]
    return words


class Round:
    """One versus round as the server counts it: a hit keeps the turn, a miss costs the mover a
    heart and passes the turn; solved when every letter is open, drawn when no hearts are left."""

    def __init__(self, word, mover):
        self.word, self.mover = word, mover
        self.hearts, self.used, self.open, self.solver = [HEARTS, HEARTS], set(), 0, -1
        self.reported = False  # the solved word was sent

    def contains(self, key):
        return chr(ord("a") + key) in self.word

    def press(self, seat, key):
        self.used.add(key)
        if self.contains(key):
            self.open += self.word.count(chr(ord("a") + key))
            if self.solved():
                self.solver = seat
        else:
            self.hearts[seat] = max(0, self.hearts[seat] - 1)
            self.mover = 1 - self.mover

    def solved(self):
        return self.open == len(self.word)

    def drawn(self):
        return self.hearts == [0, 0]


class ServerProcess:
    """drelvan-server on a fixed loopback port, so clients find it again after a restart; the API
    budgets are off (every client comes from 127.0.0.1). Alone it has the bot after 0.2 s; with a
    bus URL it shares that bus and has the bot only when asked."""

    host = "127.0.0.1"

    def __init__(self, port, data_dir, log, redis_url=None, bot=True):
        self.port, self.data_dir, self.log = port, data_dir, log
        self.options = (["--redis", redis_url] if redis_url else []) + (["--bot-after", "0.2"] if bot else ["--no-bot"])
        self.proc = None

    def start(self):
        self.proc = subprocess.Popen([SERVER, "--listen", f"127.0.0.1:{self.port}", "--data-dir", self.data_dir,
                                      "--assets", ASSETS, "--threads", "1", "--no-api-limit", *self.options],
                                     stdout=subprocess.PIPE, stderr=self.log, text=True)
        line = self.proc.stdout.readline()
        if not line.startswith("drelvan-server listening on "):
            self.proc.kill()
            self.proc.wait()
            raise RuntimeError(f"the server did not start: {line!r}")

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()
        self.proc.stdout.close()

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=20)
        self.proc.stdout.close()


class Client(threading.Thread):
    def __init__(self, index, ports, words, stop, ledger, resumable, codes=None):
        """ports: the processes to try, this client's own first; resumable: seats outlive a process;
        codes: a queue of invitation codes shared with a partner (even clients invite, odd ones
        join), so that every room has its seats on two processes. Without it, quick match."""
        super().__init__(daemon=True)
        self.resumable, self.codes = resumable, codes
        self.index, self.ports, self.words, self.stop, self.ledger = index, ports, words, stop, ledger
        self.port = ports[0]
        self.rng = random.Random(index)
        self.rounds = 0
        self.rounds_at = []  # every finished round: when, and when its connection said hello
        self.refused_resumes = 0
        self.taken_resumes = 0
        self.frames = {}  # this seat's relay frames by sequence number, to send again after a resume
        self.connections = 0
        self.error = None
        self.seat = self.room = None
        self.last_seq = 0
        self.next_frame = 0
        self.connected_at = 0
        self.generation = 0

    # --- HTTP ---
    def sign_in(self):
        api = Api(self, timeout=5)
        try:
            status, answer = api.call("POST", "/api/signin", {"name": f"kill{self.index}", "nation": "KR"})
            if status != 200:
                raise RuntimeError(f"sign-in answered {status}")
            self.token, self.player = answer["token"], answer["player"]
        finally:
            api.close()

    @property
    def host(self):
        return "127.0.0.1"

    def submit_score(self):
        score = self.rng.randrange(1, 10**6)
        api = Api(self, timeout=5)
        try:
            status, _ = api.call("POST", "/api/scores", {"board": 20, "score": score}, self.token)
        except OSError:
            return
        finally:
            api.close()
        if status == 200:
            with self.ledger["lock"]:
                best = self.ledger["scores"].get(self.player, 0)
                self.ledger["scores"][self.player] = max(best, score)

    # --- play socket ---
    def relay(self, ws, code, a=0, b=0):
        # Below the server's frame rate for a connection.
        wait = self.next_frame - time.monotonic()
        if wait > 0:
            time.sleep(wait)
        self.next_frame = time.monotonic() + FRAME_GAP
        self.sent += 1
        self.frames[self.sent] = struct.pack(">IBii", self.sent, code, a, b)
        ws.send(self.frames[self.sent])

    def offer(self, ws):
        while True:
            category = self.rng.randrange(20, 26)
            letter = chr(ord("a") + self.rng.randrange(26))
            listed = self.words.get((category, letter), [])
            playable = [i for i, w in enumerate(listed) if 1 <= len(w) <= 10 and w.isalpha() and w.islower()]
            if playable:
                self.relay(ws, WORD_OFFER, ord(letter), self.rng.choice(playable))
                self.relay(ws, CATEGORY_OFFER, category)
                return

    def connect(self):
        """The first process of the list that answers; the one that did comes first from then on."""
        deadline = time.monotonic() + 60
        while not self.stop.is_set():
            for port in list(self.ports):
                try:
                    ws = WebSocket("127.0.0.1", port)
                except (OSError, Closed):
                    continue
                self.ports.remove(port)
                self.ports.insert(0, port)
                self.port = port
                return ws
            if time.monotonic() > deadline:
                raise RuntimeError("no server process answered for 60 s")
            time.sleep(0.02)
        return None

    def session(self):
        """One connection: resume (refused by a new process) or hello, then rounds until it ends."""
        ws = self.connect()
        if ws is None:
            return
        self.connections += 1
        ws.sock.settimeout(PING_AFTER)
        try:
            if self.seat and self.room:
                ws.send(json.dumps({"t": "resume", "seat": self.seat, "room": self.room, "last": self.last_seq}))
                try:
                    answer = ws.receive()
                except (Closed, Idle):
                    answer = None
                if isinstance(answer, str) and json.loads(answer)["t"] == "resumed":
                    if not self.resumable and self.generation != self.ledger["generation"]:
                        raise RuntimeError("a restarted server resumed a seat it cannot hold")
                    self.taken_resumes += 1
                    got = json.loads(answer)["got"]
                    for seq in sorted(q for q in self.frames if q > got):
                        ws.send(self.frames[seq])
                    self.play(ws, resumed=True)
                    return
                self.refused_resumes += 1
                ws.close()
                ws = self.connect()
                if ws is None:
                    return
                ws.sock.settimeout(PING_AFTER)
            self.seat = self.room = None
            self.connected_at = time.monotonic()
            ws.send(json.dumps({"t": "hello", "name": f"kill{self.index}", "nation": "KR", "wins": 0,
                                "losses": 0, "token": self.token}))
            self.play(ws)
        finally:
            ws.close()

    def play(self, ws, resumed=False):
        if not resumed:
            self.sent, self.frames, self.round, self.word, self.first = 0, {}, None, "", False
        elif self.round:
            # The connection may have died in the middle of this player's turn.
            self.my_turn(ws)
        while not self.stop.is_set():
            try:
                message = ws.receive()
            except Idle:
                ws.send('{"t":"ping"}')
                continue
            if isinstance(message, str):
                m = json.loads(message)
                if m["t"] == "welcome":
                    self.seat, self.room, self.last_seq = m["seat"], None, 0
                    self.generation = self.ledger["generation"]
                    self.ask_for_a_room(ws)
                elif m["t"] == "invited":
                    self.codes.put(m["code"])
                elif m["t"] == "error" and self.codes and self.index % 2:
                    self.ask_for_a_room(ws)  # a code from before: wait for the next
                elif m["t"] == "matched":
                    self.room = m["room"]
                continue
            self.last_seq = struct.unpack(">I", message[:4])[0]
            if len(message) < 6 or message[4] != 0:
                continue
            kind, body = chr(message[5]), message[6:]
            if kind == "b":
                # Every round begins with 'b'; the offers follow it, as the game sends them.
                self.offer(ws)
            elif kind == "f":
                category, turn, letter, index = struct.unpack("bbbb", body[:4])
                self.word, self.first = self.words[(category, chr(letter))][index], turn == 0
            elif kind == "g":
                self.round = Round(self.word, 0 if self.first else 1)
                self.my_turn(ws)
            elif kind == "h" and self.round:
                self.round.press(1, body[0])
                if self.round.drawn():
                    self.round_over(ws)
                elif not self.round.solved():
                    self.my_turn(ws)
            elif kind in "ik" and self.round:
                # The other solved the word ('k'; 'i' when it also left the room).
                self.round_over(ws)
            elif kind == "j":
                # The other player left (or was not back in time): back to the lobby.
                self.round = None
                self.ask_for_a_room(ws)

    def ask_for_a_room(self, ws):
        if not self.codes:
            ws.send('{"t":"quick"}')
        elif self.index % 2 == 0:
            ws.send('{"t":"invite"}')
        else:
            while not self.stop.is_set():
                try:
                    code = self.codes.get(timeout=PING_AFTER)
                    break
                except queue.Empty:
                    ws.send('{"t":"ping"}')
            else:
                return
            ws.send(json.dumps({"t": "join", "code": code}))

    def my_turn(self, ws):
        """This player's keys while it keeps the turn: mostly hits, now and then a miss."""
        r = self.round
        while r.mover == 0 and not r.solved() and not r.drawn():
            free = [k for k in range(26) if k not in r.used]
            hits = [k for k in free if r.contains(k)]
            misses = [k for k in free if k not in hits]
            miss = bool(misses) and (not hits or self.rng.random() < 0.3)
            key = self.rng.choice(misses if miss else hits)
            r.press(0, key)
            self.relay(ws, KEY, key, 0 if miss else 1)
        if r.solved() and r.solver == 0:
            if not r.reported:
                r.reported = True
                self.relay(ws, WORD_SOLVED)
            self.round_over(ws)
        elif r.drawn():
            self.round_over(ws)

    def round_over(self, ws):
        self.round = None
        self.rounds += 1
        self.rounds_at.append((time.monotonic(), self.connected_at))
        if self.rounds % 5 == 0:
            self.submit_score()
        self.relay(ws, REMATCH)

    def run(self):
        try:
            self.sign_in()
            while not self.stop.is_set():
                try:
                    self.session()
                except Closed:
                    continue
        except Exception as error:  # noqa: BLE001 - reported by the main thread
            self.error = f"{type(error).__name__}: {error}"


def check_store(path, ledger):
    """Integrity, the types of every row, snapshots parse, acknowledged scores (those acknowledged
    before the check began: another process may be writing)."""
    with ledger["lock"]:
        acknowledged = dict(ledger["scores"])
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        problems = []
        if db.execute("PRAGMA integrity_check").fetchone()[0] != "ok":
            problems.append("integrity check failed")
        typed = {
            "players": ("SELECT id, key_hash, name, nation, created, wins, losses FROM players",
                        (int, str, str, str, int, int, int)),
            "tokens": ("SELECT hash, player, created, revoked FROM tokens", (str, int, int, int)),
            "scores": ("SELECT player, board, score, at FROM scores", (int, int, int, int)),
            "achievements": ("SELECT player, id, at FROM achievements", (int, str, int)),
            "snapshots": ("SELECT player, version, data FROM snapshots", (int, int, str)),
        }
        rows = 0
        for table, (sql, types) in typed.items():
            for row in db.execute(sql):
                rows += 1
                if any(not isinstance(v, t) for v, t in zip(row, types)):
                    problems.append(f"{table} row of the wrong types: {row!r}")
                if table == "snapshots":
                    try:
                        json.loads(row[2])
                    except ValueError:
                        problems.append(f"snapshot of player {row[0]} does not parse")
        stored = dict(db.execute("SELECT player, score FROM scores WHERE board = 20"))
        for player, score in acknowledged.items():
            if stored.get(player, 0) < score:
                problems.append(f"player {player}: acknowledged score {score}, stored {stored.get(player)}")
        return rows, problems
    finally:
        db.close()


def signed_in_still(server, players):
    """Every client's token names its player on the new process: sign-ins are never lost."""
    api = Api(server, timeout=5)
    try:
        problems = []
        for p in players:
            status, answer = api.call("GET", "/api/me", token=p.token)
            if status != 200 or answer.get("player") != p.player:
                problems.append(f"client {p.index}: /api/me answered {status} {answer!r} after the restart")
        return problems
    finally:
        api.close()


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(p * len(ordered)))] if ordered else float("nan")


def run_server_kills(kills, clients, seed=1, redis=False, bot=False):
    rng = random.Random(seed)
    work = tempfile.mkdtemp(prefix="drelvan-server-kill-")
    data_dir = os.path.join(work, "data")
    log = open(os.path.join(work, "server.log"), "w", encoding="utf-8")
    bus = Redis() if redis else None
    servers = [ServerProcess(free_port(), data_dir, log, bus.url if bus else None, bot or not redis)
               for _ in range(2 if redis else 1)]
    for server in servers:
        server.start()
    words = load_words()
    stop = threading.Event()
    # generation: how many times a process was killed, so a client knows a seat from before it.
    ledger = {"lock": threading.Lock(), "scores": {}, "generation": 0}
    ports = [server.port for server in servers]
    pairs = redis and not bot
    if pairs:
        clients += clients % 2
    codes = [queue.Queue() for _ in range(clients // 2)] if pairs else None
    players = [Client(i, ports[i % len(ports):] + ports[:i % len(ports)], words, stop, ledger, redis,
                      codes[i // 2] if codes else None) for i in range(clients)]
    for p in players:
        p.start()
        if bot:
            time.sleep(0.5)  # each waits alone past the bot's 0.2 s, so each gets the bot
    back_in, restarts, rows_checked, failures = [], [], 0, []
    store = os.path.join(data_dir, "services.sqlite3")
    try:
        deadline = time.monotonic() + 30
        while any(p.rounds == 0 for p in players):
            if time.monotonic() > deadline:
                raise RuntimeError("the clients did not start playing")
            time.sleep(0.05)
        for kill in range(kills):
            time.sleep(rng.uniform(0.5, 3.0))
            server = rng.choice(servers)
            server.kill()
            killed = time.monotonic()
            ledger["generation"] += 1
            rows, problems = check_store(store, ledger)
            rows_checked += rows
            failures += [f"kill {kill + 1}: {p}" for p in problems]
            before = time.monotonic()
            server.start()
            restarted = time.monotonic()
            restarts.append(restarted - before)
            failures += [f"kill {kill + 1}: {p}" for p in signed_in_still(server, players)]
            # Every client finishes a round after the restart: on a new connection to the new
            # process, or (with a shared bus) in a room another process took over.
            deadline = time.monotonic() + 60
            for p in players:
                def played_on():
                    return next((t for t, hello in p.rounds_at if (t > restarted if redis else hello > before)), None)
                while played_on() is None:
                    if p.error or time.monotonic() > deadline:
                        failures.append(f"kill {kill + 1}: client {p.index} did not play on ({p.error})")
                        break
                    time.sleep(0.01)
                else:
                    back_in.append(played_on() - killed)
            if failures:
                break
    finally:
        stop.set()
        for server in servers:
            server.kill()
        for p in players:
            p.join(timeout=10)
        log.close()
        if bus:
            bus.close()
    rows, problems = check_store(store, ledger)
    failures += problems
    if redis:
        # On a shared bus every seat outlives its process, the bot's rooms too.
        failures += [f"client {p.index}: {p.refused_resumes} resumes refused" for p in players if p.refused_resumes]
    rounds = sum(p.rounds for p in players)
    processes = "two drelvan-server processes on one bus (redis-server) and one store" if redis else "drelvan-server"
    print(f"server kills: {len(restarts)} SIGKILLs of {processes} under {clients} playing clients"
          f"{' (quick match, the bot)' if redis and bot else ''}; "
          f"{rounds} rounds played, {sum(p.connections for p in players)} connections, resumes: "
          f"{sum(p.taken_resumes for p in players)} taken, {sum(p.refused_resumes for p in players)} refused")
    if redis:
        with open(log.name, encoding="utf-8") as text:
            lines = text.read().splitlines()
        taken = [line for line in lines if "taken over from its gone process" in line]
        print(f"  rooms taken over: {len(taken)}, "
              f"{sum('the bot seated again' in line for line in taken)} of them with the bot seated again")
    if restarts and back_in:
        print(f"  restart to listening: p50 {percentile(restarts, 0.5) * 1000:.0f} ms, "
              f"max {max(restarts) * 1000:.0f} ms")
        print(f"  kill to the client's next finished round: p50 {percentile(back_in, 0.5):.2f} s, "
              f"p99 {percentile(back_in, 0.99):.2f} s, max {max(back_in):.2f} s")
    if not failures:
        print(f"  store: {len(restarts) + 1} integrity checks, {rows_checked + rows} rows read, every one "
              f"of the types written, {len(ledger['scores'])} players' acknowledged best scores all there")
    for f in failures:
        print("  FAILED:", f)
    print(f"  (server log: {log.name})")
    return not failures
