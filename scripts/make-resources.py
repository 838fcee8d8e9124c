#!/usr/bin/env python3
"""Makes Dramlet's built-in pictures and sound; the outputs are checked in.

    python3 scripts/make-resources.py            # rewrites resources/
    python3 scripts/make-resources.py --preview DIR   # also writes enlarged glyph views

Standard library only, and deterministic: the same script gives the same bytes,
so a rerun shows up in git only when the drawing changes.

  resources/chksnd.wav            the move sound: PCM, mono, 22,050 Hz, 8-bit, 6,148 sample bytes
  resources/glyphs/*.png          32 x 16 button glyphs: normal look left, greyed look right,
                                  olive (128, 128, 0) stands for transparent
  resources/icons/dramlet.svg     the program icon, and PNG renders of the same geometry
  resources/icons/dramlet.ico     the same renders as the Windows executable's icon: 16 to 128
                                  as 32-bit bitmaps with alpha, 256 as PNG
"""

import math
import os
import random
import struct
import sys
import wave
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")


# ---------------------------------------------------------------- PNG writing

def png_bytes(width, height, pixels, alpha):
    """pixels: list of rows, each a list of (r, g, b) or (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter: none
        for p in row:
            raw.extend(p[:4] if alpha else p[:3])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    colour_type = 6 if alpha else 2
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    return png


def write_png(path, width, height, pixels, alpha):
    png = png_bytes(width, height, pixels, alpha)
    with open(path, "wb") as f:
        f.write(png)


# ---------------------------------------------------------------- ICO writing

def ico_bitmap(size, pixels):
    """One icon image as Windows keeps it: a BITMAPINFOHEADER of twice the height,
    the colours bottom-up as BGRA, then the 1-bit mask (set where transparent)."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = bytearray()
    for row in reversed(pixels):
        for r, g, b, a in row:
            colours.extend((b, g, r, a))
    stride = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask.extend(bits)
    return header + bytes(colours) + bytes(mask)


def write_ico(path, images):
    """images: (size, pixels) pairs; the 256 one is kept as PNG, as Windows reads it."""
    blobs = [png_bytes(size, size, px, True) if size >= 256 else ico_bitmap(size, px)
             for size, px in images]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (size, _), blob in zip(images, blobs):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    with open(path, "wb") as f:
        f.write(out + b"".join(blobs))


# ---------------------------------------------------------------- the move sound

RATE = 22050
SAMPLE_BYTES = 6148


