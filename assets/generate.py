#!/usr/bin/env python3
"""Generate every file the Mossgrove Launcher ships next to its executable.

Writes button pictures, the loading splash, the window icon, the sound cues
and the room-name table into assets/shipped/. Uses only the standard library
and fixed random seeds, so every run produces byte-identical files.

Run from anywhere:  python3 assets/generate.py
"""

import json
import math
import random
import struct
import wave
import zlib
from pathlib import Path

OUT_DIR = Path(__file__).resolve().parent / "shipped"

# ---------------------------------------------------------------------------
# Bitmap font: 7 rows per glyph, proportional widths, '#' = ink.
# Lowercase glyphs are 4 columns wide so long labels still fit the buttons;
# an optional 8th row holds descenders (only 'g' uses it).
# ---------------------------------------------------------------------------

FONT_ROWS = 7

FONT = {
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "a": ["....", "....", ".##.", "...#", ".###", "#..#", ".###"],
    "c": ["....", "....", ".###", "#...", "#...", "#...", ".###"],
    "d": ["...#", "...#", ".###", "#..#", "#..#", "#..#", ".###"],
    "e": ["....", "....", ".##.", "#..#", "####", "#...", ".###"],
    "g": ["....", "....", ".###", "#..#", "#..#", ".###", "...#", ".##."],
    "h": ["#...", "#...", "###.", "#..#", "#..#", "#..#", "#..#"],
    "i": [".#.", "...", "##.", ".#.", ".#.", ".#.", "###"],
    "k": ["#...", "#...", "#..#", "#.#.", "##..", "#.#.", "#..#"],
    "l": ["##.", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "m": [".....", ".....", "####.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"],
    "n": ["....", "....", "###.", "#..#", "#..#", "#..#", "#..#"],
    "o": ["....", "....", ".##.", "#..#", "#..#", "#..#", ".##."],
    "p": ["....", "....", "###.", "#..#", "#..#", "###.", "#...", "#..."],
    "r": ["....", "....", "#.##", "##..", "#...", "#...", "#..."],
    "s": ["....", "....", ".###", "#...", ".##.", "...#", "###."],
    "t": [".#.", ".#.", "###", ".#.", ".#.", ".#.", "..#"],
    "u": ["....", "....", "#..#", "#..#", "#..#", "#..#", ".###"],
    "v": [".....", ".....", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    "w": [".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."],
    ".": [".", ".", ".", ".", ".", ".", "#"],
}


def text_columns(text):
    """Width of text in font columns, with one empty column between glyphs."""
    return sum(len(FONT[ch][0]) for ch in text) + len(text) - 1


def text_cells(text):
    """Yield (column, row) of every inked font cell of text, origin top-left."""
    x = 0
    for ch in text:
        glyph = FONT[ch]
        for row, line in enumerate(glyph):
            for col, cell in enumerate(line):
                if cell == "#":
                    yield x + col, row
        x += len(glyph[0]) + 1


# ---------------------------------------------------------------------------
# Small helpers shared by the pictures
# ---------------------------------------------------------------------------


def clamp(value, low=0.0, high=1.0):
    return low if value < low else high if value > high else value


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c1, c2, t):
    """Blend two RGB tuples; t=0 gives c1, t=1 gives c2."""
    return tuple(lerp(a, b, t) for a, b in zip(c1, c2))


class Canvas:
    """Float RGBA image with alpha blending, small enough for pure Python."""

    def __init__(self, width, height, colour=(0, 0, 0), alpha=0.0):
        self.width = width
        self.height = height
        self.px = [[colour[0], colour[1], colour[2], alpha] for _ in range(width * height)]

    def get(self, x, y):
        return self.px[y * self.width + x]

    def blend(self, x, y, colour, alpha):
        """Paint colour over the pixel with the given coverage ("over" operator)."""
        if alpha <= 0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        p = self.px[y * self.width + x]
        out_a = alpha + p[3] * (1 - alpha)
        if out_a <= 0:
            return
        for i in range(3):
            p[i] = (colour[i] * alpha + p[i] * p[3] * (1 - alpha)) / out_a
        p[3] = out_a

    def add(self, x, y, colour, amount):
        """Additive light (glows), clamped later when encoding."""
        if amount <= 0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        p = self.px[y * self.width + x]
        for i in range(3):
            p[i] += colour[i] * amount

    def fill_block(self, x, y, w, h, colour, alpha=1.0):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.blend(xx, yy, colour, alpha)

    def rows(self, with_alpha, scale=1):
        """Encode as 8-bit rows, each pixel repeated scale x scale times."""
        channels = 4 if with_alpha else 3
        for y in range(self.height):
            row = bytearray()
            for x in range(self.width):
                p = self.px[y * self.width + x]
                px = bytes(int(round(clamp(v, 0, 255))) for v in p[:3])
                if with_alpha:
                    px += bytes([int(round(clamp(p[3]) * 255))])
                row += px * scale
            assert len(row) == self.width * scale * channels
            for _ in range(scale):
                yield bytes(row)


def draw_text(canvas, text, x0, y0, scale, colour, alpha=1.0):
    """Draw text with each font cell as a scale x scale block."""
    for col, row in text_cells(text):
        canvas.fill_block(x0 + col * scale, y0 + row * scale, scale, scale, colour, alpha)


# ---------------------------------------------------------------------------
# PNG encoding
# ---------------------------------------------------------------------------


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_png(width, height, rows, with_alpha):
    """8-bit truecolour PNG; every row uses filter 0 to keep the encoder tiny."""
    colour_type = 6 if with_alpha else 2
    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
            + png_chunk(b"IDAT", zlib.compress(raw, 9)) + png_chunk(b"IEND", b""))


