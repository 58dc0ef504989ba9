#!/usr/bin/env python3
"""Draws the backdrop layers of the five worlds as text pixel art (backdrop_N.txt beside it).

Each world has three layers, far to near, 512 pixels (32 units) wide. Everything horizontal is
built from whole periods across that width (sines with whole cycles, features placed modulo the
width), so a layer tiles without a seam. The pictures stand on their bottom row; what lies above
a layer's drawing is transparent, so the camera's clear colour (the world's sky colour) shows
there. Run it to redraw the text files; qm_spritegen then makes the PNGs.

    python3 tools/spritegen/sprites/backdrops.py
"""
import math
import os
import random

W = 512
FAR_H, MID_H, NEAR_H = 176, 112, 64
BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


class Picture:
    def __init__(self, height):
        self.h = height
        self.rows = [['.'] * W for _ in range(height)]

    def put(self, x, y, c):
        """y counts up from the bottom row; x wraps around the width."""
        if 0 <= y < self.h:
            self.rows[self.h - 1 - y][x % W] = c

    def get(self, x, y):
        return self.rows[self.h - 1 - y][x % W] if 0 <= y < self.h else '.'

    def text(self, name):
        return f"sheet {name} {W} {self.h}\nframe\n" + "\n".join("".join(r) for r in self.rows) + "\n"


def dither(x, y, t):
    """True on a share t (0..1) of the pixels, spread by the ordered pattern."""
    return BAYER[y % 4][x % 4] < t * 16


def wave(x, terms):
    """A height profile of whole cycles across the width: terms are (cycles, amplitude, phase)."""
    return sum(a * math.sin(2 * math.pi * k * x / W + p) for k, a, p in terms)


def sky(pic, bands, top, start=48):
    """Gradient upwards from row `start` (the first colour below it): bands are (colour, height);
    above `top` nothing is drawn."""
    for y in range(start):
        for x in range(W):
            pic.put(x, y, bands[0][0])
    y0 = start
    for i, (colour, height) in enumerate(bands):
        nxt = bands[i + 1][0] if i + 1 < len(bands) else None
        for y in range(y0, min(y0 + height, top)):
            t = (y - y0) / height
            for x in range(W):
                # The upper half of each band blends into the next colour.
                c = nxt if nxt is not None and t > 0.5 and dither(x, y, (t - 0.5) * 2) else colour
                if nxt is None and t > 0.5 and dither(x, y, (t - 0.5) * 2):
                    c = '.'
                pic.put(x, y, c)
        y0 += height


def ridge(pic, base, terms, fill, light=None, shade=None, edge=None):
    """A filled silhouette up to base + wave; light on rising slopes, shade on falling ones."""
    heights = [int(base + wave(x, terms)) for x in range(W)]
    for x in range(W):
        top = heights[x]
        slope = heights[(x + 1) % W] - heights[x - 1]
        for y in range(0, top + 1):
            c = fill
            depth = top - y
            if light and slope < 0 and depth < 3:
                c = light
            if shade and slope > 0 and depth < 2:
                c = shade
            if edge and depth == 0:
                c = edge
            pic.put(x, y, c)
    return heights