def make_click(path):
    """A soft wooden knock: a few damped resonances of a small hard-wood block,
    excited by a short burst of band-passed noise, with no clipping."""
    rng = random.Random(1957)
    n = SAMPLE_BYTES
    # Modes of a small wooden block: frequency (Hz), amplitude, decay time (s).
    modes = [(720.0, 1.00, 0.030), (1710.0, 0.55, 0.016), (2980.0, 0.30, 0.009),
             (430.0, 0.35, 0.045)]
    # The striking noise, band-passed by a two-pole resonator around 2.2 kHz.
    f0, q = 2200.0, 2.5
    w0 = 2 * math.pi * f0 / RATE
    alpha = math.sin(w0) / (2 * q)
    b0, b2 = alpha, -alpha
    a0, a1, a2 = 1 + alpha, -2 * math.cos(w0), 1 - alpha
    x1 = x2 = y1 = y2 = 0.0
    out = []
    onset = 12  # a few samples of soft attack so the start does not pop
    for i in range(n):
        t = i / RATE
        s = 0.0
        for freq, amp, tau in modes:
            s += amp * math.exp(-t / tau) * math.sin(2 * math.pi * freq * t)
        x = rng.uniform(-1.0, 1.0) * math.exp(-t / 0.004)
        y = (b0 * x + b2 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1, y2, y1 = x1, x, y1, y
        s += 2.2 * y
        if i < onset:
            s *= i / onset
        out.append(s)
    peak = max(abs(v) for v in out)
    gain = 0.55 / peak  # well below full scale: a soft click
    # Fade the last 20 ms to exact silence.
    fade = int(0.020 * RATE)
    data = bytearray()
    for i, v in enumerate(out):
        if i >= n - fade:
            v *= (n - i) / fade
        data.append(max(0, min(255, 128 + int(round(v * gain * 127)))))
    assert len(data) == SAMPLE_BYTES
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(RATE)
        w.writeframes(bytes(data))


# ---------------------------------------------------------------- glyphs

OLIVE = (128, 128, 0)

# Each glyph is drawn as a 16 x 16 map of roles; a role has one colour in the
# normal look and one in the greyed look. "." is transparent.
NORMAL = {
    "k": (60, 0, 0),        # outline of a red checker
    "r": (228, 32, 32),     # top face
    "g": (176, 8, 8),       # groove on the face
    "m": (120, 0, 0),       # rim where the face meets the side
    "s": (160, 0, 0),       # side
    "h": (255, 160, 160),   # glint
    "K": (30, 0, 0),        # the dark red checker of Pass
    "R": (132, 0, 0),
    "G": (98, 0, 0),
    "M": (64, 0, 0),
    "S": (84, 0, 0),
    "W": (255, 255, 255),   # white marks
    "l": (128, 128, 128),   # grey lines
    "o": (0, 0, 0),         # outline of the hand
    "w": (255, 255, 255),   # the hand
    "e": (196, 196, 196),   # shading of the hand
    "b": (40, 80, 200),     # cuff
}
GREYED = {
    "k": (128, 128, 128), "r": (204, 204, 204), "g": (172, 172, 172), "m": (150, 150, 150),
    "s": (180, 180, 180), "h": (232, 232, 232),
    "K": (128, 128, 128), "R": (176, 176, 176), "G": (156, 156, 156), "M": (140, 140, 140),
    "S": (150, 150, 150), "W": (232, 232, 232), "l": (150, 150, 150),
    "o": (128, 128, 128), "w": (214, 214, 214), "e": (184, 184, 184), "b": (160, 160, 160),
}
OUTLINES = set("kKol")  # roles that cast the white shadow of the greyed look


def blank():
    return [["."] * 16 for _ in range(16)]


def put(grid, x, y, role):
    if 0 <= x < 16 and 0 <= y < 16:
        grid[y][x] = role


def disc(grid, top, left, face, thick, groove, groove_top, roles="krgmsh", glint=()):
    """A checker seen a little from above: an elliptic top face over a short side.
    face: width of each row of the face, symmetric; groove: the same for the
    ring pressed into the face, starting at row groove_top of the face."""
    k, r, g, m, s, h = roles
    width = max(face)
    rows = len(face) + thick

    def span(w):
        a = left + (width - w) // 2
        return range(a, a + w)

    face_at = lambda y: 0 <= y < len(face) and True
    body = []
    for y in range(rows):
        cols = set()
        for d in range(thick + 1):
            if 0 <= y - d < len(face):
                cols.update(span(face[y - d]))
        body.append(cols)
    facecols = [set(span(w)) for w in face] + [set()] * thick
    inb = lambda x, y: 0 <= y < rows and x in body[y]
    inf = lambda x, y: 0 <= y < rows and x in facecols[y]
    gcols = {}
    for i, w in enumerate(groove):
        gcols[groove_top + i] = set(span(w))
    ing = lambda x, y: x in gcols.get(y, ())
    for y in range(rows):
        for x in body[y]:
            if any(not inb(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                role = k
            elif inf(x, y):
                role = r
                if inb(x, y + 1) and not inf(x, y + 1):
                    role = m
                elif ing(x, y) and any(not ing(x + dx, y + dy)
                                       for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    role = g
            else:
                role = s
            put(grid, x, top + y, role)
    for x, y in glint:
        put(grid, left + x, top + y, h)


def glyph_start():
    grid = blank()
    disc(grid, 2, 1, [6, 10, 12, 14, 14, 14, 12, 10, 6], 3, [4, 8, 8, 8, 4], 2,
         glint=((3, 1), (4, 1), (2, 2)))
    return grid


def glyph_join():
    grid = blank()
    small = [8, 12, 16, 16, 12, 8]
    disc(grid, 7, 0, small, 2, [6, 8, 6], 1, glint=((4, 1),))   # lower checker
    disc(grid, 1, 0, small, 2, [6, 8, 6], 1, glint=((4, 1), (5, 1)))   # upper checker, on top
    return grid


def glyph_pass():
    grid = blank()
    # Grey lines beside the checker, as of a piece going by.
    for y, x0, x1 in ((5, 0, 3), (8, 1, 3), (11, 0, 3)):
        for x in range(x0, x1 + 1):
            put(grid, x, y, "l")
    disc(grid, 3, 4, [6, 10, 12, 12, 10, 6], 3, [4, 8, 4], 2, roles="KRGMSW")
    # White marks on the face: an arrow, the turn going over to the opponent.
    for x, y in ((7, 6), (8, 6), (9, 6), (10, 6), (11, 6), (12, 6), (11, 5),
                 (10, 4), (11, 7), (10, 8)):
        put(grid, x, y, "W")
    return grid


HAND = [
    "................",
    "................",
    "................",
    "....oooo........",
    "...owwwwooooooo.",
    "ooowwwwwwwwwwwwo",
    "obowwwwwwwwwwwwo",
    "obowwwoooooooo..",
    "obowwowwwwwo....",
    "obowwwoooooo....",
    "obowwowwwwwo....",
    "obowwwoooooo....",
    "obowweowwwo.....",
    "oooeeeoooo......",
    "...oooo.........",
    "................",
]


def glyph_turn():
    return [list(row) for row in HAND]


def save_glyph(path, grid, preview_dir=None):
    for row in grid:
        assert len(row) == 16, row
    normal = [[NORMAL[c] if c != "." else None for c in row] for row in grid]
    grey = [[None] * 16 for _ in range(16)]
    for y in range(16):
        for x in range(16):
            if grid[y][x] in OUTLINES and x + 1 < 16 and y + 1 < 16 and grid[y + 1][x + 1] == ".":
                grey[y + 1][x + 1] = (255, 255, 255)
    for y in range(16):
        for x in range(16):
            if grid[y][x] != ".":
                grey[y][x] = GREYED[grid[y][x]]
    both = [[(normal[y][x] if x < 16 else grey[y][x - 16]) or OLIVE for x in range(32)]
            for y in range(16)]
    write_png(path, 32, 16, both, alpha=False)
    if preview_dir:
        scale = 12
        big = [[both[y // scale][x // scale] for x in range(32 * scale)] for y in range(16 * scale)]
        write_png(os.path.join(preview_dir, os.path.basename(path)), 32 * scale, 16 * scale, big, False)


# ---------------------------------------------------------------- program icon

# The icon's geometry on a 64 x 64 grid: the corner of a board with a red and a
# black piece. Each entry is drawn in order, both into the SVG and the PNGs.
FRAME = (84, 52, 28)
LIGHT = (238, 230, 214)
DARKSQ = (118, 118, 118)


def icon_shapes():
    shapes = [("rrect", 1, 1, 62, 62, 9, FRAME, None)]
    x0, y0, size = 6.0, 6.0, 52.0 / 3
    for r in range(3):
        for c in range(3):
            colour = LIGHT if (r + c) % 2 == 0 else DARKSQ
            shapes.append(("rect", x0 + c * size, y0 + r * size, size, size, 0, colour, None))

    def piece(cx, cy, body, rim, ring, glint):
        return [("circle", cx + 1.2, cy + 1.8, 9.6, 0, 0, (0, 0, 0, 90), None),  # shadow
                ("circle", cx, cy, 9.6, 0, 0, rim, None),
                ("circle", cx, cy, 8.2, 0, 0, body, None),
                ("ring", cx, cy, 5.2, 1.1, 0, ring, None),
                ("circle", cx - 3.4, cy - 3.6, 1.7, 0, 0, glint, None)]

    c1 = (x0 + 0.5 * size, y0 + 1.5 * size)  # row 1, column 0
    c2 = (x0 + 1.5 * size, y0 + 0.5 * size)  # row 0, column 1
    c3 = (x0 + 2.5 * size, y0 + 1.5 * size)  # row 1, column 2
    c4 = (x0 + 1.5 * size, y0 + 2.5 * size)  # row 2, column 1
    del c1, c3
    shapes += piece(*c2, body=(30, 30, 30), rim=(0, 0, 0), ring=(70, 70, 70), glint=(150, 150, 150))
    shapes += piece(*c4, body=(214, 28, 28), rim=(120, 0, 0), ring=(165, 0, 0), glint=(255, 170, 170))
    return shapes


def hexcol(c):
    return "#%02x%02x%02x" % c[:3]


def write_svg(path, shapes):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">',
             '  <title>Dramlet</title>']
    for kind, a, b, c, d, e, colour, _ in shapes:
        fill = 'fill="%s"' % hexcol(colour)
        if len(colour) == 4:
            fill += ' fill-opacity="%.3f"' % (colour[3] / 255)
        f = lambda v: ("%.3f" % v).rstrip("0").rstrip(".")
        if kind == "rrect":
            lines.append('  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>'
                         % (f(a), f(b), f(c), f(d), f(e), fill))
        elif kind == "rect":
            lines.append('  <rect x="%s" y="%s" width="%s" height="%s" %s/>'
                         % (f(a), f(b), f(c), f(d), fill))
        elif kind == "circle":
            lines.append('  <circle cx="%s" cy="%s" r="%s" %s/>' % (f(a), f(b), f(c), fill))
        elif kind == "ring":
            lines.append('  <circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="%s"/>'
                         % (f(a), f(b), f(c), hexcol(colour), f(d)))
    lines.append("</svg>")
    with open(path, "w") as fh:
        fh.write("\n".join(lines) + "\n")


def inside_shape(shape, px, py):
    kind, a, b, c, d, e = shape[:6]
    if kind == "rect":
        return a <= px < a + c and b <= py < b + d
    if kind == "rrect":
        if not (a <= px < a + c and b <= py < b + d):
            return False
        qx = min(max(px, a + e), a + c - e)
        qy = min(max(py, b + e), b + d - e)
        return (px - qx) ** 2 + (py - qy) ** 2 <= e * e
    if kind == "circle":
        return (px - a) ** 2 + (py - b) ** 2 <= c * c
    if kind == "ring":
        dist = math.hypot(px - a, py - b)
        return abs(dist - c) <= d / 2
    raise ValueError(kind)


def render_icon(shapes, size):
    """Renders the shapes at size x size with 6 x 6 samples a pixel, over transparency."""
    n = 6
    scale = 64.0 / size
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied r, g, b and alpha
            for j in range(n):
                for i in range(n):
                    px = (x + (i + 0.5) / n) * scale
                    py = (y + (j + 0.5) / n) * scale
                    r = g = b = a = 0.0
                    for s in shapes:
                        if inside_shape(s, px, py):
                            col = s[6]
                            sa = col[3] / 255 if len(col) == 4 else 1.0
                            r = col[0] * sa + r * (1 - sa)
                            g = col[1] * sa + g * (1 - sa)
                            b = col[2] * sa + b * (1 - sa)
                            a = sa + a * (1 - sa)
                    acc[0] += r
                    acc[1] += g
                    acc[2] += b
                    acc[3] += a
            k = n * n
            alpha = acc[3] / k
            if alpha <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(v / k / alpha)) for v in acc[:3]) + (int(round(alpha * 255)),))
        rows.append(row)
    return rows


# ---------------------------------------------------------------- main

def main():
    preview = None
    if len(sys.argv) == 3 and sys.argv[1] == "--preview":
        preview = sys.argv[2]
        os.makedirs(preview, exist_ok=True)
    os.makedirs(os.path.join(ROOT, "glyphs"), exist_ok=True)
    os.makedirs(os.path.join(ROOT, "icons"), exist_ok=True)

    make_click(os.path.join(ROOT, "chksnd.wav"))
    for name, fn in (("start", glyph_start), ("join", glyph_join), ("pass", glyph_pass),
                     ("turn", glyph_turn)):
        save_glyph(os.path.join(ROOT, "glyphs", name + ".png"), fn(), preview)

    shapes = icon_shapes()
    write_svg(os.path.join(ROOT, "icons", "dramlet.svg"), shapes)
    renders = [(size, render_icon(shapes, size)) for size in (16, 32, 48, 64, 128, 256)]
    for size, pixels in renders:
        write_png(os.path.join(ROOT, "icons", "dramlet-%d.png" % size), size, size, pixels, alpha=True)
    write_ico(os.path.join(ROOT, "icons", "dramlet.ico"), renders)


if __name__ == "__main__":
    main()
