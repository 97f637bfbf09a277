"""stress.py: faults on purpose, outside the normal test run (scripts/stress).

kills  the real game killed with SIGKILL at random moments while it plays classic words and saves,
       N times over a few persistent data folders: after every kill each saved JSON file must parse
       and no word whose result was reported (host message 118) may be missing from the saved total.
disk   a data folder on a full file system and on a read-only one: the game must start, play and
       end normally, report the failed saves (log and trace), and leave the old files whole.
soak   one game process played through every mode for M minutes, its resident memory sampled.
server drelvan-server killed with SIGKILL at random moments under playing clients and started
       again on the same port and store, N times; --redis: one of two processes on a shared bus,
       the clients resuming on the other (with --bot, in rooms with the bot; tools/stress/server_kill.py).
"""
import argparse
import concurrent.futures
import json
import os
import random
import signal
import string
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from harness import scratch  # noqa: E402
from session import Session  # noqa: E402
from server_kill import run_server_kills  # noqa: E402

MENU_GIFT, CLASSIC, FOOD, SURVIVAL, TWO_PLAYERS = (240, 226), (120, 332), (136, 408), (359, 332), (240, 231)
FOOD_BOARD = 20


def today_stamp():
    t = time.localtime()
    return (t.tm_year - 1900) * 10000 + (t.tm_mon - 1) * 100 + t.tm_mday + 19000100


def load_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def gift_pending(data_dir):
    """Whether the main menu will open with the daily gift (it does until today's is taken)."""
    try:
        return load_json(os.path.join(data_dir, "uintData.json")).get("hintdaytime") != today_stamp()
    except (OSError, ValueError):
        return True


def to_menu(g):
    g.frames(95)
    if g.scene() != "MainScene":
        return False
    if gift_pending(g.data_dir):
        g.send(f"tap {MENU_GIFT[0]} {MENU_GIFT[1]}")
    g.frames(40)
    return True


def play_classic(g, words):
    """From the main menu: classic food words, each won, then back to the menu."""
    g.send(f"tap {CLASSIC[0]} {CLASSIC[1]}")
    g.frames(3)
    if g.scene() != "CategoryScene":
        return 0
    g.send(f"tap {FOOD[0]} {FOOD[1]}")
    g.frames(40)
    won = 0
    for n in range(words):
        word = g.last("word")
        if g.scene() != "BaseScene" or word is None:
            break
        g.send(*[f"key {c}" for c in sorted(set(word["word"]))])
        g.frames(120)
        won += 1
        if n + 1 < words:
            g.send("key space")
            g.frames(45)
    g.send("key back")
    g.frames(45)
    return won


# --- kills ------------------------------------------------------------------------------------


def check_after_kill(data_dir, trace_path):
    for name in os.listdir(data_dir):
        if name.endswith(".json"):
            load_json(os.path.join(data_dir, name))  # raises on a damaged file
    reported = 0
    if os.path.exists(trace_path):
        with open(trace_path, encoding="utf-8") as f:
            for line in f:
                if not line.endswith("\n"):
                    break  # the line being written when the kill came
                e = json.loads(line)
                if e.get("ev") == "host" and e.get("code") == 118 and e.get("a") == FOOD_BOARD:
                    reported = max(reported, e["b"])
    saved = load_json(os.path.join(data_dir, "iOftenData.json"))["foodscore"]
    if saved < reported:
        raise AssertionError(f"{data_dir}: food total {saved} saved, {reported} reported before the kill")
    return saved


def kill_worker(worker, kills, seed):
    rng = random.Random(seed)
    data_dir = scratch(f"drelvan-kill-{worker}-")
    best = 0
    for _ in range(kills):
        g = Session(data_dir=data_dir, timeout=30)
        delay = rng.uniform(0.3, 4.0)
        timer = threading.Timer(delay, lambda p=g.proc: p.send_signal(signal.SIGKILL))
        timer.start()
        try:
            if to_menu(g):
                play_classic(g, 50)
        except (AssertionError, BrokenPipeError, OSError, ValueError):
            pass  # the kill came
        timer.cancel()
        if g.proc.poll() is None:
            g.proc.send_signal(signal.SIGKILL)
        g.proc.wait()
        try:
            g.proc.stdin.close()
        except OSError:
            pass
        g._log.close()
        saved = check_after_kill(data_dir, g.trace_path)
        if saved < best:
            raise AssertionError(f"{data_dir}: food total went from {best} down to {saved}")
        best = saved
    return best


