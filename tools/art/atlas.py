"""Packs frames into one atlas image and writes the sheet as an XML property list."""

import plistlib

from PIL import Image

PAD = 2
MAX_SIDE = 2048


def _shelf_pack(sizes, width):
    """Shelf packing, tallest first; returns {name: (x, y)} and the used height, or None."""
    order = sorted(sizes, key=lambda n: (-sizes[n][1], -sizes[n][0], n))
    pos = {}
    x = y = PAD
    shelf_h = 0
    for n in order:
        w, h = sizes[n]
        if w + 2 * PAD > width:
            return None
        if x + w + PAD > width:
            x = PAD
            y += shelf_h + PAD
            shelf_h = 0
        pos[n] = (x, y)
        x += w + PAD
        shelf_h = max(shelf_h, h)
    return pos, y + shelf_h + PAD


def pack(images):
    """Smallest-area layout among a few widths; images is {name: PIL image}."""
    sizes = {n: im.size for n, im in images.items()}
    best = None
    for width in (256, 512, 768, 1024, 1536, 2048):
        got = _shelf_pack(sizes, width)
        if got is None:
            continue
        pos, height = got
        height = (height + 3) // 4 * 4
        if height > MAX_SIDE:
            continue
        if best is None or width * height < best[1] * best[2]:
            best = (pos, width, height)
    if best is None:
        raise ValueError("frames do not fit in a %dx%d atlas" % (MAX_SIDE, MAX_SIDE))
    return best


def build(images, texture_name):
    """Returns (atlas image, plist bytes)."""
    pos, width, height = pack(images)
    atlas = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    frames = {}
    for name in sorted(images):
        im = images[name]
        x, y = pos[name]
        w, h = im.size
        atlas.paste(im, (x, y))
        frames[name] = {
            "frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h),
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": "{{0,0},{%d,%d}}" % (w, h),
            "sourceSize": "{%d,%d}" % (w, h),
        }
    doc = {
        "frames": frames,
        "metadata": {"format": 2, "textureFileName": texture_name, "size": "{%d,%d}" % (width, height)},
    }
    return atlas, plistlib.dumps(doc, fmt=plistlib.FMT_XML, sort_keys=True)
