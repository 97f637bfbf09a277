#!/usr/bin/python3
"""measure_startup.py: start-up cost of the real program (Java host + module), headless.

Times a run whose script draws the first splash frame and quits (so the figure includes the JVM
start, loading libdrelvan.so, the seven sheets, the first frame and the shutdown: an upper bound of
"launch to the first splash frame"), and reads the peak resident memory of the whole process.
Usage: tools/measure_startup.py [RUNS]   (DRELVAN_BUILD_DIR picks the build, default build/release)
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def one_run(work):
    script = os.path.join(work, "first-frame.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write("frames 1\nquit\n")
    start = time.perf_counter()
    proc = subprocess.Popen([os.path.join(ROOT, "scripts", "drelvan"), "--headless", "--quiet", "--script", script,
                             "--data-dir", os.path.join(work, "data")],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        raise SystemExit(f"the run failed with status {status}")
    return elapsed, usage.ru_maxrss


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 7
    with tempfile.TemporaryDirectory() as work:
        one_run(work)  # warm the page cache
        results = [one_run(work) for _ in range(runs)]
    times = [t for t, _ in results]
    peak_kib = max(rss for _, rss in results)
    print(f"launch to first splash frame and exit: median {statistics.median(times) * 1000:.0f} ms "
          f"(min {min(times) * 1000:.0f}, max {max(times) * 1000:.0f}, {runs} runs)")
    print(f"peak resident memory: {peak_kib / 1024:.1f} MiB")


if __name__ == "__main__":
    main()
