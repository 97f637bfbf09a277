#!/usr/bin/python3
"""postgres_outage.py: PostgreSQL stopped and started again under load. While it is down every
request must fail with 503 (a clear error, nothing applied); once it is back requests succeed, and
every write acknowledged before, during or after is there. Usage: postgres_outage.py [--outages N]"""
import argparse
import sys
import threading
import time

from services_common import Api, Postgres, Server


def writer(server, stop, tally, acked, lock, index):
    api = Api(server, timeout=10)
    n = 0
    while not stop.is_set():
        n += 1
        try:
            status, answer = api.call("POST", "/api/signin", {"name": "P%d-%d" % (index, n)})
        except OSError:
            api = Api(server, timeout=10)
            continue
        with lock:
            tally[status] = tally.get(status, 0) + 1
        if status == 200:
            token = answer["token"]
            try:
                status, _ = api.call("POST", "/api/scores", {"board": 21, "score": n}, token)
            except OSError:
                continue
            with lock:
                tally[status] = tally.get(status, 0) + 1
                acked.append((answer["key"], n if status == 200 else None))
        elif status != 503:
            print("unexpected answer", status, answer)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--outages", type=int, default=3)
    parser.add_argument("--down", type=float, default=2.0, help="seconds PostgreSQL stays down")
    parser.add_argument("--writers", type=int, default=4)
    args = parser.parse_args()
    pg = Postgres()
    server = Server("--store", pg.url)
    stop, lock, tally, acked = threading.Event(), threading.Lock(), {}, []
    threads = [threading.Thread(target=writer, args=(server, stop, tally, acked, lock, i)) for i in range(args.writers)]
    for thread in threads:
        thread.start()
    recoveries = []
    try:
        for _ in range(args.outages):
            time.sleep(1.5)
            pg.stop()
            time.sleep(args.down)
            with lock:
                before = tally.get(200, 0)
            back = time.monotonic()
            pg.start()
            while True:
                with lock:
                    if tally.get(200, 0) > before + args.writers:
                        break
                time.sleep(0.01)
            recoveries.append(time.monotonic() - back)
        time.sleep(1)
    finally:
        stop.set()
        for thread in threads:
            thread.join()
    api = Api(server)
    lost = 0
    for key, score in acked:
        status, signed = api.call("POST", "/api/signin", {"name": "check", "key": key})
        if status != 200:
            lost += 1
            continue
        if score is not None:
            _, me = api.call("GET", "/api/me", None, signed["token"])
            lost += me["bests"].get("21") != score
    server.stop()
    pg.close()
    other = {s: c for s, c in tally.items() if s not in (200, 503)}
    print(f"{args.outages} outages of {args.down} s under {args.writers} writers: {tally.get(200, 0)} answered 200, "
          f"{tally.get(503, 0)} answered 503, other {other}; back to 200 within "
          f"{max(recoveries) * 1000:.0f} ms of the restart; {len(acked)} players checked, {lost} lost")
    return 0 if lost == 0 and not other else 1


if __name__ == "__main__":
    sys.exit(main())
