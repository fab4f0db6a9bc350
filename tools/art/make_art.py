#!/usr/bin/python3
"""Draws every picture of the game into data/img/ and its icon, in every size, into packaging/icons/.

Run from anywhere: /usr/bin/python3 tools/art/make_art.py [--out DIR] [--icons DIR] [--mockup FILE]
The same bytes come out on every run: no clock, no unseeded randomness, fixed JPEG settings.
"""

import argparse
import math
import os
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
FONTS = "/usr/share/fonts/truetype/dejavu/"

# Shapes are drawn this many times larger and scaled down, which is all the anti-aliasing PIL needs.
SS = 4

PALETTE = {
    "night": (12, 17, 30),
    "indigo": (25, 34, 60),
    "dusk": (44, 58, 94),
    "mist": (150, 168, 200),
    "ivory": (244, 236, 218),
    "floor": (38, 50, 80),
    "floor_lit": (52, 67, 102),
    "grout": (22, 29, 48),
    "sand": (214, 182, 118),
    "sand_lit": (243, 221, 168),
    "sand_dark": (128, 98, 52),
    "cyan": (79, 227, 209),
    "teal": (18, 128, 138),
    "glow": (170, 255, 242),
    "amber": (255, 202, 92),
    "green": (112, 214, 128),
    "coral": (255, 112, 92),
}

# Row 0 first, as the game lays its templates out.
TEMPLATES = [
    ["XXXX"],
    [".X.", "XXX"],
    ["XX", "XX"],
    [".X", ".X", "XX"],
    ["X.", "X.", "XX"],
    [".XX", "XX."],
    ["XX.", ".XX"],
]

# The play screen's layout in world units (x right, y up, origin at the centre): a copy of the
# game's, which a test holds to it. The trays of the background are drawn around these buttons.
SHAPE_BUTTONS = [(-320, -260), (-310, -210), (320, -160), (290, -210), (350, -210), (-360, -160), (-290, -160)]
SHAPE_BUTTON_SIZE = 75
RESET_BUTTON = (350, -45)
RESET_BUTTON_SIZE = 96
BLOCK_COLUMNS, BLOCK_ROWS = 10, 4
BLOCK_DROP = (0.75, 60)  # the block's centre lies 0.75 maze heights plus 60 below the maze's

FULL = 1024          # full-screen pictures: 800 x 800 world units
TILE = 256           # one wall tile of the 4 x 4 sheet
WALL = 34            # wall band along a tile edge; the game hides the outer 5 px of every tile
SPECIAL_H = 273      # 0.9 * 273 = 0.24 * 1024, so the shown windows of maze_special.jpg are square


def font(name, size):
    return ImageFont.truetype(FONTS + name, size)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def rgba(c, a=255):
    return (c[0], c[1], c[2], a)


def vertical_gradient(w, h, top, bottom):
    col = Image.new("RGB", (1, h))
    for y in range(h):
        col.putpixel((0, y), mix(top, bottom, y / max(1, h - 1)))
    return col.resize((w, h))


def radial_mask(w, h, cx, cy, radius, power=2.0):
    """L image: 255 at (cx, cy), falling smoothly to 0 at radius."""
    small = 128
    m = Image.new("L", (small, small))
    sx, sy = w / small, h / small
    for y in range(small):
        for x in range(small):
            d = math.hypot((x + 0.5) * sx - cx, (y + 0.5) * sy - cy) / radius
            v = max(0.0, 1.0 - d)
            m.putpixel((x, y), int(255 * (v ** power)))
    return m.resize((w, h), Image.BICUBIC)


def add_light(img, color, mask, strength):
    layer = Image.new("RGB", img.size, color)
    return Image.composite(layer, img, mask.point(lambda v: int(v * strength)))


def grain(img, seed, amount):
    """Fine fixed noise: keeps soft gradients from banding once they are JPEG."""
    rnd = random.Random(seed)
    w, h = 256, 256
    n = Image.new("L", (w, h))
    n.putdata([128 + rnd.randint(-amount, amount) for _ in range(w * h)])
    n = n.resize(img.size, Image.NEAREST)
    return ImageChops.add(img, Image.merge("RGB", [n] * 3), 1.0, -128)


def _ints(pos):
    return (int(pos[0]), int(pos[1]))


def paste_masked(dst, src, pos, mask):
    """Lays src through mask onto an RGBA canvas, keeping src's colour on soft edges."""
    src = src.convert("RGBA")
    src.putalpha(mask)
    dst.alpha_composite(src, _ints(pos))


def supersampled(w, h, mode="RGBA", fill=(0, 0, 0, 0)):
    big = Image.new(mode, (w * SS, h * SS), fill)
    return big, ImageDraw.Draw(big)


def down(big, w, h):
    return big.resize((w, h), Image.LANCZOS)


def shadow_of(layer, radius, offset, opacity):
    """A soft dark copy of an RGBA layer's alpha, for drop shadows."""
    a = layer.getchannel("A").filter(ImageFilter.GaussianBlur(radius))
    a = a.point(lambda v: int(v * opacity))
    sh = Image.new("RGBA", layer.size, (0, 0, 0, 0))
    sh.putalpha(a)
    out = Image.new("RGBA", layer.size, (0, 0, 0, 0))
    out.paste(sh, offset)
    return out


def over(base, layer):
    return Image.alpha_composite(base, layer)


# ---------------------------------------------------------------------------------------------
# Small pieces shared by several pictures

