#!/usr/bin/python3
"""Synthesises the sound effects with sox, levels them to one loudness and encodes them as Ogg Vorbis."""

import argparse
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "art"))
import names  # noqa: E402

RATE = 44100
# Level of the loudest 50 ms of every effect, and the ceiling no sample may pass (dBFS).
TARGET_DB = -15.0
PEAK_DB = -1.0
WINDOW_S = 0.05
QUALITY = "5"

NOTE = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def hz(note):
    """'C5', 'F#4' -> frequency, A4 = 440 Hz."""
    name, octave = note[:-1], int(note[-1])
    semis = NOTE[name[0]] + (1 if name.endswith("#") else 0) + 12 * (octave - 4)
    return 440.0 * 2 ** (semis / 12)


def tone(start, dur, wave_kind, freq, gain=1.0, effects=()):
    """One voice: `synth` of a wave at freq (a number, a note or 'f1-f2'), delayed by start."""
    if isinstance(freq, str) and not freq[0].isdigit():
        freq = "%.2f" % hz(freq)
    return {"start": start, "dur": dur, "args": ["synth", "%.4f" % dur, wave_kind, str(freq)],
            "gain": gain, "effects": list(effects)}


def noise(start, dur, colour, gain=1.0, effects=()):
    return {"start": start, "dur": dur, "args": ["synth", "%.4f" % dur, colour], "gain": gain,
            "effects": list(effects)}


def decay(dur, attack=0.004):
    return ["fade", "l", "%.4f" % attack, "%.4f" % dur, "%.4f" % (dur - attack)]


def bell(start, note, dur, gain=1.0):
    """Struck chime: fundamental plus a softer octave, both dying away."""
    return [tone(start, dur, "sine", note, gain, decay(dur)),
            tone(start, dur * 0.6, "sine", "%.2f" % (hz(note) * 2), gain * 0.35, decay(dur * 0.6))]


def brass(start, note, dur, gain=1.0):
    """Bright held note: a filtered square with a sine body, soft attack and release."""
    fade = ["fade", "q", "0.02", "%.4f" % dur, "%.4f" % min(0.25, dur * 0.4)]
    return [tone(start, dur, "square", note, gain * 0.35, ["lowpass", "2400"] + fade),
            tone(start, dur, "sine", note, gain * 0.7, fade)]


EFFECTS = {
    "button.ogg": [tone(0, 0.06, "sine", "1100-700", 1.0, decay(0.06, 0.002)),
                   tone(0, 0.04, "triangle", "550", 0.5, decay(0.04, 0.002))],
    "input.ogg": [tone(0, 0.03, "sine", "1900", 0.8, decay(0.03, 0.001)),
                  noise(0, 0.02, "pinknoise", 0.5, ["highpass", "3000"] + decay(0.02, 0.001))],
    "correct.ogg": bell(0, "E6", 0.45) + bell(0.07, "B6", 0.5, 0.8),
    "false.ogg": [tone(0, 0.26, "sine", "170-60", 1.0, decay(0.26, 0.003)),
                  noise(0, 0.12, "brownnoise", 0.6, ["lowpass", "300"] + decay(0.12, 0.003))],
    "hint.ogg": [v for i, n in enumerate(("C6", "E6", "G6", "C7"))
                 for v in bell(i * 0.055, n, 0.32, 0.7 + 0.1 * i)],
    "success.ogg": [v for i, n in enumerate(("C5", "E5", "G5")) for v in brass(i * 0.11, n, 0.14)]
                   + brass(0.33, "C6", 0.7) + bell(0.33, "C7", 0.6, 0.3),
    "win.ogg": [v for i, n in enumerate(("G4", "C5", "E5", "G5")) for v in brass(i * 0.12, n, 0.15)]
               + [v for n in ("C5", "E5", "G5", "C6") for v in brass(0.5, n, 1.0, 0.45)]
               + bell(0.5, "C7", 0.8, 0.25),
    "lose.ogg": [tone(0.00, 0.24, "triangle", "G4", 1.0, ["fade", "q", "0.01", "0.24", "0.06"]),
                 tone(0.24, 0.24, "triangle", "E4", 1.0, ["fade", "q", "0.01", "0.24", "0.06"]),
                 tone(0.48, 0.42, "triangle", "%.2f-%.2f" % (hz("C4"), hz("C4") * 0.9), 1.0,
                      ["fade", "q", "0.01", "0.42", "0.25"])],
    "draw.ogg": [tone(0.00, 0.22, "triangle", "C5", 1.0, ["fade", "q", "0.01", "0.22", "0.06"]),
                 tone(0.22, 0.22, "triangle", "G4", 1.0, ["fade", "q", "0.01", "0.22", "0.06"]),
                 tone(0.44, 0.36, "triangle", "C5", 1.0, ["fade", "q", "0.01", "0.36", "0.2"])],
    "result.ogg": [v for i, n in enumerate(("E5", "G5", "C6")) for v in brass(i * 0.13, n, 0.16)]
                  + [v for n in ("G4", "C5", "E5", "C6") for v in brass(0.42, n, 0.9, 0.45)],
    "daily.ogg": [v for i, n in enumerate(("C6", "E6", "G6", "C7", "E7"))
                  for v in bell(i * 0.07, n, 0.5, 0.8)]
                 + [v for n in ("C5", "G5", "E6") for v in brass(0.38, n, 0.9, 0.3)],
    "time.ogg": [tone(0, 0.035, "sine", "1500", 1.0, decay(0.035, 0.001)),
                 noise(0, 0.015, "whitenoise", 0.4, ["bandpass", "2500", "800h"] + decay(0.015, 0.001))],
    "vs.ogg": [noise(0, 0.3, "pinknoise", 0.7, ["highpass", "800", "fade", "t", "0.28", "0.3", "0.02"]),
               tone(0.28, 0.45, "sine", "110-70", 1.0, decay(0.45, 0.003)),
               tone(0.28, 0.45, "sawtooth", "A3", 0.35, ["lowpass", "1500"] + decay(0.45, 0.003)),
               tone(0.28, 0.45, "sawtooth", "E4", 0.3, ["lowpass", "1500"] + decay(0.45, 0.003))],
}