def run_kills(total, workers):
    per = total // workers
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        totals = list(pool.map(lambda w: kill_worker(w, per, 1000 + w), range(workers)))
    print(f"kills: {per * workers} SIGKILLs over {workers} data folders in {time.monotonic() - started:.0f} s; "
          f"every saved file parsed after each; food totals reached {totals}, none below what was reported")


# --- disk -------------------------------------------------------------------------------------


def mount_tmpfs(path, size):
    os.makedirs(path, exist_ok=True)
    subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", path], check=True)


def play_one_word(data_dir):
    g = Session(data_dir=data_dir, timeout=60)
    try:
        ok = to_menu(g) and play_classic(g, 2) > 0
    finally:
        status = g.close()
    with open(g.log_path, encoding="utf-8") as f:
        log = f.read()
    return ok, status, g, log


def run_disk():
    base = scratch("drelvan-disk-")
    # A file system with room for the saves of a first run, then filled to the last byte.
    full = os.path.join(base, "full")
    mount_tmpfs(full, "512k")
    try:
        ok, status, g, _ = play_one_word(full)
        before = {n: open(os.path.join(full, n), "rb").read() for n in os.listdir(full) if n.endswith(".json")}
        filler = os.path.join(full, "filler")
        try:
            with open(filler, "wb") as f:
                while True:
                    f.write(b"\0" * 4096)
                    f.flush()
        except OSError:
            pass  # full to the last byte
        ok, status, g, log = play_one_word(full)
        failed = g.of("savefailed")
        after = {n: open(os.path.join(full, n), "rb").read() for n in before}
        for n in before:
            load_json(os.path.join(full, n))
        print(f"disk full: game {'played and ' if ok else 'did NOT play; '}exited {status}; "
              f"{len(failed)} failed saves traced and logged ({log.count('failed; the previous file is kept')}); "
              f"{sum(before[n] == after[n] for n in before)} of {len(before)} files kept whole")
    finally:
        subprocess.run(["umount", full], check=False)
    # A read-only data folder holding a player's files.
    ro = os.path.join(base, "readonly")
    mount_tmpfs(ro, "4m")
    try:
        play_one_word(ro)
        before = {n: open(os.path.join(ro, n), "rb").read() for n in os.listdir(ro) if n.endswith(".json")}
        subprocess.run(["mount", "-o", "remount,ro", ro], check=True)
        ok, status, g, log = play_one_word(ro)
        after = {n: open(os.path.join(ro, n), "rb").read() for n in before}
        print(f"read-only: game {'played and ' if ok else 'did NOT play; '}exited {status}; "
              f"{len(g.of('savefailed'))} failed saves traced; "
              f"{sum(before[n] == after[n] for n in before)} of {len(before)} files unchanged")
    finally:
        subprocess.run(["umount", ro], check=False)


# --- soak -------------------------------------------------------------------------------------


def rss_kib(pid):
    with open(f"/proc/{pid}/status", encoding="utf-8") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def back_to_menu(g):
    for _ in range(4):
        if g.scene() == "MainScene":
            return True
        g.send("key back")
        g.frames(45)
    return g.scene() == "MainScene"