def matter_cell(size):
    """One cell of living matter: a cyan glass tile with a soft halo, transparent around it."""
    s = size * SS
    glow = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    gd = ImageDraw.Draw(glow)
    m = int(s * 0.16)
    gd.rounded_rectangle([m, m, s - m, s - m], radius=int(s * 0.2), fill=rgba(PALETTE["cyan"], 230))
    glow = glow.filter(ImageFilter.GaussianBlur(s * 0.06))

    body = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    b0, b1 = int(s * 0.15), int(s * 0.85)
    grad = vertical_gradient(b1 - b0, b1 - b0, PALETTE["glow"], mix(PALETTE["teal"], PALETTE["cyan"], 0.45)).convert("RGBA")
    mask = Image.new("L", (b1 - b0, b1 - b0), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, b1 - b0 - 1, b1 - b0 - 1], radius=int(s * 0.17), fill=255)
    paste_masked(body, grad, (b0, b0), mask)
    bd = ImageDraw.Draw(body)
    # a rim and an inner facet catch the light from the top left
    bd.rounded_rectangle([b0, b0, b1, b1], radius=int(s * 0.17), outline=rgba(PALETTE["glow"], 230),
                         width=max(1, int(s * 0.03)))
    f0, f1 = int(s * 0.3), int(s * 0.7)
    facet = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    ImageDraw.Draw(facet).rounded_rectangle([f0, f0, f1, f1], radius=int(s * 0.08), fill=rgba(mix(PALETTE["cyan"], PALETTE["glow"], 0.4), 220),
                                            outline=rgba((255, 255, 255), 170), width=max(1, int(s * 0.02)))
    shine = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    ImageDraw.Draw(shine).ellipse([int(s * 0.2), int(s * 0.18), int(s * 0.52), int(s * 0.38)],
                                  fill=(255, 255, 255, 120))
    shine = shine.filter(ImageFilter.GaussianBlur(s * 0.03))
    img = over(over(over(glow, body), facet), shine)
    return down(img, size, size)


def mini_cells(pattern, cell, gap, color_top, color_bottom, rim):
    """A template drawn as small tiles, for buttons and illustrations (RGBA, exact size)."""
    rows, cols = len(pattern), len(pattern[0])
    w, h = cols * cell + (cols - 1) * gap, rows * cell + (rows - 1) * gap
    big, d = supersampled(w, h)
    tile = vertical_gradient(cell * SS, cell * SS, color_top, color_bottom).convert("RGBA")
    mask = Image.new("L", (cell * SS, cell * SS), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, cell * SS - 1, cell * SS - 1], radius=int(cell * SS * 0.22), fill=255)
    for r, line in enumerate(pattern):
        for c, ch in enumerate(line):
            if ch != "X":
                continue
            x, y = c * (cell + gap) * SS, r * (cell + gap) * SS
            paste_masked(big, tile, (x, y), mask)
            d.rounded_rectangle([x, y, x + cell * SS - 1, y + cell * SS - 1], radius=int(cell * SS * 0.22),
                                outline=rim, width=SS)
    return down(big, w, h)


def glass_panel(w, h, box, radius, top, bottom, rim_alpha=110, shadow=True):
    """A rounded dark-glass plate inside an RGBA canvas of w x h; box in pixels."""
    big, _ = supersampled(w, h)
    x0, y0, x1, y1 = [v * SS for v in box]
    plate = vertical_gradient(x1 - x0, y1 - y0, top, bottom).convert("RGBA")
    mask = Image.new("L", (x1 - x0, y1 - y0), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, x1 - x0 - 1, y1 - y0 - 1], radius=radius * SS, fill=255)
    body = Image.new("RGBA", big.size, (0, 0, 0, 0))
    paste_masked(body, plate, (x0, y0), mask)
    d = ImageDraw.Draw(body)
    d.rounded_rectangle([x0, y0, x1 - 1, y1 - 1], radius=radius * SS, outline=rgba(PALETTE["ivory"], rim_alpha),
                        width=int(1.5 * SS))
    # a thin highlight just inside the top edge
    d.line([x0 + radius * SS, y0 + 3 * SS, x1 - radius * SS, y0 + 3 * SS], fill=(255, 255, 255, 40), width=SS)
    if shadow:
        big = over(big, shadow_of(body, 3 * SS, (0, 2 * SS), 0.75))
    big = over(big, body)
    return down(big, w, h)


def reset_arrow(size, color, width):
    """A circular arrow, the usual sign for starting over (RGBA)."""
    big, d = supersampled(size, size)
    s = size * SS
    m = s * 0.22
    w = int(width * SS)
    d.arc([m, m, s - m, s - m], start=-40, end=250, fill=color, width=w)
    # arrow head at the start of the arc, pointing along it (clockwise)
    cx, cy, r = s / 2, s / 2, (s - 2 * m) / 2 - w / 2
    a = math.radians(-40)
    px, py = cx + r * math.cos(a), cy + r * math.sin(a)
    tangent = (-math.sin(a), math.cos(a))
    normal = (math.cos(a), math.sin(a))
    head = w * 1.6
    tip = (px + tangent[0] * head * 1.2, py + tangent[1] * head * 1.2)
    p1 = (px + normal[0] * head, py + normal[1] * head)
    p2 = (px - normal[0] * head, py - normal[1] * head)
    d.polygon([tip, p1, p2], fill=color)
    return down(big, size, size)


# ---------------------------------------------------------------------------------------------
# Maze tiles