def median_cut(colours, count):
    """Up to `count` representative colours: split the widest box at its median until done."""
    boxes = [list(colours)]
    while len(boxes) < count:
        widest = max(boxes, key=lambda box: max(
            max(c[i] for c in box) - min(c[i] for c in box) for i in range(3)) if len(box) > 1 else -1)
        if len(widest) < 2:
            break
        channel = max(range(3), key=lambda i: max(c[i] for c in widest) - min(c[i] for c in widest))
        widest.sort(key=lambda c: c[channel])
        half = len(widest) // 2
        boxes.remove(widest)
        boxes += [widest[:half], widest[half:]]
    return [tuple(round(sum(c[i] for c in box) / len(box)) for i in range(3)) for box in boxes]


def save_indexed_png(path, canvas, scale=1):
    """A paletted PNG: one byte a pixel, so the launcher decodes the splash in a quarter of
    the memory a truecolour picture takes."""
    pixels = [tuple(int(round(clamp(v, 0, 255))) for v in p[:3]) for p in canvas.px]
    palette = median_cut(sorted(set(pixels)), 256)
    nearest = {}
    for colour in set(pixels):
        nearest[colour] = min(range(len(palette)), key=lambda i: sum(
            (colour[k] - palette[i][k]) ** 2 for k in range(3)))
    raw = bytearray()
    for y in range(canvas.height):
        row = bytearray()
        for x in range(canvas.width):
            row += bytes([nearest[pixels[y * canvas.width + x]]]) * scale
        for _ in range(scale):
            raw += b"\x00" + row
    header = struct.pack(">IIBBBBB", canvas.width * scale, canvas.height * scale, 8, 3, 0, 0, 0)
    plte = b"".join(bytes(colour) for colour in palette)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"PLTE", plte)
                     + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + png_chunk(b"IEND", b""))


def save_png(path, canvas, with_alpha=True, scale=1):
    data = encode_png(canvas.width * scale, canvas.height * scale,
                      canvas.rows(with_alpha, scale), with_alpha)
    path.write_bytes(data)


# ---------------------------------------------------------------------------
# Buttons
# ---------------------------------------------------------------------------

BUTTON_HEIGHT = 50
LABEL_SCALE = 3  # 3 px strokes stay at least 1 px wide after halving
LABEL_COLOUR = (238, 246, 214)
LABEL_SHADOW = (10, 22, 8)

