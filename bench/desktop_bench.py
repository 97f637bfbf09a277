#!/usr/bin/python3
"""desktop_bench.py: the game in a real window under a virtual X server (Xvfb), measured as a
player meets it. For each renderer (SDL's software renderer on the window surface, and OpenGL,
which without a GPU is Mesa's software rasteriser) one run measures, side by side:

  launch      from starting the launcher to the first frame on the screen (trace line "shown")
  menu CPU    share of one core the idle main menu takes (its figure bobs), over SECONDS
  board CPU   share of one core an idle board takes (waiting for a letter), over SECONDS
  RSS         resident memory of the whole process at the idle main menu, and its peak
  key         from a key's event to its frame on the screen (trace lines "drawn"), median of ten

Usage: bench/desktop_bench.py [SECONDS]   (DRELVAN_BUILD_DIR picks the build, default build/release)
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LAUNCHER = os.path.join(ROOT, "scripts", "drelvan")
CLASSIC, FOOD = (120, 332), (136, 408)
TICKS = os.sysconf("SC_CLK_TCK")


def start_display():
    read, write = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        return proc, ":" + f.readline().strip()


def events(trace):
    if not os.path.exists(trace):
        return []
    with open(trace, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.endswith("\n")]


def wait_for(predicate, seconds=30):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.02)
    raise SystemExit("the game did not get there in time")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat", encoding="ascii") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def memory(pid):
    values = {}
    with open(f"/proc/{pid}/status", encoding="ascii") as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                values[key] = int(rest.split()[0]) / 1024
    return values["VmRSS"], values["VmHWM"]


def idle_share(pid, seconds):
    before, start = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return 100 * (cpu_seconds(pid) - before) / (time.monotonic() - start)


def design_to_window(point, width, height):
    scale = min(width / 480, height / 800)
    left, top = (width - round(480 * scale)) // 2, (height - round(800 * scale)) // 2
    return round(left + point[0] * scale), round(top + (800 - point[1]) * scale)


def one_run(renderer, seconds, work, display):
    env = {**os.environ, "DISPLAY": display, "DRELVAN_RENDERER": renderer, "SDL_AUDIODRIVER": "dummy"}
    data = os.path.join(work, "data")
    trace = os.path.join(work, f"trace-{renderer}.jsonl")
    start = time.time()
    game = subprocess.Popen([LAUNCHER, "--offline", "--quiet", "--data-dir", data, "--trace", trace,
                             "--window-scale", "100"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        shown = wait_for(lambda: next((e for e in events(trace) if e.get("ev") == "shown"), None))
        launch = shown["wallMs"] / 1000 - start
        wait_for(lambda: any(e.get("name") == "MainScene" for e in events(trace)))
        time.sleep(1)  # past the fade
        window = subprocess.run(["xdotool", "search", "--class", "drelvan"], env=env, capture_output=True,
                                text=True).stdout.split()[0]

        def x(*args):
            subprocess.run(["xdotool", *args], env=env, check=True)

        menu = idle_share(game.pid, seconds)
        rss, _ = memory(game.pid)
        before = len(events(trace))
        for _ in range(10):
            x("key", "--window", window, "Tab")
            time.sleep(0.1)
        latencies = [e["afterInputMs"] for e in events(trace)[before:] if e.get("ev") == "drawn"]
        for point in (CLASSIC, FOOD):
            x("mousemove", "--window", window, *map(str, design_to_window(point, 480, 800)), "click", "1")
            time.sleep(1.2)
        wait_for(lambda: any(e.get("name") == "BaseScene" for e in events(trace)))
        time.sleep(1)
        board = idle_share(game.pid, seconds)
        _, peak = memory(game.pid)
    finally:
        game.terminate()
        game.wait(timeout=20)
    return {"launch": launch, "menu": menu, "board": board, "rss": rss, "peak": peak,
            "key": statistics.median(latencies) if latencies else float("nan"), "keys": len(latencies)}


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 10
    xvfb, display = start_display()
    try:
        with tempfile.TemporaryDirectory() as work:
            # The day's first start shows the daily gift; take it headless so the menu is bare.
            script = os.path.join(work, "gift.txt")
            with open(script, "w", encoding="utf-8") as f:
                f.write("frames 95\ntap 240 226\nframes 40\nquit\n")
            subprocess.run([LAUNCHER, "--offline", "--headless", "--quiet", "--script", script,
                            "--data-dir", os.path.join(work, "data")], check=True, capture_output=True)
            results = {r: one_run(r, seconds, work, display) for r in ("software", "opengl")}
    finally:
        xvfb.terminate()
        xvfb.wait()
    print(f"{'':22}{'software':>12}{'opengl (Mesa)':>16}   aim")
    rows = [("launch to first frame", "launch", "{:.3f} s", "< 0.15 s"),
            ("idle main menu CPU", "menu", "{:.1f} %", "< 5 %"),
            ("idle board CPU", "board", "{:.1f} %", "< 5 %"),
            ("resident at the menu", "rss", "{:.0f} MiB", "< 60 MiB"),
            ("peak resident", "peak", "{:.0f} MiB", ""),
            ("key to frame shown", "key", "{:.0f} ms", "< 17 ms (one frame)")]
    for label, key, form, aim in rows:
        cells = "".join(f"{form.format(results[r][key]):>{w}}" for r, w in (("software", 12), ("opengl", 16)))
        print(f"{label:22}{cells}   {aim}")


if __name__ == "__main__":
    main()