def floor_tile(t):
    """An open cell: a dark slab in its grout, lit a little at its centre."""
    img = Image.new("RGB", (t, t), PALETTE["grout"])
    slab = vertical_gradient(t, t, PALETTE["floor_lit"], PALETTE["floor"])
    slab = add_light(slab, PALETTE["floor_lit"], radial_mask(t, t, t * 0.45, t * 0.4, t * 0.7, 1.5), 0.6)
    big, d = supersampled(t, t, "L", 0)
    g = int(t * 0.045) * SS
    d.rounded_rectangle([g, g, t * SS - g, t * SS - g], radius=int(t * 0.07) * SS, fill=255)
    img.paste(slab, (0, 0), down(big, t, t))
    return img.convert("RGBA")


def wall_layer(t, mask):
    """Sand-stone bands along the edges that the mask names (1 right, 2 top, 4 left, 8 bottom)."""
    big, d = supersampled(t, t)
    w = WALL * t // TILE * SS
    full = t * SS
    rects = []
    if mask & 1:
        rects.append([full - w, 0, full, full])
    if mask & 2:
        rects.append([0, 0, full, w])
    if mask & 4:
        rects.append([0, 0, w, full])
    if mask & 8:
        rects.append([0, full - w, full, full])
    for r in rects:
        d.rectangle(r, fill=rgba(PALETTE["sand"]))
    band = down(big, t, t)
    if not rects:
        return band, band
    # light from the top left: a bright ridge on the inner edge of top and left walls, a dark
    # lip on the inner edge of right and bottom walls
    big2, d2 = supersampled(t, t)
    lip = 3 * SS
    # each lip runs only along open floor, not across a neighbouring band
    x0 = w if mask & 4 else 0
    x1 = full - w if mask & 1 else full
    y0 = w if mask & 2 else 0
    y1 = full - w if mask & 8 else full
    if mask & 2:
        d2.rectangle([x0, w - lip, x1, w], fill=rgba(PALETTE["sand_dark"]))
    if mask & 4:
        d2.rectangle([w - lip, y0, w, y1], fill=rgba(PALETTE["sand_dark"]))
    if mask & 1:
        d2.rectangle([full - w, y0, full - w + lip, y1], fill=rgba(PALETTE["sand_lit"]))
    if mask & 8:
        d2.rectangle([x0, full - w, x1, full - w + lip], fill=rgba(PALETTE["sand_lit"]))
    edges = down(big2, t, t)
    # a faint grain across the stone
    rnd = random.Random(1000 + mask)
    speck = Image.new("RGBA", (t, t), (0, 0, 0, 0))
    sd = ImageDraw.Draw(speck)
    for _ in range(t * 3):
        x, y = rnd.randrange(t), rnd.randrange(t)
        sd.point((x, y), fill=rgba(PALETTE["sand_dark"] if rnd.random() < 0.5 else PALETTE["sand_lit"], 90))
    speck.putalpha(ImageChops.multiply(speck.getchannel("A"), band.getchannel("A")))
    edges.putalpha(ImageChops.multiply(edges.getchannel("A"), band.getchannel("A")))
    stone = over(over(band, speck), edges)
    return stone, band


def wall_tile(mask, t=TILE):
    base = floor_tile(t)
    stone, band = wall_layer(t, mask)
    base = over(base, shadow_of(band, 6, (4, 5), 0.7))
    return over(base, stone)


def closed_tile(t=TILE):
    """A cell of dark carved rock: nothing may pass through it, and it stays behind the play."""
    base = Image.new("RGBA", (t, t), rgba(PALETTE["grout"]))
    big, d = supersampled(t, t)
    g = int(t * 0.03) * SS
    box = [g, g, t * SS - g, t * SS - g]
    radius = int(t * 0.06) * SS
    d.rounded_rectangle(box, radius=radius, fill=rgba(mix(PALETTE["sand_dark"], PALETTE["grout"], 0.3)))
    # carved diagonal grooves
    step = int(t * 0.16) * SS
    for k in range(-t * SS, t * SS * 2, step):
        d.line([k, 0, k - t * SS, t * SS], fill=rgba(mix(PALETTE["sand_dark"], PALETTE["grout"], 0.65)),
               width=int(t * 0.035) * SS)
    clip = Image.new("L", big.size, 0)
    ImageDraw.Draw(clip).rounded_rectangle(box, radius=radius, fill=255)
    big.putalpha(ImageChops.multiply(big.getchannel("A"), clip))
    ImageDraw.Draw(big).rounded_rectangle(box, radius=radius, outline=rgba(PALETTE["sand_dark"], 220),
                                          width=int(t * 0.02) * SS)
    return over(base, down(big, t, t))


def emblem(t, kind):
    """The start (a green ring with a play sign) or the end (a coral target with a star)."""
    big, d = supersampled(t, t)
    s = t * SS
    c = s / 2
    if kind == "start":
        col = PALETTE["green"]
        r = s * 0.3
        d.ellipse([c - r, c - r, c + r, c + r], fill=rgba(mix(col, PALETTE["floor"], 0.55)), outline=rgba(col),
                  width=int(s * 0.045))
        a = s * 0.14
        d.polygon([(c - a * 0.7, c - a), (c - a * 0.7, c + a), (c + a * 1.05, c)], fill=rgba(PALETTE["ivory"]))
    else:
        col = PALETTE["coral"]
        for i, (rr, fill) in enumerate([(0.31, col), (0.23, PALETTE["ivory"]), (0.16, col)]):
            r = s * rr
            d.ellipse([c - r, c - r, c + r, c + r], fill=rgba(fill))
        pts = []
        for k in range(10):
            ang = -math.pi / 2 + k * math.pi / 5
            rr = s * (0.12 if k % 2 == 0 else 0.05)
            pts.append((c + rr * math.cos(ang), c + rr * math.sin(ang)))
        d.polygon(pts, fill=rgba(PALETTE["ivory"]))
    glow = Image.new("RGBA", big.size, (0, 0, 0, 0))
    gd = ImageDraw.Draw(glow)
    r = s * 0.36
    gd.ellipse([c - r, c - r, c + r, c + r], fill=rgba(col, 120))
    glow = glow.filter(ImageFilter.GaussianBlur(s * 0.05))
    return down(over(glow, big), t, t)


