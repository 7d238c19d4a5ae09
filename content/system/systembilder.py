#!/usr/bin/python3
"""Writes the SVG sources of the system pack's pictures.

Usage: systembilder.py TWEMOJI_DIR TEXTPATH_TOOL OUT_DIR

The pictures combine Twemoji artwork with shapes drawn here. Words become paths
(made by wimmelo-textpath), since the picture format has no text. Every picture
starts with a background shape that spans its whole area: the game fits pictures by
their outline, so the frame positions below are fractions of that area.
"""
import os
import re
import subprocess
import sys

TWEMOJI, TEXTPATH, OUT = sys.argv[1:4]
FONT = "DejaVu Sans"

# The nine reward animals: file name, Twemoji code point, recolouring, caption.
SPARROW = {"#DD2E44": "#A0724B", "#A0041E": "#6B4226", "#FFAC33": "#D9B38C"}
TIERE = [
    ("spatz", "1f426", SPARROW, "Spatz"),
    ("kalb", "1f404", {"#31373D": "#8B5A2B", "#CCD6DD": "#F3E3CC"}, "Kalb"),
    ("dachs", "1f9a1", {}, "Dachs"),
    ("chamäleon", "1f98e", {}, "Chamäleon"),
    ("kakadu", "1f99c", {"#3B88C3": "#F5F5F5", "#5C913B": "#E8E8E8", "#77B255": "#FFFFFF",
                         "#EA596E": "#FFD983", "#F4900C": "#FFCC4D", "#66757F": "#99AAB5"}, "Kakadu"),
    ("katze", "1f408", {}, "Katze"),
    ("zebra", "1f993", {}, "Zebra"),
    ("fasan", "1f413", {"#E1E8ED": "#B5651D", "#DD2E44": "#C1272D"}, "Fasan"),
    ("känguru", "1f998", {}, "Känguru"),
]

# Collection page (landscape, the proportions of A4) and the places for the animals.
PAGE_W, PAGE_H = 1414.0, 1000.0
PLACE_W, PLACE_H = 300.0, 220.0
PLACES = [(157 + c * 400, 175 + r * 275) for r in range(3) for c in range(3)]


def emoji(cp, x, y, size, recolour=None):
    """Twemoji artwork (36 x 36 units) scaled into the square (x, y, size)."""
    with open(os.path.join(TWEMOJI, cp + ".svg"), encoding="utf-8") as f:
        svg = f.read()
    inner = re.sub(r"^.*?<svg[^>]*>", "", svg, flags=re.S)
    inner = re.sub(r"</svg>\s*$", "", inner)
    for old, new in (recolour or {}).items():
        inner = re.sub(re.escape(old), new, inner, flags=re.I)
    return f'<g transform="translate({x:.3f} {y:.3f}) scale({size / 36.0:.5f})">{inner}</g>'


def grey(cp, x, y, size, colour="#D8DEE3"):
    """The artwork as a flat silhouette, used as a guide on the collection page."""
    with open(os.path.join(TWEMOJI, cp + ".svg"), encoding="utf-8") as f:
        svg = f.read()
    colours = set(re.findall(r'fill="(#[0-9A-Fa-f]{3,6})"', svg))
    return emoji(cp, x, y, size, {c: colour for c in colours})


def text(s, cx, cy, size, colour="#1E2A38", bold=True):
    """A line of text as one path, its ink box centred on (cx, cy)."""
    out = subprocess.run([TEXTPATH, FONT, "bold" if bold else "normal", str(size), s],
                         check=True, capture_output=True, text=True).stdout.split("\n")
    x0, y0, x1, y1 = map(float, out[0].split())
    dx, dy = cx - (x0 + x1) / 2, cy - (y0 + y1) / 2
    return f'<path fill="{colour}" transform="translate({dx:.3f} {dy:.3f})" d="{out[1]}"/>'


def rrect(x, y, w, h, r, fill, stroke=None, width=0):
    """Rounded rectangle as an explicit closed path (quarter circles as cubic curves)."""
    k = 0.5523 * r
    d = (f"M{x + r} {y}H{x + w - r}C{x + w - r + k} {y} {x + w} {y + r - k} {x + w} {y + r}"
         f"V{y + h - r}C{x + w} {y + h - r + k} {x + w - r + k} {y + h} {x + w - r} {y + h}"
         f"H{x + r}C{x + r - k} {y + h} {x} {y + h - r + k} {x} {y + h - r}"
         f"V{y + r}C{x} {y + r - k} {x + r - k} {y} {x + r} {y}Z")
    s = f' stroke="{stroke}" stroke-width="{width}"' if stroke else ""
    return f'<path fill="{fill}"{s} d="{d}"/>'


