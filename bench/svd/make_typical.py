#!/usr/bin/python3
"""Writes the benchmark's typical picture: an SVG of 300 shapes in the style of
our term pictures (filled paths of curves, circles, ellipses, rounded rectangles,
a few outlines, nested transforms). Fixed seed: the same file every time.

usage: /usr/bin/python3 make_typical.py OUT.svg
"""
import math
import random
import sys

rnd = random.Random(20261220)
palette = ["#FFCC4D", "#F4900C", "#DD2E44", "#77B255", "#3B88C3", "#55ACEE", "#662113",
           "#C1694F", "#99AAB5", "#292F33", "#FFE8B6", "#EA596E", "#5C913B", "#A6D388"]


def num(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def blob():
    """A closed, smooth, star-convex outline of relative cubic curves, as drawing
    programs write them: it never crosses itself."""
    cx, cy = rnd.uniform(5, 31), rnd.uniform(5, 31)
    r = rnd.uniform(1, 5)
    n = rnd.randint(5, 9)
    pts = []
    for k in range(n):
        a = 2 * math.pi * k / n
        rr = r * rnd.uniform(0.7, 1.0)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a), a, rr))
    d = ["M%s %s" % (num(pts[0][0]), num(pts[0][1]))]
    h = 4.0 / 3.0 * math.tan(math.pi / (2 * n))  # handle length of a circular arc
    x0, y0 = pts[0][0], pts[0][1]
    cur = (x0, y0)
    for k in range(1, n + 1):
        p0 = pts[k - 1]
        p1 = pts[k % n]
        c1 = (p0[0] - h * p0[3] * math.sin(p0[2]), p0[1] + h * p0[3] * math.cos(p0[2]))
        c2 = (p1[0] + h * p1[3] * math.sin(p1[2]), p1[1] - h * p1[3] * math.cos(p1[2]))
        d.append("c%s %s %s %s %s %s" % tuple(num(v) for v in (
            c1[0] - cur[0], c1[1] - cur[1], c2[0] - cur[0], c2[1] - cur[1], p1[0] - cur[0], p1[1] - cur[1])))
        cur = (cur[0] + float(num(p1[0] - cur[0])), cur[1] + float(num(p1[1] - cur[1])))
    d.append("z")
    return '<path d="%s" fill="%s"/>' % (" ".join(d), rnd.choice(palette))


def shape():
    r = rnd.random()
    if r < 0.5:
        return blob()
    if r < 0.7:
        return '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (
            num(rnd.uniform(3, 33)), num(rnd.uniform(3, 33)), num(rnd.uniform(0.5, 5)), rnd.choice(palette))
    if r < 0.83:
        cx, cy = rnd.uniform(5, 31), rnd.uniform(5, 31)
        return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" transform="rotate(%d %s %s)" fill="%s"/>' % (
            num(cx), num(cy), num(rnd.uniform(1, 6)), num(rnd.uniform(0.5, 3)), rnd.randint(0, 179),
            num(cx), num(cy), rnd.choice(palette))
    if r < 0.93:
        return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>' % (
            num(rnd.uniform(2, 26)), num(rnd.uniform(2, 26)), num(rnd.uniform(1, 8)), num(rnd.uniform(1, 8)),
            num(rnd.uniform(0, 1)), rnd.choice(palette))
    pts = " ".join("%s,%s" % (num(rnd.uniform(2, 34)), num(rnd.uniform(2, 34))) for _ in range(rnd.randint(3, 6)))
    return '<polyline points="%s" fill="none" stroke="%s" stroke-width="%s"/>' % (
        pts, rnd.choice(palette), num(rnd.uniform(0.3, 1.2)))


out = ['<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 36 36">']
for group in range(10):
    out.append('<g transform="translate(%s %s)">' % (num(rnd.uniform(-1, 1)), num(rnd.uniform(-1, 1))))
    for _ in range(30):
        out.append(shape())
    out.append("</g>")
out.append("</svg>")
with open(sys.argv[1], "w") as f:
    f.write("\n".join(out) + "\n")
