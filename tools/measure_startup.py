#!/usr/bin/python3
"""measure_startup.py: start-up cost of the real program (launcher, Java host, module), headless.

Each run starts scripts/drelvan reading its script from a pipe, asks for the first frame and a
screenshot of it, and times the launch to that file's appearance: launch to the first frame drawn
(the PNG's encoding included, so an upper bound). Then it asks the game to quit and times the exit.
Two ways to start are measured side by side: offline (--offline, no server) and the one-command
default, where the launcher first starts its local server on loopback and waits for its port. Peak
resident memory is that of the launcher's process tree (the largest process: the host JVM).
Usage: tools/measure_startup.py [RUNS]   (DRELVAN_BUILD_DIR picks the build, default build/release)
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MODES = (("offline", ["--offline"]), ("with the local server", []))


def one_run(work, options):
    shot = os.path.join(work, "first.png")
    if os.path.exists(shot):
        os.remove(shot)
    start = time.perf_counter()
    proc = subprocess.Popen([os.path.join(ROOT, "scripts", "drelvan"), "--headless", "--quiet", "--script", "-",
                             "--shots", work, "--data-dir", os.path.join(work, "data"), *options],
                            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, text=True)
    proc.stdin.write("frames 1\nshot first.png\n")
    proc.stdin.flush()
    while not os.path.exists(shot):
        if proc.poll() is not None:
            raise SystemExit(f"the run ended with status {proc.returncode} before its first frame")
        time.sleep(0.001)
    first_frame = time.perf_counter() - start
    quit_at = time.perf_counter()
    proc.stdin.write("quit\n")
    proc.stdin.close()
    _, status, usage = os.wait4(proc.pid, 0)
    if status != 0:
        raise SystemExit(f"the run failed with status {status}")
    return first_frame, time.perf_counter() - quit_at, usage.ru_maxrss


def ms(values):
    return (f"median {statistics.median(values) * 1000:.0f} ms "
            f"(min {min(values) * 1000:.0f}, max {max(values) * 1000:.0f})")


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 7
    results = {name: [] for name, _ in MODES}
    with tempfile.TemporaryDirectory() as work:
        for _, options in MODES:
            one_run(work, options)  # warm the page cache
        for _ in range(runs):  # interleaved, so both modes see the same machine load
            for name, options in MODES:
                results[name].append(one_run(work, options))
    print(f"{runs} runs each, load average {os.getloadavg()[0]:.1f}")
    for name, _ in MODES:
        first, exits, rss = zip(*results[name])
        print(f"{name}: launch to first frame {ms(first)}; quit to exit {ms(exits)}; "
              f"peak resident {max(rss) / 1024:.1f} MiB")


if __name__ == "__main__":
    main()