def special_tile(kind, t=TILE):
    if kind == "closed":
        return closed_tile(t)
    return over(wall_tile(10, t), emblem(t, kind))


def maze_sheet():
    sheet = Image.new("RGB", (4 * TILE, 4 * TILE))
    for k in range(16):
        sheet.paste(wall_tile(k).convert("RGB"), ((k % 4) * TILE, (k // 4) * TILE))
    return sheet


def special_sheet():
    # Each quarter holds one 256 x 256 tile, placed so that the game's window onto it (0.005 of the
    # width in from the left, 0.05 of the height down from the top) hides the same margin as the
    # wall sheet does.
    sheet = Image.new("RGB", (4 * TILE, SPECIAL_H), PALETTE["grout"])
    top = int(round(0.05 * SPECIAL_H - 0.005 * 4 * TILE))
    for q, kind in enumerate(["closed", "start", "end"]):
        sheet.paste(special_tile(kind).convert("RGB"), (q * TILE, top))
    sheet.paste(floor_tile(TILE).convert("RGB"), (3 * TILE, top))
    return sheet


# ---------------------------------------------------------------------------------------------
# Buttons, templates, matter

BUTTON_PX = 128
BUTTON_PLATE = 82      # 48 world units: the closest buttons stand 50 units apart


def shape_button(pattern):
    w = BUTTON_PX
    m = (w - BUTTON_PLATE) // 2
    img = glass_panel(w, w, (m, m, w - m, w - m), 14, PALETTE["dusk"], PALETTE["indigo"])
    cells = mini_cells(pattern, 16, 2, PALETTE["glow"], PALETTE["teal"], rgba(PALETTE["glow"], 200))
    glow = Image.new("RGBA", (w, w), (0, 0, 0, 0))
    x, y = (w - cells.width) // 2, (w - cells.height) // 2
    glow.alpha_composite(cells, _ints((x, y)))
    halo = glow.filter(ImageFilter.GaussianBlur(4))
    img = over(img, halo)
    return over(img, glow)


def reset_button():
    w = BUTTON_PX
    img = Image.new("RGBA", (w, w), (0, 0, 0, 0))
    big, d = supersampled(w, w)
    m = 10 * SS
    disc = Image.new("RGBA", big.size, (0, 0, 0, 0))
    plate = vertical_gradient(big.width - 2 * m, big.height - 2 * m, PALETTE["dusk"], PALETTE["indigo"]).convert("RGBA")
    mask = Image.new("L", plate.size, 0)
    ImageDraw.Draw(mask).ellipse([0, 0, plate.width - 1, plate.height - 1], fill=255)
    paste_masked(disc, plate, (m, m), mask)
    ImageDraw.Draw(disc).ellipse([m, m, big.width - m - 1, big.height - m - 1], outline=rgba(PALETTE["ivory"], 150),
                                 width=2 * SS)
    big = over(over(big, shadow_of(disc, 4 * SS, (0, 3 * SS), 0.8)), disc)
    img = down(big, w, w)
    arrow = reset_arrow(w, rgba(PALETTE["ivory"]), 9)
    return over(over(img, arrow.filter(ImageFilter.GaussianBlur(3)).point(lambda v: v)), arrow)


TEMPLATE_CELL = 64


def template_picture(pattern):
    """The stencil carried over the block: amber outlines of the four cells, clear elsewhere."""
    rows, cols = len(pattern), len(pattern[0])
    w, h = cols * TEMPLATE_CELL, rows * TEMPLATE_CELL
    big, d = supersampled(w, h)
    c = TEMPLATE_CELL * SS
    inset = 5 * SS
    for r, line in enumerate(pattern):
        for col, ch in enumerate(line):
            if ch != "X":
                continue
            box = [col * c + inset, r * c + inset, (col + 1) * c - inset, (r + 1) * c - inset]
            d.rounded_rectangle(box, radius=10 * SS, fill=rgba(PALETTE["amber"], 70), outline=rgba(PALETTE["amber"], 245),
                                width=5 * SS)
            k = 14 * SS
            cx, cy = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
            d.line([cx - k, cy, cx + k, cy], fill=rgba(PALETTE["ivory"], 200), width=3 * SS)
            d.line([cx, cy - k, cx, cy + k], fill=rgba(PALETTE["ivory"], 200), width=3 * SS)
    return down(big, w, h)


# ---------------------------------------------------------------------------------------------
# Full-screen pictures: 1024 x 1024 shown as 800 x 800 units, of which only y 128..896 is seen

def world_to_px(x, y):
    k = FULL / 800.0
    return (x + 400) * k, (400 - y) * k


def backdrop(seed, top, bottom, light_at, light_strength):
    img = vertical_gradient(FULL, FULL, top, bottom)
    img = add_light(img, PALETTE["dusk"], radial_mask(FULL, FULL, light_at[0], light_at[1], FULL * 0.75, 1.8),
                    light_strength)
    # vignette towards the corners
    edge = radial_mask(FULL, FULL, FULL / 2, FULL / 2, FULL * 0.78, 1.0)
    img = Image.composite(img, Image.new("RGB", img.size, PALETTE["night"]), edge.point(lambda v: min(255, 80 + v)))
    return grain(img, seed, 3)


def background():
    img = backdrop(11, (22, 30, 52), (10, 14, 25), (FULL / 2, FULL * 0.38), 0.55).convert("RGBA")
    # faint diamond lattice, far quieter than anything drawn over it
    lat = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ld = ImageDraw.Draw(lat)
    step = 64
    for k in range(-FULL, 2 * FULL, step):
        ld.line([k, 0, k + FULL, FULL], fill=rgba(PALETTE["mist"], 9), width=1)
        ld.line([k, FULL, k + FULL, 0], fill=rgba(PALETTE["mist"], 9), width=1)
    img = over(img, lat)
    # shallow trays under the two groups of shape buttons and under the reset button
    k = FULL / 800.0

    def tray(x0, y0, x1, y1, radius):
        nonlocal img
        a = world_to_px(x0, y1)
        b = world_to_px(x1, y0)
        box = (int(a[0]), int(a[1]), int(b[0]), int(b[1]))
        panel = glass_panel(FULL, FULL, box, int(radius * k), (30, 40, 66), (20, 27, 46), rim_alpha=40, shadow=False)
        panel.putalpha(panel.getchannel("A").point(lambda v: int(v * 0.85)))
        img = over(img, panel)

    tray(-392, -292, -250, -124, 18)
    tray(258, -242, 388, -124, 18)
    tray(298, -97, 402, 7, 52)
    return img.convert("RGB")


def centred_text(d, y, text, fnt, fill, spacing=0):
    if spacing:
        widths = [d.textlength(ch, font=fnt) for ch in text]
        total = sum(widths) + spacing * (len(text) - 1)
        x = (FULL - total) / 2
        for ch, w in zip(text, widths):
            d.text((x, y), ch, font=fnt, fill=fill)
            x += w + spacing
    else:
        w = d.textlength(text, font=fnt)
        d.text(((FULL - w) / 2, y), text, font=fnt, fill=fill)


def glowing_title(img, y, text, size, spacing):
    fnt = font("DejaVuSerif-Bold.ttf", size)
    glow = Image.new("RGBA", img.size, (0, 0, 0, 0))
    centred_text(ImageDraw.Draw(glow), y, text, fnt, rgba(PALETTE["cyan"], 170), spacing)
    img = over(img, glow.filter(ImageFilter.GaussianBlur(14)))
    shade = Image.new("RGBA", img.size, (0, 0, 0, 0))
    centred_text(ImageDraw.Draw(shade), y + 4, text, fnt, (0, 0, 0, 150), spacing)
    img = over(img, shade.filter(ImageFilter.GaussianBlur(3)))
    face = Image.new("RGBA", img.size, (0, 0, 0, 0))
    centred_text(ImageDraw.Draw(face), y, text, fnt, rgba(PALETTE["ivory"]), spacing)
    return over(img, face)


def little_maze(cols, rows, cell, masks, start, end, filled):
    """A tiny maze picture from the real tiles, for the splash and the instructions."""
    tiles = {}
    img = Image.new("RGBA", (cols * cell, rows * cell))
    for r in range(rows):
        for c in range(cols):
            key = (c, r)
            if key == start:
                t = special_tile("start", cell)
            elif key == end:
                t = special_tile("end", cell)
            else:
                m = masks[r][c]
                if m not in tiles:
                    tiles[m] = wall_tile(m, cell)
                t = tiles[m]
            img.paste(t, (c * cell, r * cell))
    piece = matter_cell(int(cell * 1.05))
    for (c, r) in filled:
        x = int(c * cell + (cell - piece.width) / 2)
        y = int(r * cell + (cell - piece.height) / 2)
        img = over(img, _placed(img.size, piece, x, y, 0.85))
    return img


def _placed(size, sprite, x, y, alpha):
    layer = Image.new("RGBA", size, (0, 0, 0, 0))
    s = sprite.copy()
    s.putalpha(s.getchannel("A").point(lambda v: int(v * alpha)))
    layer.alpha_composite(s, _ints((x, y)))
    return layer


def framed(img, picture, x, y):
    sh = Image.new("RGBA", img.size, (0, 0, 0, 0))
    sh.paste(Image.new("RGBA", picture.size, (0, 0, 0, 170)), (x + 6, y + 10))
    img = over(img, sh.filter(ImageFilter.GaussianBlur(12)))
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    layer.alpha_composite(picture, _ints((x, y)))
    return over(img, layer)


SPLASH_MAZE = [
    [6, 2, 2, 2, 3],
    [10, 10, 10, 10, 10],
    [12, 8, 8, 8, 9],
]


def splash():
    img = backdrop(21, (26, 34, 62), (8, 11, 20), (FULL / 2, FULL * 0.3), 0.8).convert("RGBA")
    img = glowing_title(img, 190, "ORVANDEL", 132, 14)
    d = ImageDraw.Draw(img)
    centred_text(d, 360, "a puzzle of mazes and living matter", font("DejaVuSerif-Italic.ttf", 34), rgba(PALETTE["mist"]))
    # a row of maze with the path half laid, the block of matter waiting below it
    masks = [[5, 5, 5, 5, 5, 5, 5]]
    masks = [[10] * 7]
    maze = little_maze(7, 1, 96, masks, (0, 0), (6, 0), [(1, 0), (2, 0), (3, 0)])
    img = framed(img, maze, (FULL - maze.width) // 2, 470)
    piece = matter_cell(72)
    for i, (c, r) in enumerate([(0, 0), (1, 0), (2, 0), (1, 1)]):
        x = FULL // 2 + 60 + c * 64 + 40
        y = 620 + r * 64
        img = over(img, _placed(img.size, piece, x, y, 0.9))
    tmpl = template_picture(TEMPLATES[1])
    tmpl = tmpl.resize((tmpl.width, tmpl.height), Image.LANCZOS)
    img = over(img, _placed(img.size, tmpl, FULL // 2 - 300, 625, 1.0))
    d = ImageDraw.Draw(img)
    centred_text(d, 800, "Click to begin", font("DejaVuSans.ttf", 32), rgba(PALETTE["ivory"], 230))
    return img.convert("RGB")


def key_cap(label, w=56, h=56):
    img = glass_panel(w + 8, h + 10, (4, 2, w + 4, h + 2), 9, (70, 84, 120), (38, 48, 78), rim_alpha=170)
    d = ImageDraw.Draw(img)
    fnt = font("DejaVuSans-Bold.ttf", 26 if len(label) == 1 else 19)
    tw = d.textlength(label, font=fnt)
    d.text(((w + 8 - tw) / 2, (h - 26) / 2 - 1), label, font=fnt, fill=rgba(PALETTE["ivory"]))
    return img


def instruction_icons():
    icons = []
    icons.append(shape_button(TEMPLATES[1]).resize((100, 100), Image.LANCZOS))
    zx = Image.new("RGBA", (132, 70), (0, 0, 0, 0))
    z, x = key_cap("Z"), key_cap("X")
    zx.alpha_composite(z, _ints((0, 2)))
    zx.alpha_composite(x, _ints((68, 2)))
    icons.append(zx)
    pitch = 30
    cut = Image.new("RGBA", (4 * pitch + 8, 3 * pitch + 8), (0, 0, 0, 0))
    p = matter_cell(34)
    for c in range(4):
        for r in range(3):
            cut = over(cut, _placed(cut.size, p, 4 + c * pitch - 2, 4 + r * pitch - 2, 0.9))
    t = template_picture(TEMPLATES[1]).resize((3 * pitch, 2 * pitch), Image.LANCZOS)
    cut = over(cut, _placed(cut.size, t, 4 + pitch, 4, 1.0))
    icons.append(cut)
    icons.append(little_maze(3, 2, 44, [[6, 10, 3], [12, 10, 9]], None, None, [(0, 0), (0, 1), (1, 1)]))
    icons.append(little_maze(3, 1, 44, [[10, 10, 10]], (0, 0), (2, 0), [(1, 0)]))
    both = Image.new("RGBA", (150, 80), (0, 0, 0, 0))
    r = reset_button().resize((80, 80), Image.LANCZOS)
    esc = key_cap("Esc", 60, 50)
    both.alpha_composite(r, _ints((0, 0)))
    both.alpha_composite(esc, _ints((82, 12)))
    icons.append(both)
    return icons


INSTRUCTIONS = [
    ("Pick a shape", "Click one of the seven shape buttons to take that shape in hand."),
    ("Turn it", "Press Z or X to give the shape in hand a quarter turn."),
    ("Cut a piece", "Click over the glowing block. Every square of the shape must lie on matter."),
    ("Lay it in the maze", "Click over the maze to lay the piece on empty squares, never across a wall."),
    ("Join start to end", "Build a path of matter from the green start to the red goal to solve the level."),
    ("Start over, or quit", "The round arrow button starts the level over. Escape leaves the game."),
]


def wrap(d, text, fnt, width):
    lines, line = [], ""
    for word in text.split():
        trial = (line + " " + word).strip()
        if d.textlength(trial, font=fnt) <= width:
            line = trial
        else:
            lines.append(line)
            line = word
    lines.append(line)
    return lines


def instructions():
    img = backdrop(31, (24, 32, 58), (9, 12, 22), (FULL / 2, FULL * 0.25), 0.6).convert("RGBA")
    img = glowing_title(img, 140, "How to play", 50, 2)
    head = font("DejaVuSans-Bold.ttf", 27)
    body = font("DejaVuSans.ttf", 24)
    icons = instruction_icons()
    top, row_h, gap = 214, 98, 8
    left, right = 72, FULL - 72
    icon_cx, text_x = 190, 284
    for i, ((title, text), icon) in enumerate(zip(INSTRUCTIONS, icons)):
        y = top + i * (row_h + gap)
        card = Image.new("RGBA", img.size, (0, 0, 0, 0))
        cd = ImageDraw.Draw(card)
        cd.rounded_rectangle([left, y, right, y + row_h], radius=16, fill=rgba(PALETTE["dusk"], 70),
                             outline=rgba(PALETTE["mist"], 40), width=1)
        cd.ellipse([left + 14, y + 12, left + 40, y + 38], fill=rgba(PALETTE["amber"], 230))
        img = over(img, card)
        d = ImageDraw.Draw(img)
        num = font("DejaVuSans-Bold.ttf", 17)
        nw = d.textlength(str(i + 1), font=num)
        d.text((left + 27 - nw / 2, y + 14), str(i + 1), font=num, fill=rgba(PALETTE["night"]))
        img = over(img, _placed(img.size, icon, int(icon_cx - icon.width / 2), int(y + (row_h - icon.height) / 2), 1.0))
        d = ImageDraw.Draw(img)
        lines = wrap(d, text, body, right - 24 - text_x)
        block_h = 34 + 30 * len(lines)
        ty = y + (row_h - block_h) / 2 - 2
        d.text((text_x, ty), title, font=head, fill=rgba(PALETTE["amber"]))
        for j, line in enumerate(lines):
            d.text((text_x, ty + 36 + j * 30), line, font=body, fill=rgba(PALETTE["ivory"], 240))
    d = ImageDraw.Draw(img)
    centred_text(d, 852, "Click to play", font("DejaVuSans.ttf", 26), rgba(PALETTE["mist"]))
    return img.convert("RGB")


def ending():
    img = backdrop(41, (30, 36, 66), (8, 11, 20), (FULL / 2, FULL * 0.45), 0.9).convert("RGBA")
    # the matter, gathered into a ring of light
    piece = matter_cell(64)
    for k in range(12):
        a = 2 * math.pi * k / 12
        x = FULL / 2 + 150 * math.cos(a) - 32
        y = 560 + 150 * math.sin(a) - 32
        img = over(img, _placed(img.size, piece, int(x), int(y), 0.55 + 0.35 * (k % 2)))
    star = emblem(220, "end")
    img = over(img, _placed(img.size, star, FULL // 2 - 110, 450, 1.0))
    img = glowing_title(img, 190, "Every maze is joined", 66, 1)
    d = ImageDraw.Draw(img)
    centred_text(d, 292, "The matter has found its way. Well played.", font("DejaVuSerif-Italic.ttf", 32),
                 rgba(PALETTE["mist"]))
    centred_text(d, 790, "Click to play again", font("DejaVuSans.ttf", 32), rgba(PALETTE["ivory"], 230))
    return img.convert("RGB")


def icon(w):
    """The game's icon at w x w: a piece of four matter cells between two sand walls.
    Drawn at 128 and scaled in proportion; below 32 px a plainer drawing keeps it crisp."""
    if w < 32:
        return small_icon(w)
    k = w / 128
    inset = max(1, round(4 * k))
    img = glass_panel(w, w, (inset, inset, w - inset, w - inset), round(24 * k), PALETTE["dusk"], PALETTE["night"],
                      rim_alpha=140)
    big, d = supersampled(w, w)
    for top in (22, 96):
        d.rounded_rectangle([20 * k * SS, top * k * SS, 108 * k * SS, (top + 10) * k * SS], radius=3 * k * SS,
                            fill=rgba(PALETTE["sand"]))
    img = over(img, down(big, w, w))
    cell = round(34 * k)
    p = matter_cell(cell)
    for (c, r) in [(0, 1), (1, 1), (2, 1), (1, 0)]:
        img = over(img, _placed(img.size, p, round((14 + c * 34) * k), round((32 + r * 30) * k), 1.0))
    return img


def small_icon(w):
    """The icon for 16 to 31 px: the same plate, walls and piece, as flat shapes on whole pixels."""
    u = w / 16
    big, d = supersampled(w, w)
    plate = vertical_gradient(w * SS, w * SS, PALETTE["dusk"], PALETTE["night"]).convert("RGBA")
    mask = Image.new("L", (w * SS, w * SS), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w * SS - 1, w * SS - 1], radius=3 * u * SS, fill=255)
    paste_masked(big, plate, (0, 0), mask)
    d = ImageDraw.Draw(big)
    box = lambda x0, y0, x1, y1: [x0 * u * SS, y0 * u * SS, x1 * u * SS - 1, y1 * u * SS - 1]
    for top in (2, 12):
        d.rectangle(box(2, top, 14, top + 2), fill=rgba(PALETTE["sand"]))
    for (c, r) in [(0, 1), (1, 1), (2, 1), (1, 0)]:
        x, y = 2 + c * 4, 4 + r * 4
        d.rectangle(box(x, y, x + 4, y + 4), fill=rgba(PALETTE["teal"]))
        d.rectangle(box(x, y, x + 3, y + 3), fill=rgba(PALETTE["cyan"]))
        d.rectangle(box(x, y, x + 1, y + 1), fill=rgba(PALETTE["glow"]))
    return down(big, w, w)


ICON_SIZES = (16, 32, 48, 64, 128, 256)


# ---------------------------------------------------------------------------------------------

def save_jpeg(img, path):
    img.convert("RGB").save(path, "JPEG", quality=90, subsampling=0, optimize=False, progressive=False)


def save_png(img, path):
    img.save(path, "PNG", optimize=True)


def mockup(img_dir, path):
    """The play screen as the game lays it out, at 800 x 600, to judge readability."""
    def load(name):
        return Image.open(os.path.join(img_dir, name)).convert("RGBA")

    screen = Image.new("RGBA", (800, 600))

    def put(pic, x, y, w, h, alpha=1.0, angle=0.0):
        p = pic.resize((max(1, int(round(w))), max(1, int(round(h)))), Image.LANCZOS)
        if angle:
            p = p.rotate(angle, Image.BICUBIC, expand=True)
        if alpha < 1:
            p.putalpha(p.getchannel("A").point(lambda v: int(v * alpha)))
        layer = Image.new("RGBA", screen.size, (0, 0, 0, 0))
        layer.alpha_composite(p, (int(round(x + 400 - p.width / 2)), int(round(300 - y - p.height / 2))))
        return Image.alpha_composite(screen, layer)

    screen = put(load("bg.jpg").crop((0, 128, 1024, 896)), 0, 0, 800, 600)
    screen = put(load("reset.png"), RESET_BUTTON[0], RESET_BUTTON[1], RESET_BUTTON_SIZE, RESET_BUTTON_SIZE)
    maze = ["|6222223|", "|c8a0a89|", "|Sa20aa0E|", "|6830a223|"]
    maze = ["6223622a", "c0a90af3", "S0a2a80E", "c8a8a8a9"]
    cols, rows, area, centre = 8, 4, (320, 160), (0, 130)
    cell = area[0] / cols
    sheet, special = load("maze2.jpg"), load("maze_special.jpg")
    filled = {(1, 2), (2, 2), (3, 2), (2, 1)}
    piece = load("piece.png")
    rnd = random.Random(5)
    for c in range(cols):
        for r in range(rows):
            ch = maze[r][c]
            x = centre[0] - area[0] / 2 + cell / 2 + c * cell
            y = centre[1] + area[1] / 2 - cell / 2 - r * cell
            if ch in "SE":
                q = 1 if ch == "S" else 2
                box = (0.25 * q + 0.005, 0.05, 0.25 * q + 0.245, 0.95)
                src = special
            else:
                k = int(ch, 16)
                box = (0.25 * (k % 4) + 0.005, 0.25 * (k // 4) + 0.005, 0.25 * (k % 4) + 0.245, 0.25 * (k // 4) + 0.245)
                src = sheet
            tile = src.crop((int(box[0] * src.width), int(box[1] * src.height), int(box[2] * src.width), int(box[3] * src.height)))
            screen = put(tile, x, y, cell, cell)
    for c in range(cols):
        for r in range(rows):
            if (c, r) in filled:
                x = centre[0] - area[0] / 2 + cell / 2 + c * cell
                y = centre[1] + area[1] / 2 - cell / 2 - r * cell
                screen = put(piece, x, y, 40 + rnd.random() * 10, 40 + rnd.random() * 10, 0.6 + rnd.random() * 0.3, rnd.uniform(-30, 30))
    block_y = centre[1] - (rows * cell * BLOCK_DROP[0] + BLOCK_DROP[1])
    cut = {(0, 0), (1, 0), (0, 1), (1, 1), (6, 2), (7, 2), (7, 3), (8, 3)}
    for c in range(BLOCK_COLUMNS):
        for r in range(BLOCK_ROWS):
            if (c, r) in cut:
                continue
            x = (c - (BLOCK_COLUMNS - 1) / 2) * cell
            y = block_y + ((BLOCK_ROWS - 1) / 2 - r) * cell
            screen = put(piece, x, y, 40 + rnd.random() * 10, 40 + rnd.random() * 10, 0.6 + rnd.random() * 0.3, rnd.uniform(-30, 30))
    for n, (x, y) in enumerate(SHAPE_BUTTONS):
        screen = put(load("shape%d.png" % (n + 1)), x, y, SHAPE_BUTTON_SIZE, SHAPE_BUTTON_SIZE)
    t = load("shape2a.png")
    screen = put(t, 2 * cell, block_y + 0 * cell, 3 * cell, 2 * cell)
    screen.convert("RGB").save(path)


def check(arguments, committed):
    """Regenerates into a scratch folder; 0 when every file matches its committed bytes."""
    import subprocess
    import sys
    import tempfile
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([sys.executable] + arguments(tmp), check=True)
        bad = 0
        for folder, names in committed.items():
            for name in names or sorted(os.listdir(folder)):
                mine, theirs = os.path.join(tmp, name), os.path.join(folder, name)
                same = os.path.exists(mine) and open(mine, "rb").read() == open(theirs, "rb").read()
                if not same:
                    print("differs: " + theirs)
                    bad += 1
        print("%s: %s" % ("art", "all files match" if not bad else "%d files differ" % bad))
        return 1 if bad else 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(ROOT, "data", "img"))
    ap.add_argument("--icons", default=os.path.join(ROOT, "packaging", "icons"),
                    help="folder for the icon in each size, as <size>.png")
    ap.add_argument("--mockup", default=None, help="also compose a play-screen mock-up into this file")
    ap.add_argument("--check", action="store_true",
                    help="draw into a scratch folder and compare with the committed pictures")
    args = ap.parse_args()
    if args.check:
        raise SystemExit(check(lambda out: [__file__, "--out", out, "--icons", out],
                               {os.path.join(ROOT, "data", "img"): None,
                                os.path.join(ROOT, "packaging", "icons"): ["%d.png" % w for w in ICON_SIZES]}))
    os.makedirs(args.out, exist_ok=True)
    out = lambda name: os.path.join(args.out, name)

    save_jpeg(maze_sheet(), out("maze2.jpg"))
    save_jpeg(special_sheet(), out("maze_special.jpg"))
    save_png(matter_cell(128), out("piece.png"))
    for n, pattern in enumerate(TEMPLATES, start=1):
        save_png(shape_button(pattern), out("shape%d.png" % n))
        save_png(template_picture(pattern), out("shape%da.png" % n))
    save_png(reset_button(), out("reset.png"))
    save_jpeg(background(), out("bg.jpg"))
    save_jpeg(splash(), out("splash.jpg"))
    save_jpeg(instructions(), out("instructions.jpg"))
    save_jpeg(ending(), out("end.jpg"))
    os.makedirs(args.icons, exist_ok=True)
    for w in ICON_SIZES:
        save_png(icon(w), os.path.join(args.icons, "%d.png" % w))
    if args.mockup:
        mockup(args.out, args.mockup)


if __name__ == "__main__":
    main()