PALETTES = {
    # name: (body top, body bottom, rim, outline)
    "moss": ((70, 118, 54), (28, 60, 26), (132, 178, 92), (12, 28, 10)),
    "ember": ((160, 56, 40), (88, 22, 16), (220, 120, 90), (34, 8, 6)),
    "bark": ((120, 66, 40), (62, 32, 18), (176, 118, 76), (26, 12, 6)),
}

BUTTONS = [
    ("run_button_0.png", "Run", 120, "moss"),
    ("save_button_0.png", "Save", 120, "moss"),
    ("new_button_0.png", "New", 120, "moss"),
    ("delete_button_0.png", "Delete", 120, "bark"),
    ("erase_button_0.png", "Erase", 120, "bark"),
    ("rename_button_0.png", "Rename", 120, "moss"),
    ("kill_button_0.png", "Kill", 120, "ember"),
    ("download_button_0.png", "Download", 150, "moss"),
    # Added later: new buttons go last, so the seeds (and files) of the others stay the same.
    ("backups_button_0.png", "Backups", 120, "moss"),
    ("restore_button_0.png", "Restore", 120, "moss"),
    ("cloud_button_0.png", "Cloud", 120, "moss"),
    ("push_button_0.png", "Push", 120, "moss"),
    ("pull_button_0.png", "Pull", 120, "moss"),
    ("choose_button_0.png", "Choose", 120, "moss"),
]


def rounded_rect_distance(px, py, width, height, inset, radius):
    """Signed distance from a point to a rounded rectangle (negative inside)."""
    half_w = width / 2 - inset
    half_h = height / 2 - inset
    qx = abs(px - width / 2) - (half_w - radius)
    qy = abs(py - height / 2) - (half_h - radius)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    inside = min(max(qx, qy), 0)
    return outside + inside - radius


def button_shade(x, y, d, width, height, palette):
    """Colour of one button pixel: body gradient, bevelled rim, dark outline."""
    top, bottom, rim, outline = palette
    v = (y + 0.5) / height
    body = mix(top, bottom, v)
    # A soft gloss over the upper part reads as a raised surface.
    gloss = clamp(1 - v / 0.45) * 0.18
    body = mix(body, (255, 255, 230), gloss)
    bevel = 1.15 - 0.35 * v  # rim lit from above
    rim_lit = tuple(clamp(c * bevel, 0, 255) for c in rim)
    colour = mix(body, rim_lit, clamp(d + 6.5))
    return mix(colour, outline, clamp(d + 2.5))


def add_moss_flecks(canvas, palette, seed):
    """Sprinkle soft 2x2 moss flecks over the body for texture (kept faint)."""
    rng = random.Random(seed)
    light = mix(palette[0], palette[2], 0.5)
    for _ in range(70):
        x = rng.randrange(8, canvas.width - 10) // 2 * 2
        y = rng.randrange(8, canvas.height - 10) // 2 * 2
        shade = light if rng.random() < 0.5 else palette[3]
        if canvas.get(x, y)[3] > 0.99:
            canvas.fill_block(x, y, 2, 2, shade, 0.16)


def draw_label(canvas, label):
    """Centre the label, with a drop shadow so it stays readable on any body."""
    width = text_columns(label) * LABEL_SCALE
    height = FONT_ROWS * LABEL_SCALE
    x0 = (canvas.width - width) // 2
    y0 = (canvas.height - height) // 2
    draw_text(canvas, label, x0 + 2, y0 + 2, LABEL_SCALE, LABEL_SHADOW, 0.8)
    draw_text(canvas, label, x0, y0, LABEL_SCALE, LABEL_COLOUR)