def blob(pic, cx, cy, rx, ry, c, under=None):
    """An ellipse; `under` colours its lower third (cloud shadows)."""
    for dy in range(-ry, ry + 1):
        for dx in range(-rx, rx + 1):
            if (dx / rx) ** 2 + (dy / ry) ** 2 <= 1.0:
                pic.put(cx + dx, cy + dy, under if under and dy < -ry // 3 else c)


def cloud(pic, cx, cy, size, c, under):
    for ox, oy, r in [(0, 0, 1.0), (-1.1, -0.3, 0.7), (1.1, -0.35, 0.75), (0.5, 0.35, 0.6)]:
        blob(pic, int(cx + ox * size), int(cy + oy * size * 0.6), int(size * r), int(size * r * 0.55), c, under)


# ---------------------------------------------------------------- world 0: green meadow, morning
def meadow(rng):
    far = Picture(FAR_H)
    sky(far, [('m', 10), ('w', 14), ('c', 40)], FAR_H)
    for i in range(7):
        cloud(far, i * (W // 7) + rng.randint(0, 30), rng.randint(70, 150), rng.randint(8, 14), 'w', 'e')
    mid = Picture(MID_H)
    ridge(mid, 58, [(2, 14, 0.3), (5, 7, 1.1), (9, 3, 2.0)], 's', light='c', shade='b')
    ridge(mid, 34, [(3, 9, 2.2), (7, 4, 0.4)], 'b', shade='n')
    near = Picture(NEAR_H)
    h = ridge(near, 34, [(3, 10, 0.9), (8, 4, 2.7), (13, 2, 0.2)], 'g', light='l', shade='j', edge='l')
    for x in range(0, W, 7):
        for y in range(2, h[x] - 3, 6):
            if rng.random() < 0.35:
                near.put(x + (y % 3), y, 'j')
    for x in range(3, W, 23):  # flowers on the crest
        near.put(x, h[x] + 1, 'y' if x % 2 else 'i')
    return far, mid, near


# ---------------------------------------------------------------- world 1: sandstone canyon
def canyon(rng):
    far = Picture(FAR_H)
    sky(far, [('r', 8), ('o', 16), ('y', 40)], FAR_H)
    blob(far, 300, 120, 14, 14, 'm')
    mid = Picture(MID_H)
    # Mesas: flat tops with steep sides, repeated around the width.
    heights = [0] * W
    for start, width, height in [(10, 90, 70), (140, 60, 52), (240, 120, 80), (400, 70, 60)]:
        for x in range(start - 12, start + width + 12):
            side = min(x - (start - 12), start + width + 12 - x)
            heights[x % W] = max(heights[x % W], min(height, 20 + side * 5))
    for x in range(W):
        heights[x] = max(heights[x], 22 + int(wave(x, [(4, 3, 0.5)])))
        for y in range(heights[x] + 1):
            c = 'u'
            if (y // 9) % 2 == 0 and y < heights[x] - 2:
                c = 'h' if dither(x, y, 0.3) else 'u'
            if heights[x] - y < 2:
                c = 'a'
            if heights[(x + 1) % W] < heights[x] - 3 and heights[x] - y > 1:
                c = 'h'
            mid.put(x, y, c)
    near = Picture(NEAR_H)
    h = ridge(near, 12, [(2, 4, 0.3), (6, 2, 1.7)], 'a', light='m', shade='u')
    for cx in range(30, W, 96):
        cx += rng.randint(-10, 10)
        tall = rng.randint(26, 40)
        base = h[cx % W]
        for y in range(base, base + tall):
            for dx in (-2, -1, 0, 1, 2):
                near.put(cx + dx, y, 'j' if dx == 2 else ('l' if dx == -2 else 'g'))
        for side, arm_y, arm_h in ((-1, base + tall // 3, tall // 3), (1, base + tall // 2, tall // 4)):
            for dx in range(3, 8):
                near.put(cx + side * dx, arm_y, 'g')
                near.put(cx + side * dx, arm_y + 1, 'g')
            for y in range(arm_y, arm_y + arm_h):
                for dx in (7, 8):
                    near.put(cx + side * dx, y, 'g' if dx == 7 else 'j')
    return far, mid, near


# ---------------------------------------------------------------- world 2: frozen peaks
def peaks(rng):
    far = Picture(FAR_H)
    sky(far, [('w', 12), ('m', 6), ('e', 40)], FAR_H)
    for i in range(5):
        cloud(far, i * (W // 5) + rng.randint(0, 40), rng.randint(90, 150), rng.randint(7, 11), 'w', 'e')
    mid = Picture(MID_H)
    # Jagged peaks: a saw of triangles with a snow cap and a shaded east face.
    heights = [0] * W
    for cx, hh, half in [(40, 96, 50), (130, 70, 40), (210, 104, 56), (300, 64, 36), (380, 90, 48), (460, 74, 42)]:
        for dx in range(-half, half + 1):
            heights[(cx + dx) % W] = max(heights[(cx + dx) % W], int(hh * (1 - abs(dx) / half)) + 8)
    for x in range(W):
        top = heights[x] + int(wave(x, [(23, 1.5, 0.0)]))
        falling = heights[(x + 1) % W] < heights[x - 1]
        for y in range(top + 1):
            c = 'e' if falling else 'w'
            if top - y > 18 and not dither(x, y, 0.2):
                c = 'd' if falling else 'e'
            mid.put(x, y, c)
    near = Picture(NEAR_H)
    h = ridge(near, 8, [(4, 2, 0.0)], 'w', shade='e')
    for cx in range(12, W, 40):
        cx += rng.randint(-6, 6)
        tall = rng.randint(30, 50)
        base = h[cx % W]
        for y in range(base - 2, base + 4):
            near.put(cx, y, 'h')
        for i in range(tall):
            half = int((1 - i / tall) * (tall * 0.3)) - (i % 8) // 3
            for dx in range(-half, half + 1):
                c = 'j' if dx <= 0 else 't'
                if i % 8 == 0 and abs(dx) >= half - 1:
                    c = 'w'
                near.put(cx + dx, base + 3 + i, c)
        near.put(cx, base + 3 + tall, 'w')
    return far, mid, near


# ---------------------------------------------------------------- world 3: night forest
def forest(rng):
    far = Picture(FAR_H)
    sky(far, [('b', 10), ('n', 40)], 110)
    for _ in range(140):
        x, y = rng.randrange(W), rng.randint(20, FAR_H - 1)
        far.put(x, y, rng.choice('wwce'))
        if rng.random() < 0.08:  # a few bright ones with a cross
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                far.put(x + dx, y + dy, 's')
    blob(far, 380, 140, 10, 10, 'm')
    blob(far, 384, 143, 8, 8, '.')
    mid = Picture(MID_H)
    ridge(mid, 30, [(3, 5, 1.0), (7, 3, 0.4)], 'f')
    for cx in range(0, W, 18):
        cx += rng.randint(-4, 4)
        tall = rng.randint(40, 90)
        for i in range(tall):
            half = int((1 - i / tall) * 9) + (2 if i % 10 < 4 else 0)
            for dx in range(-half, half + 1):
                mid.put(cx + dx, 26 + i, 'f' if tall < 65 else 'k')
    near = Picture(NEAR_H)
    h = ridge(near, 10, [(5, 3, 0.7)], 'x', edge='k')
    for cx in range(8, W, 28):
        cx += rng.randint(-5, 5)
        base = h[cx % W]
        for frond in range(-3, 4):
            length = 18 - abs(frond) * 3
            for i in range(length):
                x = cx + int(frond * i * 0.55)
                y = base + int(i * (1 - abs(frond) * 0.12)) - (i * i) // 40
                near.put(x, y, 'j' if frond <= 0 else 't')
                if i % 3 == 0 and i > 2:
                    near.put(x + 1, y - 1, 'g' if frond < 0 else 'j')
    return far, mid, near


# ---------------------------------------------------------------- world 4: volcanic cavern
def cavern(rng):
    far = Picture(FAR_H)
    sky(far, [('r', 8), ('v', 24), ('x', 10), ('p', 40)], FAR_H)
    for _ in range(60):
        far.put(rng.randrange(W), rng.randint(10, FAR_H - 1), rng.choice('oyr'))
    mid = Picture(MID_H)
    ridge(mid, 20, [(4, 4, 0.2)], 'k')
    x = 0
    while x < W - 10:
        width = rng.randint(9, 15)
        tall = rng.randint(40, 100)
        for dx in range(width):
            for y in range(tall):
                c = 'f'
                if dx == 0:
                    c = 'd'
                elif dx == width - 1 or dx == width - 2:
                    c = 'k'
                if y >= tall - 2:
                    c = 'd' if dx < width // 2 else 'f'
                if y % 23 == 0 and dx > 0:
                    c = 'k'
                mid.put(x + dx, y, c)
        x += width + rng.randint(0, 3)
    near = Picture(NEAR_H)
    h = ridge(near, 10, [(3, 4, 1.2), (9, 2, 0.1)], 'x', edge='k')
    for cx in range(20, W, 52):
        cx += rng.randint(-8, 8)
        rx, ry = rng.randint(10, 18), rng.randint(7, 13)
        base = h[cx % W]
        blob(near, cx, base + ry // 2, rx, ry, 'k')
        y, xx = base + ry // 2, cx - rx // 2
        for i in range(rx):  # a glowing crack across the rock
            near.put(xx + i, y + int(3 * math.sin(i * 0.7)), 'o' if i % 4 else 'y')
            near.put(xx + i, y + int(3 * math.sin(i * 0.7)) - 1, 'r')
    return far, mid, near


WORLDS = [meadow, canyon, peaks, forest, cavern]
NAMES = ["green meadow, morning", "sandstone canyon, late afternoon", "frozen peaks", "night forest",
         "volcanic cavern"]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for i, draw in enumerate(WORLDS):
        layers = draw(random.Random(1000 + i))
        out = [f"# World {i} backdrop ({NAMES[i]}): far, middle and near layers, {W} px wide, standing on\n"
               f"# their bottom row, drawn by backdrops.py beside this file.\n"]
        for n, pic in enumerate(layers, start=1):
            out.append("\n" + pic.text(f"bg_{i}_{n}"))
        with open(os.path.join(here, f"backdrop_{i}.txt"), "w") as f:
            f.write("".join(out))


if __name__ == "__main__":
    main()
