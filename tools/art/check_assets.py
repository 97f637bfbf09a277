#!/usr/bin/python3
"""Checks an assets folder against asset_names.json: sheets, frames, picture files, flags, sounds.

Usage: check_assets.py ASSETS_DIR. Prints every problem found and exits 1 if there is any.
"""

import os
import plistlib
import re
import struct
import sys
import xml.parsers.expat

from PIL import Image

import names

RECT = re.compile(r"^\{\{(-?\d+),(-?\d+)\},\{(\d+),(\d+)\}\}$")
SIZE = re.compile(r"^\{(\d+),(\d+)\}$")
SIGNATURES = {"png": lambda b: b[:8] == b"\x89PNG\r\n\x1a\n",
              "webp": lambda b: b[:4] == b"RIFF" and b[8:12] == b"WEBP"}


def check_sheet(assets, sheet, wanted, problems):
    """Returns the frame names the sheet holds (empty if it cannot be read)."""
    path = os.path.join(assets, sheet)
    try:
        with open(path, "rb") as f:
            doc = plistlib.load(f)
    except (OSError, ValueError, xml.parsers.expat.ExpatError) as e:
        problems.append("%s: cannot be read as a property list (%s)" % (sheet, e))
        return set()
    frames = doc.get("frames") if isinstance(doc, dict) else None
    meta = doc.get("metadata") if isinstance(doc, dict) else None
    if not isinstance(frames, dict) or not isinstance(meta, dict):
        problems.append("%s: needs a 'frames' and a 'metadata' dictionary" % sheet)
        return set()
    if meta.get("format") != 2:
        problems.append("%s: metadata format is %r, expected 2" % (sheet, meta.get("format")))
    size = SIZE.match(str(meta.get("size", "")))
    texture = os.path.join(os.path.dirname(path), str(meta.get("textureFileName", "")))
    atlas_size = None
    if not size:
        problems.append("%s: metadata size %r is not {W,H}" % (sheet, meta.get("size")))
    try:
        with Image.open(texture) as im:
            im.load()
            atlas_size = im.size
            if im.format != "PNG":
                problems.append("%s: atlas %s is %s, not PNG" % (sheet, texture, im.format))
    except OSError as e:
        problems.append("%s: atlas %s cannot be loaded (%s)" % (sheet, texture, e))
    if size and atlas_size and atlas_size != (int(size[1]), int(size[2])):
        problems.append("%s: atlas is %dx%d but the sheet declares %s" % (sheet, *atlas_size, meta["size"]))
    for name, fr in sorted(frames.items()):
        m = RECT.match(str(fr.get("frame", ""))) if isinstance(fr, dict) else None
        if not m:
            problems.append("%s: frame %s has no {{x,y},{w,h}} rectangle" % (sheet, name))
            continue
        x, y, w, h = map(int, m.groups())
        if w == 0 or h == 0:
            problems.append("%s: frame %s is empty" % (sheet, name))
        if atlas_size and (x < 0 or y < 0 or x + w > atlas_size[0] or y + h > atlas_size[1]):
            problems.append("%s: frame %s {{%d,%d},{%d,%d}} lies outside the %dx%d atlas"
                            % (sheet, name, x, y, w, h, *atlas_size))
        if fr.get("rotated") is not False:
            problems.append("%s: frame %s must not be rotated" % (sheet, name))
        if fr.get("sourceSize") != "{%d,%d}" % (w, h):
            problems.append("%s: frame %s sourceSize %r differs from its %dx%d rectangle"
                            % (sheet, name, fr.get("sourceSize"), w, h))
    held = set(frames)
    for name in wanted:
        if name not in held:
            problems.append("%s: missing frame %s" % (sheet, name))
    return held


def check_picture(assets, rel, kind, problems):
    path = os.path.join(assets, rel)
    try:
        with open(path, "rb") as f:
            head = f.read(16)
        with Image.open(path) as im:
            im.load()
    except OSError as e:
        problems.append("%s: missing or unreadable (%s)" % (rel, e))
        return
    if not SIGNATURES[kind](head):
        problems.append("%s: is not a %s file" % (rel, kind.upper()))