def make_button(label, width, palette_name, seed):
    palette = PALETTES[palette_name]
    canvas = Canvas(width, BUTTON_HEIGHT)
    for y in range(BUTTON_HEIGHT):
        for x in range(width):
            d = rounded_rect_distance(x + 0.5, y + 0.5, width, BUTTON_HEIGHT, 1, 14)
            coverage = clamp(0.5 - d)
            if coverage > 0:
                canvas.blend(x, y, button_shade(x, y, d, width, BUTTON_HEIGHT, palette), coverage)
    add_moss_flecks(canvas, palette, seed)
    draw_label(canvas, label)
    return canvas


# ---------------------------------------------------------------------------
# Loading splash: painted on a 400x200 grid, saved with every cell as a
# 4x4 block, so the launcher's keep-every-fourth-pixel reduction loses nothing.
# ---------------------------------------------------------------------------

SPLASH_W, SPLASH_H, SPLASH_BLOCK = 400, 200, 4
SKY_TOP = (6, 10, 24)
SKY_HORIZON = (22, 52, 46)


def paint_sky(canvas):
    for y in range(canvas.height):
        colour = mix(SKY_TOP, SKY_HORIZON, min(1.0, y / (canvas.height * 0.8)) ** 1.3)
        for x in range(canvas.width):
            canvas.blend(x, y, colour, 1.0)


def paint_stars(canvas, rng):
    for _ in range(110):
        x, y = rng.randrange(canvas.width), rng.randrange(int(canvas.height * 0.55))
        canvas.blend(x, y, (220, 235, 255), rng.uniform(0.25, 0.85))


def paint_moon(canvas, cx, cy, radius):
    """Pale moon with a faint halo; the halo helps the sky feel less flat."""
    for y in range(cy - radius * 3, cy + radius * 3):
        for x in range(cx - radius * 3, cx + radius * 3):
            r = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            canvas.add(x, y, (40, 60, 50), clamp(1 - r / (radius * 3)) ** 2 * 0.6)
            canvas.blend(x, y, (226, 236, 200), clamp(radius + 0.5 - r))


def pine_half_width(frac, tiers, base_w):
    """Half-width of a tiered pine at a height fraction (0 = tip, 1 = base)."""
    step = frac * tiers
    within = step - math.floor(step)
    return base_w * (0.3 + 0.7 * frac) * (0.35 + 0.65 * within)