def rect(x, y, w, h, fill):
    return f'<path fill="{fill}" d="M{x} {y}H{x + w}V{y + h}H{x}Z"/>'


def dashed(x, y, w, h, colour, dash=14.0, gap=9.0, t=4.0):
    """A dashed outline made of small filled bars (the picture format has no dashes)."""
    parts = []
    def run(x0, y0, length, horizontal):
        pos = 0.0
        while pos < length:
            seg = min(dash, length - pos)
            if horizontal:
                parts.append(rect(x0 + pos, y0 - t / 2, seg, t, colour))
            else:
                parts.append(rect(x0 - t / 2, y0 + pos, t, seg, colour))
            pos += dash + gap
    run(x, y, w, True)
    run(x, y + h, w, True)
    run(x, y, h, False)
    run(x + w, y, h, False)
    return "".join(parts)


def invisible_frame(w, h):
    """A closed shape without fill or stroke: it draws nothing but sets the picture's outline."""
    return f'<path fill="none" d="M0 0H{w}V{h}H0Z"/>'


def write(name, w, h, body):
    path = os.path.join(OUT, name + ".svg")
    with open(path, "w", encoding="utf-8") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {w:g} {h:g}" '
                f'width="{w:g}" height="{h:g}">{body}</svg>\n')


def main():
    os.makedirs(OUT, exist_ok=True)

    # Card back: hidden eyes on a patterned blue card.
    body = [rrect(0, 0, 400, 400, 36, "#3B5BA5"), rrect(18, 18, 364, 364, 26, "#5B7FD1")]
    for i in range(4):
        for j in range(4):
            if (i + j) % 2 == 0:
                body.append(rrect(40 + i * 84, 40 + j * 84, 68, 68, 14, "#6E8FDB"))
    body.append(emoji("1f440", 110, 80, 180))
    body.append(text("Wimmelo", 200, 315, 54, "#FFFFFF"))
    write("logopairs", 400, 400, "".join(body))

    # Stars for rounds not yet played, answered right and answered wrong.
    for name, colour in (("star_grau", "#A7B1BA"), ("star_gruen", "#3BA55C"), ("star_rot", "#DD2E44")):
        write(name, 36, 36, emoji("2b50", 0, 0, 36, {"#FFAC33": colour}))

    # Welcome screen.
    body = [rrect(0, 0, 1000, 600, 60, "#FFF8E7"), rrect(20, 20, 960, 560, 46, "#FFE8A3"),
            emoji("1f44b", 70, 70, 170), emoji("1f389", 760, 70, 170),
            text("Herzlich", 500, 300, 115, "#D94F30"),
            text("Willkommen!", 500, 450, 115, "#D94F30"),
            emoji("1f440", 440, 60, 120)]
    write("herzlichwillkommen", 1000, 600, "".join(body))

    # Question screen. The game paints the wanted picture at 22 % from the left and
    # 15 % from the top, 30 % of the width wide, and the word below it.
    W, H = 1000.0, 700.0
    fx, fy, fs = 0.22 * W, 0.15 * H, 0.30 * W
    fh = 1.12 * fs
    body = [rrect(0, 0, W, H, 50, "#E9F4FB"), rrect(14, 14, W - 28, H - 28, 40, "#CFE8F6"),
            rrect(fx - 16, fy - 16, fs + 32, fh + 32, 22, "#F4900C"),
            rect(fx, fy, fs, fh, "#FFFFFF"),
            rrect(580, 140, 380, 250, 40, "#FFFFFF", "#3B88C3", 6),
            '<path fill="#FFFFFF" stroke="#3B88C3" stroke-width="6" d="M600 330L545 380L640 370Z"/>',
            text("Wo versteckt sich", 770, 225, 34, "#1E2A38"),
            text("das Bild?", 770, 295, 52, "#3B88C3"),
            emoji("1f50d", 700, 430, 150), emoji("1f648", 40, 470, 150)]
    write("woverstecktsich", W, H, "".join(body))

    # Repeat button, wide enough for a strip of 0.9 x 0.15 of the window.
    body = [rrect(0, 0, 900, 140, 60, "#2E7D32"), rrect(8, 8, 884, 124, 54, "#43A047"),
            emoji("1f50a", 50, 25, 90), text("Nochmal hören", 450, 70, 58, "#FFFFFF"),
            emoji("1f501", 760, 25, 90)]
    write("wiederholen", 900, 140, "".join(body))

    # Rewards.
    write("krone", 36, 36, emoji("1f451", 0, 0, 36))
    write("halskette", 36, 36, emoji("1f4ff", 0, 0, 36))
    write("schwert", 36, 36, emoji("1f5e1", 0, 0, 36))

    # Empty collection page: nine places of exactly the size of the printed animals.
    body = [rect(0, 0, PAGE_W, PAGE_H, "#FFFFFF"), rect(0, 0, PAGE_W, 560, "#DDF1FC"),
            f'<path fill="#BFE3A8" d="M0 520C300 470 600 560 900 500C1100 460 1300 520 {PAGE_W} 490V{PAGE_H}H0Z"/>',
            emoji("2600", 1240, 20, 130), emoji("1f333", 30, 20, 120),
            text("Meine Tiersammlung", PAGE_W / 2, 80, 64, "#1E2A38")]
    for (x, y), (name, cp, recolour, caption) in zip(PLACES, TIERE):
        body.append(rect(x, y, PLACE_W, PLACE_H, "#FFFFFF"))
        body.append(grey(cp, x + (PLACE_W - 170) / 2, y + (PLACE_H - 170) / 2, 170))
        body.append(dashed(x, y, PLACE_W, PLACE_H, "#7A8791"))
        body.append(text(caption, x + PLACE_W / 2, y + PLACE_H + 24, 28, "#1E2A38", bold=False))
    write("belohnung", PAGE_W, PAGE_H, "".join(body))

    # Animals to print: the same page outline as the collection page, so that printed on
    # the same paper format an animal comes out as large as its place.
    for name, cp, recolour, caption in TIERE:
        x, y = (PAGE_W - PLACE_W) / 2, (PAGE_H - PLACE_H) / 2
        body = [invisible_frame(PAGE_W, PAGE_H), rect(x, y, PLACE_W, PLACE_H, "#FFFFFF"),
                dashed(x, y, PLACE_W, PLACE_H, "#1E2A38", t=3.0),
                emoji(cp, x + (PLACE_W - 190) / 2, y + (PLACE_H - 190) / 2, 190, recolour),
                emoji("2702", x - 60, y - 56, 48)]
        write(name, PAGE_W, PAGE_H, "".join(body))
        # Preview for the game-end window's frame (about 3:2).
        body = [rrect(0, 0, 300, 200, 24, "#FFF8E7"),
                emoji(cp, 85, 12, 130, recolour), text(caption, 150, 172, 30, "#1E2A38")]
        write("vb" + name, 300, 200, "".join(body))

    # Certificate (portrait, the proportions of A4).
    CW, CH = 1000.0, 1414.0
    body = [rect(0, 0, CW, CH, "#FFFFFF"), rrect(30, 30, CW - 60, CH - 60, 40, "#F4C542"),
            rrect(52, 52, CW - 104, CH - 104, 30, "#FFFDF5"),
            text("Urkunde", CW / 2, 230, 120, "#B8860B"),
            emoji("1f947", 380, 320, 240),
            text("für", CW / 2, 660, 48, "#1E2A38", bold=False),
            rect(200, 790, 600, 5, "#1E2A38"),
            text("Du hast toll gespielt!", CW / 2, 900, 56, "#1E2A38"),
            emoji("2b50", 220, 1000, 120), emoji("2b50", 440, 980, 120), emoji("2b50", 660, 1000, 120),
            rect(200, 1260, 250, 4, "#1E2A38"), rect(550, 1260, 250, 4, "#1E2A38"),
            text("Datum", 325, 1295, 30, "#66757F", bold=False),
            text("Unterschrift", 675, 1295, 30, "#66757F", bold=False)]
    write("urkunde", CW, CH, "".join(body))


if __name__ == "__main__":
    main()