def _crc_table():
    table = []
    for i in range(256):
        r = i << 24
        for _ in range(8):
            r = ((r << 1) ^ 0x04C11DB7) if r & 0x80000000 else (r << 1)
        table.append(r & 0xFFFFFFFF)
    return table


CRC = _crc_table()


def ogg_crc(data):
    c = 0
    for b in data:
        c = ((c << 8) ^ CRC[((c >> 24) ^ b) & 0xFF]) & 0xFFFFFFFF
    return c


def ogg_vorbis_seconds(data):
    """Duration of an Ogg Vorbis stream; raises ValueError when the bytes are not one."""
    pos, rate, granule, first = 0, None, 0, True
    while pos < len(data):
        if data[pos:pos + 4] != b"OggS" or len(data) < pos + 27:
            raise ValueError("broken Ogg page at byte %d" % pos)
        nseg = data[pos + 26]
        segs = data[pos + 27:pos + 27 + nseg]
        end = pos + 27 + nseg + sum(segs)
        if len(segs) < nseg or end > len(data):
            raise ValueError("truncated Ogg page at byte %d" % pos)
        page = bytearray(data[pos:end])
        stored = struct.unpack_from("<I", page, 22)[0]
        page[22:26] = b"\0\0\0\0"
        if ogg_crc(page) != stored:
            raise ValueError("bad Ogg checksum at byte %d" % pos)
        body = data[pos + 27 + nseg:end]
        if first:
            if body[:7] != b"\x01vorbis" or len(body) < 16:
                raise ValueError("the first packet is not a Vorbis identification header")
            rate = struct.unpack_from("<I", body, 12)[0]
            first = False
        g = struct.unpack_from("<q", data, pos + 6)[0]
        if g >= 0:
            granule = g
        pos = end
    if not rate:
        raise ValueError("no Vorbis stream")
    return granule / rate


def check_sound(assets, rel, limit, problems):
    try:
        with open(os.path.join(assets, rel), "rb") as f:
            data = f.read()
    except OSError as e:
        problems.append("%s: missing (%s)" % (rel, e))
        return
    try:
        seconds = ogg_vorbis_seconds(data)
    except ValueError as e:
        problems.append("%s: not a valid Ogg Vorbis file (%s)" % (rel, e))
        return
    if seconds <= 0:
        problems.append("%s: is silent (no samples)" % rel)
    elif seconds >= limit:
        problems.append("%s: lasts %.2f s, must be under %.1f s" % (rel, seconds, limit))


def check(assets):
    doc = names.load()
    problems = []
    held = {}
    for sheet, wanted in names.sheet_frames(doc).items():
        held[sheet] = check_sheet(assets, sheet, wanted, problems)
    seen = {}
    for sheet, frames in held.items():
        for name in frames:
            if name in seen:
                problems.append("frame %s is in both %s and %s" % (name, seen[name], sheet))
            seen[name] = sheet
    for rel, kind in doc["files"].items():
        check_picture(assets, rel, kind, problems)
    for rel in names.flag_files(doc):
        check_picture(assets, rel, "png", problems)
    for rel, limit in names.sound_files(doc).items():
        check_sound(assets, rel, limit, problems)
    return problems


def main(argv):
    if len(argv) != 2:
        print("usage: check_assets.py ASSETS_DIR", file=sys.stderr)
        return 2
    if not os.path.isdir(argv[1]):
        print("check_assets: %s is not a folder" % argv[1], file=sys.stderr)
        return 2
    problems = check(argv[1])
    for p in problems:
        print("check_assets: " + p)
    doc = names.load()
    nframes = sum(len(v) for v in names.sheet_frames(doc).values())
    print("check_assets: %d sheets, %d frames, %d files, %d flags, %d sounds checked: %s"
          % (len(doc["sheets"]), nframes, len(doc["files"]), len(names.flag_files(doc)),
             len(doc["sounds"]["effects"]), "%d problems" % len(problems) if problems else "all present"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