def paint_pine(canvas, cx, base_y, height, base_w, colour):
    top = base_y - height
    for y in range(max(top, 0), min(base_y, canvas.height)):
        frac = (y - top) / height
        half = pine_half_width(frac, 4, base_w)
        for x in range(int(cx - half), int(cx + half) + 1):
            canvas.blend(x, y, colour, 1.0)
    trunk = max(1, base_w // 6)
    canvas.fill_block(cx - trunk // 2, base_y, trunk, canvas.height - base_y, colour)


def paint_tree_row(canvas, rng, base_y, heights, colour, spacing, keep_clear=None):
    """A row of pines; keep_clear=(x0, x1) leaves a gap for the title."""
    x = rng.randrange(-10, 10)
    while x < canvas.width + 20:
        if keep_clear is None or not (keep_clear[0] < x < keep_clear[1]):
            h = rng.randrange(*heights)
            paint_pine(canvas, x, base_y + rng.randrange(-4, 5), h, max(6, h // 4), colour)
        x += rng.randrange(*spacing)


def paint_mist(canvas, y_centre, spread, colour, strength):
    for y in range(canvas.height):
        amount = math.exp(-((y - y_centre) / spread) ** 2) * strength
        for x in range(canvas.width):
            canvas.blend(x, y, colour, amount)


def paint_ground(canvas, top, colour):
    for y in range(top, canvas.height):
        for x in range(canvas.width):
            canvas.blend(x, y, colour, 1.0)


def paint_glow(canvas, cx, cy, rx, ry, colour, strength):
    """Elliptic additive glow, used for glowing moss patches and fireflies."""
    for y in range(int(cy - ry), int(cy + ry) + 1):
        for x in range(int(cx - rx), int(cx + rx) + 1):
            r = math.hypot((x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry)
            canvas.add(x, y, colour, clamp(1 - r) ** 2 * strength)


def paint_moss_glow(canvas, rng, ground_top):
    for _ in range(14):
        cx = rng.uniform(0, canvas.width)
        cy = rng.uniform(ground_top + 2, canvas.height - 4)
        paint_glow(canvas, cx, cy, rng.uniform(14, 34), rng.uniform(3, 7), (60, 160, 70), 0.9)
    for _ in range(18):  # fireflies
        cx, cy = rng.uniform(0, canvas.width), rng.uniform(canvas.height * 0.45, canvas.height * 0.85)
        paint_glow(canvas, cx, cy, 4, 4, (150, 220, 90), 0.7)
        canvas.blend(int(cx), int(cy), (230, 255, 160), 0.95)


def text_mask(canvas, text, x0, y0, scale):
    mask = [0.0] * (canvas.width * canvas.height)
    for col, row in text_cells(text):
        for y in range(y0 + row * scale, y0 + (row + 1) * scale):
            for x in range(x0 + col * scale, x0 + (col + 1) * scale):
                if 0 <= x < canvas.width and 0 <= y < canvas.height:
                    mask[y * canvas.width + x] = 1.0
    return mask


def box_blur(values, width, height, radius):
    """Separable box blur, one horizontal and one vertical pass."""
    def blur_line(line):
        out, total, n = [], 0.0, len(line)
        window = 2 * radius + 1
        padded = [0.0] * radius + line + [0.0] * radius
        total = sum(padded[:window])
        for i in range(n):
            out.append(total / window)
            if i + window < len(padded):
                total += padded[i + window] - padded[i]
        return out

    rows = [blur_line(values[y * width:(y + 1) * width]) for y in range(height)]
    flat = [v for row in rows for v in row]
    cols = [blur_line(flat[x::width]) for x in range(width)]
    return [cols[x][y] for y in range(height) for x in range(width)]


def paint_glowing_text(canvas, text, y0, scale, colour, glow_colour, glow):
    """Centred text over a blurred halo of itself, like light through moss."""
    x0 = (canvas.width - text_columns(text) * scale) // 2
    halo = text_mask(canvas, text, x0, y0, scale)
    for _ in range(2):
        halo = box_blur(halo, canvas.width, canvas.height, scale)
    for i, amount in enumerate(halo):
        canvas.add(i % canvas.width, i // canvas.width, glow_colour, amount * glow)
    draw_text(canvas, text, x0 + 1, y0 + 1, scale, (4, 12, 6), 0.7)
    draw_text(canvas, text, x0, y0, scale, colour)


def make_splash():
    rng = random.Random(1207)
    canvas = Canvas(SPLASH_W, SPLASH_H)
    ground_top = 168
    paint_sky(canvas)
    paint_stars(canvas, rng)
    paint_moon(canvas, 330, 34, 11)
    paint_tree_row(canvas, rng, 160, (50, 90), (22, 40, 36), (14, 26))
    paint_mist(canvas, 150, 18, (60, 110, 90), 0.35)
    paint_tree_row(canvas, rng, 176, (70, 120), (10, 24, 18), (18, 34))
    paint_ground(canvas, ground_top, (8, 22, 12))
    paint_moss_glow(canvas, rng, ground_top)
    paint_tree_row(canvas, rng, 205, (120, 170), (3, 9, 6), (26, 44), keep_clear=(80, 320))
    paint_glowing_text(canvas, "MOSSGROVE", 52, 6, (214, 240, 170), (70, 150, 60), 1.6)
    paint_glowing_text(canvas, "Loading...", 150, 3, (190, 225, 160), (50, 120, 50), 1.2)
    return canvas


# ---------------------------------------------------------------------------
# Icon: a leaf on a mossy disc, rendered per size with 4x4 supersampling and
# stored as 32-bit BMP entries (with AND mask) for broad ICO reader support.
# ---------------------------------------------------------------------------

ICON_SIZES = (16, 32, 48)
ICON_SUPERSAMPLE = 4


def leaf_sample(u, v):
    """RGBA of the emblem at unit coordinates (u, v), y pointing down."""
    dx, dy = u - 0.5, v - 0.5
    r = math.hypot(dx, dy)
    if r > 0.47:
        return (0, 0, 0, 0)
    # Leaf runs along the diagonal from lower-left to upper-right.
    along = (dx - dy) / math.sqrt(2)
    across = (dx + dy) / math.sqrt(2)
    length = 0.34
    if abs(along) < length:
        half = 0.17 * (1 - (along / length) ** 2) * (1 + 0.25 * along / length)
        if abs(across) < half:
            if abs(across) < 0.022 and along < length * 0.85:
                return (70, 120, 40, 1)  # midrib
            shade = clamp(0.5 + along / length * 0.5 - across * 1.5)
            return mix((120, 190, 70), (196, 236, 120), shade) + (1,)
    if -0.44 < along < -length + 0.02 and abs(across) < 0.02:
        return (120, 170, 70, 1)  # stem
    rim = clamp((r - 0.40) / 0.04)
    return mix((26, 62, 30), (96, 150, 70), rim) + (1,)


def render_icon(size):
    """Return rows of (r, g, b, a) bytes, top row first."""
    n = ICON_SUPERSAMPLE
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    r, g, b, a = leaf_sample((x + (sx + 0.5) / n) / size, (y + (sy + 0.5) / n) / size)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            alpha = acc[3] / (n * n)
            colour = [c / acc[3] if acc[3] else 0 for c in acc[:3]]
            row.append(tuple(int(round(clamp(c, 0, 255))) for c in colour) + (int(round(alpha * 255)),))
        rows.append(row)
    return rows


def bmp_dib(rows):
    """BITMAPINFOHEADER + bottom-up BGRA pixels + 1-bit AND mask (1 = transparent)."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    stride = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + pixels + bytes(mask)


def encode_ico(images):
    """ICONDIR, one ICONDIRENTRY per image, then the image data in order."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    blobs = []
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        blobs.append(data)
    return out + b"".join(blobs)


def make_icon():
    return encode_ico([(s, bmp_dib(render_icon(s))) for s in ICON_SIZES])


# Desktop themes pick the size closest to what they draw; these are the usual hicolor sizes.
THEME_ICON_SIZES = (16, 32, 48, 64, 128, 256)
THEME_ICON_DIR = Path(__file__).resolve().parent / "icons"


def make_theme_icon(size):
    rows = [b"".join(bytes(pixel) for pixel in row) for row in render_icon(size)]
    return encode_png(size, size, rows, with_alpha=True)


# ---------------------------------------------------------------------------
# Sound cues: additive synthesis into a float buffer, normalised, faded.
# ---------------------------------------------------------------------------

RATE = 44100
PEAK = 0.8  # leaves headroom so nothing clips
FADE_S = 0.006


def note_freq(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12)


def add_bell(buf, start_s, dur_s, freq, gain, decay):
    """Bell-like note: a few partials, quick attack, exponential decay."""
    start = int(start_s * RATE)
    partials = ((1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.05))
    for i in range(int(dur_s * RATE)):
        if start + i >= len(buf):
            break
        t = i / RATE
        env = min(1.0, t / 0.004) * math.exp(-t * decay)
        s = sum(w * math.sin(2 * math.pi * freq * k * t) for k, w in partials)
        buf[start + i] += gain * env * s


def add_chirp(buf, dur_s, f_start, f_end):
    """Rising squeak: exponential frequency sweep with a little warble."""
    phase = 0.0
    n = min(len(buf), int(dur_s * RATE))
    for i in range(n):
        t = i / RATE
        freq = f_start * (f_end / f_start) ** (t / dur_s) * (1 + 0.02 * math.sin(2 * math.pi * 30 * t))
        phase += 2 * math.pi * freq / RATE
        env = math.sin(math.pi * t / dur_s) ** 0.7
        buf[i] += env * (math.sin(phase) + 0.25 * math.sin(2 * phase))


def finish(buf):
    """Normalise to PEAK and apply fade in/out so cues start and end silently."""
    peak = max(abs(s) for s in buf) or 1.0
    fade = int(FADE_S * RATE)
    n = len(buf)
    out = []
    for i, s in enumerate(buf):
        gain = min(1.0, i / fade, (n - 1 - i) / fade)
        out.append(int(round(s / peak * PEAK * gain * 32767)))
    return out


def save_wav(path, samples):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))


def make_squeak():
    buf = [0.0] * int(0.25 * RATE)
    add_chirp(buf, 0.25, 1300, 3000)
    return finish(buf)


def make_new_chime():
    buf = [0.0] * int(0.5 * RATE)
    add_bell(buf, 0.00, 0.5, note_freq(19), 0.8, 9)   # E6
    add_bell(buf, 0.12, 0.38, note_freq(24), 1.0, 8)  # A6
    return finish(buf)


def make_save_chime():
    buf = [0.0] * int(0.6 * RATE)
    for i, semis in enumerate((3, 7, 10)):  # C5, E5, G5
        add_bell(buf, i * 0.13, 0.6 - i * 0.13, note_freq(semis), 0.7, 7)
    return finish(buf)


def make_start_jingle():
    buf = [0.0] * int(1.2 * RATE)
    for i, semis in enumerate((-2, 2, 5, 10, 14)):  # G4 B4 D5 G5 B5
        add_bell(buf, i * 0.11, 1.2 - i * 0.11, note_freq(semis), 0.6 + 0.1 * i, 4.5)
    return finish(buf)


# ---------------------------------------------------------------------------
# Room names
# ---------------------------------------------------------------------------

ROOM_NAMES = [
    "Mossgrove Gate", "Lichen Hollow", "Fernlight Bridge", "Dewdrop Glade",
    "Old Root Cellar", "Whispering Bracken", "Sporecap Circle", "Greenmantle Path",
    "Mirror Pool", "Bramble Maze", "Owlbough Lookout", "Sunken Stump",
    "Puddlestone Ford", "Glowworm Grotto", "Thornwick Thicket", "Mistveil Marsh",
    "Hollow Oak Hall", "Cobble Moss Steps", "Toadstool Market", "Rainleaf Canopy",
    "Bogbean Crossing", "Silverbark Grove", "Nettle Run", "Lantern Moth Dell",
    "Beetle Burrows", "Willowweep Bank", "Mossy Millwheel", "Acorn Watch",
    "Quietfall Cascade", "Rootknot Tunnels", "Starfern Clearing", "Creeping Ivy Wall",
    "Amber Sap Spring", "Shadowmoss Deep", "Kingfisher Reach", "Pinecone Terrace",
    "Dusk Lichen Ridge", "Elderbark Shrine", "Firefly Meadow", "Heartwood Throne",
]


def make_rooms_json():
    rooms = {str(i + 1): name for i, name in enumerate(ROOM_NAMES)}
    return json.dumps(rooms, indent=2, ensure_ascii=False) + "\n"


# ---------------------------------------------------------------------------


def main():
    OUT_DIR.mkdir(parents=True, exist_ok=True)
    for seed, (filename, label, width, palette) in enumerate(BUTTONS):
        save_png(OUT_DIR / filename, make_button(label, width, palette, seed))
    save_indexed_png(OUT_DIR / "loading.png", make_splash(), scale=SPLASH_BLOCK)
    (OUT_DIR / "icon.ico").write_bytes(make_icon())
    save_wav(OUT_DIR / "sqek.wav", make_squeak())
    save_wav(OUT_DIR / "new.wav", make_new_chime())
    save_wav(OUT_DIR / "save.wav", make_save_chime())
    save_wav(OUT_DIR / "start.wav", make_start_jingle())
    (OUT_DIR / "rooms.json").write_text(make_rooms_json(), encoding="utf-8", newline="\n")
    THEME_ICON_DIR.mkdir(parents=True, exist_ok=True)
    for size in THEME_ICON_SIZES:
        (THEME_ICON_DIR / f"mossgrove-launcher-{size}.png").write_bytes(make_theme_icon(size))


if __name__ == "__main__":
    main()