def sox(*args):
    subprocess.run(["sox", "-R", "-V1"] + list(args), check=True)


def render(voices, path, tmp):
    parts = []
    for i, v in enumerate(voices):
        part = os.path.join(tmp, "v%02d.wav" % i)
        sox("-n", "-r", str(RATE), "-c", "1", "-b", "16", part, *v["args"], *v["effects"],
            "vol", "%.3f" % (v["gain"] * 0.3), "pad", "%.4f" % v["start"])
        parts.append(part)
    if len(parts) == 1:
        sox(parts[0], path)
    else:
        sox("-m", *parts, path)


def read(path):
    with wave.open(path) as w:
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32768.0
    return data


def write(path, data):
    pcm = np.clip(np.rint(data * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def loudest_window_db(data):
    n = max(1, int(WINDOW_S * RATE))
    if len(data) < n:
        data = np.pad(data, (0, n - len(data)))
    sq = np.concatenate([[0.0], np.cumsum(data * data)])
    rms = np.sqrt((sq[n:] - sq[:-n]) / n)
    return 20 * np.log10(max(rms.max(), 1e-9))


def level(data):
    gain = 10 ** ((TARGET_DB - loudest_window_db(data)) / 20)
    peak = np.abs(data).max() * gain
    ceiling = 10 ** (PEAK_DB / 20)
    if peak > ceiling:
        gain *= ceiling / peak
    return data * gain


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("assets", nargs="?", default=os.path.join(HERE, "..", "..", "assets"))
    args = ap.parse_args()
    doc = names.load()
    limits = names.sound_files(doc)
    wanted = {os.path.basename(p): p for p in limits}
    unknown = sorted(set(EFFECTS) ^ set(wanted))
    if unknown:
        print("build_sounds: effects and listed sounds differ: %s" % ", ".join(unknown), file=sys.stderr)
        return 1
    with tempfile.TemporaryDirectory() as tmp:
        for name, voices in sorted(EFFECTS.items()):
            raw = os.path.join(tmp, "raw.wav")
            render(voices, raw, tmp)
            data = level(read(raw))
            limit = limits[wanted[name]]
            keep = int(RATE * (limit - 0.05))
            if len(data) > keep:
                data = data[:keep]
                fade = int(0.01 * RATE)
                data[keep - fade:] *= np.linspace(1, 0, fade)
            leveled = os.path.join(tmp, "level.wav")
            write(leveled, data)
            out = os.path.join(args.assets, wanted[name])
            os.makedirs(os.path.dirname(out), exist_ok=True)
            sox(leveled, "-C", QUALITY, out)
            print("%-22s %.2f s  loudest %.1f dBFS" % (wanted[name], len(data) / RATE, loudest_window_db(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