def soak_cycle(g, counts):
    counts["classic"] += play_classic(g, 3)
    back_to_menu(g)
    g.send(f"tap {SURVIVAL[0]} {SURVIVAL[1]}")
    g.frames(40)
    if g.scene() == "BaseScene":
        for _ in range(2):
            word = g.last("word")
            g.send(*[f"key {c}" for c in sorted(set(word["word"]))])
            g.frames(70)
        word = g.last("word")
        g.send(*[f"key {c}" for c in string.ascii_lowercase if c not in word["word"]][:9])
        g.frames(120)
        counts["survival"] += 1
    back_to_menu(g)
    g.send(f"tap {TWO_PLAYERS[0]} {TWO_PLAYERS[1]}")
    g.frames(45)
    if g.scene() == "TwoPlayScene":
        word = g.last("word")
        g.send(*[f"key {c}" for c in sorted(set(word["word"]))])
        g.frames(120)
        counts["two-player"] += 1
    back_to_menu(g)
    g.send("host doneGooPlayEnemyNation JP", "host doneGooPlayEnemyWinLose 4 2",
           "host doneGooPlayOtherName rival", "host doneGooPlayAcceptInvite")
    g.frames(3)
    offer = [(e["a"], e["b"]) for e in g.events[-50:] if e.get("ev") == "host" and e["code"] in (60, 61)]
    g.send("host doneGooPlayMessage b")
    g.frames(65)
    if g.scene() == "MultiPlayScene" and len(offer) >= 2:
        (letter, index), (category, _) = offer[-2], offer[-1]
        g.send(f"host doneGooPlayMessage f {category} 0 {chr(letter)} {index}", "host doneGooPlayMessage g")
        g.frames(110)
        word = g.last("word")
        g.send(*[f"key {c}" for c in sorted(set(word["word"]))])
        g.frames(150)
        counts["versus"] += 1
    g.send("host doneGooPlayMessage j")
    g.frames(60)
    back_to_menu(g)


def run_soak(minutes):
    g = Session("--signed-in", "--nation", "KR", timeout=120)
    samples = []
    counts = {"classic": 0, "survival": 0, "two-player": 0, "versus": 0}
    started = time.monotonic()
    try:
        to_menu(g)
        while time.monotonic() - started < minutes * 60:
            soak_cycle(g, counts)
            samples.append((time.monotonic() - started, rss_kib(g.proc.pid)))
            g.events.clear()
    finally:
        g.close()
    warm = [s for s in samples if s[0] > 120] or samples
    n = len(warm)
    mx = sum(t for t, _ in warm) / n
    my = sum(r for _, r in warm) / n
    var = sum((t - mx) ** 2 for t, _ in warm) or 1
    slope = sum((t - mx) * (r - my) for t, r in warm) / var * 60
    print(f"soak: {minutes} min, {len(samples)} cycles ({counts}); resident memory {samples[0][1]} KiB "
          f"after the first cycle, {min(r for _, r in warm)}..{max(r for _, r in warm)} KiB after two "
          f"minutes, trend {slope:+.1f} KiB/min")
    with open(os.path.join(scratch("drelvan-soak-"), "rss.txt"), "w", encoding="utf-8") as f:
        f.writelines(f"{t:.0f} {r}\n" for t, r in samples)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parts = ["kills", "disk", "soak", "server"]
    parser.add_argument("parts", nargs="*", default=parts, choices=parts)
    parser.add_argument("--kills", type=int, default=1000)
    parser.add_argument("--workers", type=int, default=8)
    parser.add_argument("--soak-minutes", type=float, default=20)
    parser.add_argument("--server-kills", type=int, default=200)
    parser.add_argument("--server-clients", type=int, default=7)
    parser.add_argument("--redis", action="store_true", help="the server part with two processes on one bus")
    parser.add_argument("--bot", action="store_true", help="with --redis: quick match and the bot, not pairs")
    args = parser.parse_args()
    if "kills" in args.parts:
        run_kills(args.kills, args.workers)
    if "disk" in args.parts:
        run_disk()
    if "soak" in args.parts:
        run_soak(args.soak_minutes)
    if "server" in args.parts and not run_server_kills(args.server_kills, args.server_clients,
                                                           redis=args.redis, bot=args.bot):
        sys.exit(1)


if __name__ == "__main__":
    main()
