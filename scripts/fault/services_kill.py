#!/usr/bin/python3
"""services_kill.py: the server killed with SIGKILL at random moments while clients write, again and
again. After every kill the server starts again on the same SQLite database, which must open
cleanly, and every write it acknowledged (a new player, a score, an achievement, a snapshot) must
be there. Usage: services_kill.py [--kills N] [--seed S] [--writers W]"""
import argparse
import os
import random
import sqlite3
import sys
import tempfile
import threading
import time

from services_common import Api, Server


def writer(server, stop, acked, lock, rng_seed):
    """New players, each: sign up, a score, the sum (unlocks first-stars), a snapshot."""
    rng = random.Random(rng_seed)
    try:
        api = Api(server, timeout=5)
        while not stop.is_set():
            status, signed = api.call("POST", "/api/signin", {"name": "K%d" % rng.randrange(10**6)})
            if status != 200:
                continue
            record = {"key": signed["key"], "score": rng.randrange(1, 5000), "snapshot": 0, "achievement": False}
            with lock:
                acked.append(record)
            token = signed["token"]
            if api.call("POST", "/api/scores", {"board": 20, "score": record["score"]}, token)[0] != 200:
                continue
            record["scored"] = True
            status, answer = api.call("POST", "/api/scores", {"board": 26, "score": record["score"]}, token)
            if status == 200 and "first-stars" in answer["unlocked"]:
                record["achievement"] = True
            status, _ = api.call("PUT", "/api/snapshot", {"base": 0, "data": '{"foodscore":%d}' % record["score"]},
                                 token)
            if status == 200:
                record["snapshot"] = 1
    except (OSError, ValueError):
        pass  # the server was killed: what was answered before counts


def check(server, records):
    api = Api(server)
    lost = []
    for record in records:
        status, signed = api.call("POST", "/api/signin", {"name": "check", "key": record["key"]})
        if status != 200:
            lost.append(("player", record))
            continue
        token = signed["token"]
        _, me = api.call("GET", "/api/me", None, token)
        if record.get("scored") and me["bests"].get("20") != record["score"]:
            lost.append(("score", record))
        if record["achievement"] and "first-stars" not in [a["id"] for a in me["achievements"]]:
            lost.append(("achievement", record))
        _, snapshot = api.call("GET", "/api/snapshot", None, token)
        if snapshot["version"] < record["snapshot"]:
            lost.append(("snapshot", record))
        api.call("POST", "/api/signout", None, token)
    api.close()
    return lost


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kills", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--writers", type=int, default=4)
    parser.add_argument("--check-every", type=int, default=1, help="check this iteration's writes every N kills")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    data = tempfile.mkdtemp(prefix="drelvan-kill-")
    all_acked = []
    started = time.monotonic()
    for kill in range(1, args.kills + 1):
        server = Server("--data-dir", data)
        stop, lock, acked = threading.Event(), threading.Lock(), []
        threads = [threading.Thread(target=writer, args=(server, stop, acked, lock, rng.random()))
                   for _ in range(args.writers)]
        for thread in threads:
            thread.start()
        time.sleep(rng.uniform(0.005, 0.15))
        server.kill()
        stop.set()
        for thread in threads:
            thread.join()
        all_acked.extend(acked)
        server = Server("--data-dir", data)
        lost = check(server, acked) if kill % args.check_every == 0 else []
        server.stop()
        if lost:
            print(f"kill {kill}: {len(lost)} acknowledged writes lost: {lost[:3]}")
            return 1
        if kill % 100 == 0:
            print(f"{kill} kills, {len(all_acked)} players acknowledged, {time.monotonic() - started:.0f} s",
                  flush=True)
    database = sqlite3.connect(os.path.join(data, "services.sqlite3"))
    integrity = database.execute("PRAGMA integrity_check").fetchone()[0]
    database.close()
    server = Server("--data-dir", data)
    lost = check(server, all_acked)
    server.stop()
    scores = sum(1 for r in all_acked if r.get("scored"))
    unlocks = sum(1 for r in all_acked if r["achievement"])
    snapshots = sum(1 for r in all_acked if r["snapshot"])
    print(f"{args.kills} kills in {time.monotonic() - started:.0f} s: {len(all_acked)} players, {scores} scores, "
          f"{unlocks} achievements, {snapshots} snapshots acknowledged; {len(lost)} lost; integrity {integrity}")
    return 0 if not lost and integrity == "ok" else 1


if __name__ == "__main__":
    sys.exit(main())
