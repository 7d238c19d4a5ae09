#!/usr/bin/python3
"""Converts an SVG picture into the SVD format of our packs.

usage: /usr/bin/python3 svg2svd.py IN.svg OUT.svd [--stroke-size N]

Transforms, basic shapes, arcs and quadratic curves are flattened into the
SVD commands (absolute move, relative moves, relative cubic curves, relative
lines, close). What SVD cannot express is approximated and reported on
standard error, one line per feature, prefixed with the input file name:
gradients become their mean colour, opacity is blended over white, clip paths
and masks are ignored.

The SVD renderer fills every path even-odd, fills a path that ends with a
close without stroking it, and strokes an open one; its stroke widths are
device pixels. So fill-only shapes end with a close, stroked shapes end
without one (closing segments are drawn as lines), and stroke widths are
converted to pixels for a picture drawn --stroke-size pixels wide (256).
The first path is an invisible frame spanning the SVG's viewport, so that the
picture is fitted by its viewport rather than by the extent of its ink.

Exit status 0 on success; 1 with one line on standard error when the input
cannot be read or parsed or the output cannot be written; 2 for bad usage.
The output depends only on the input: the same SVG gives the same bytes.
"""

import io
import math
import re
import struct
import sys
import xml.etree.ElementTree as ET

try:
    import svgelements as se
except ImportError:  # pragma: no cover - the build machine has python3-svgelements
    sys.stderr.write("svg2svd: the Python module svgelements is missing (Debian: python3-svgelements)\n")
    sys.exit(1)

SVG_NS = "{http://www.w3.org/2000/svg}"
XLINK_HREF = "{http://www.w3.org/1999/xlink}href"

# SVD element commands and style keys.
CMD_MOVE_ABS, CMD_MOVE_REL, CMD_CURVE_REL, CMD_CLOSE, CMD_LINE_REL = 1, 2, 3, 4, 5
KEY_FILL, KEY_STROKE, KEY_STROKE_WIDTH = 1, 2, 3
NO_FILL = -1

# Elements whose content is never drawn where it stands.
NON_RENDERED = {"mask", "marker", "filter", "pattern", "metadata", "title", "desc", "script"}


class ConvertError(Exception):
    pass


class Report:
    """Collects what could not be expressed; one line per feature, in order of first sight."""

    def __init__(self):
        self.counts = {}

    def add(self, feature):
        self.counts[feature] = self.counts.get(feature, 0) + 1

    def lines(self):
        out = []
        for feature, n in self.counts.items():
            out.append(feature if n == 1 else "%s (%d times)" % (feature, n))
        return out


# ---- colours and gradients --------------------------------------------------

def local(tag):
    return tag[len(SVG_NS):] if isinstance(tag, str) and tag.startswith(SVG_NS) else tag


def style_value(elem, name):
    """An attribute, or the same property in the element's style attribute (which wins)."""
    value = elem.get(name)
    style = elem.get("style")
    if style:
        for item in style.split(";"):
            if ":" in item:
                k, v = item.split(":", 1)
                if k.strip() == name:
                    value = v.strip()
    return value


def parse_colour(text):
    """(r, g, b, a) with components 0..255 and alpha 0..1, or None."""
    if text is None:
        return None
    text = text.strip()
    if text in ("", "none", "transparent"):
        return None
    c = se.Color(text)
    if c.value is None:
        return None
    return (c.red, c.green, c.blue, c.opacity)


def href_of(elem):
    return elem.get(XLINK_HREF) or elem.get("href")


def gradient_stops(gid, gradients, seen=None):
    """Stops of a gradient, following href to the gradient it inherits them from."""
    seen = seen or set()
    elem = gradients.get(gid)
    if elem is None or gid in seen:
        return []
    seen.add(gid)
    stops = [s for s in elem if local(s.tag) == "stop"]
    if not stops:
        ref = href_of(elem)
        if ref and ref.startswith("#"):
            return gradient_stops(ref[1:], gradients, seen)
        return []
    out = []
    last = 0.0
    for s in stops:
        off = s.get("offset", "0").strip()
        try:
            t = float(off[:-1]) / 100.0 if off.endswith("%") else float(off)
        except ValueError:
            t = 0.0
        t = min(1.0, max(last, t))  # offsets never go back
        last = t
        colour = parse_colour(style_value(s, "stop-color") or "black") or (0, 0, 0, 0.0)
        try:
            opacity = float(style_value(s, "stop-opacity") or "1")
        except ValueError:
            opacity = 1.0
        r, g, b, a = colour
        out.append((t, (r, g, b, a * opacity)))
    return out


def mean_colour(stops, radial=False):
    """The average colour of the ramp (premultiplied), as (r, g, b, a). A radial
    gradient covers more area with its outer stops: offset t weighs 2t there."""
    if not stops:
        return None
    if len(stops) == 1:
        return stops[0][1]

    def at(t):
        if t <= stops[0][0]:
            return stops[0][1]
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t <= t1:
                f = 0.0 if t1 == t0 else (t - t0) / (t1 - t0)
                return tuple(c0[k] + f * (c1[k] - c0[k]) for k in range(4))
        return stops[-1][1]

    acc = [0.0, 0.0, 0.0, 0.0]
    samples = 512
    for k in range(samples):
        t = (k + 0.5) / samples
        w = 2.0 * t if radial else 1.0
        r, g, b, a = at(t)
        acc[0] += w * r * a
        acc[1] += w * g * a
        acc[2] += w * b * a
        acc[3] += w * a
    alpha = acc[3] / samples
    if acc[3] <= 0:
        return (0, 0, 0, 0.0)
    return (acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], alpha)


def over_white(r, g, b, a):
    """An SVD colour value 0x00BBGGRR for the colour blended over white."""
    a = min(1.0, max(0.0, a))

    def ch(v):
        return max(0, min(255, int(math.floor(v * a + 255.0 * (1.0 - a) + 0.5))))

    return ch(r) | (ch(g) << 8) | (ch(b) << 16)


# ---- preparing the document ---------------------------------------------------

def prepare(root, report):
    """Removes content that is never drawn in place, notes features SVD lacks,
    and returns the gradients by id."""
    gradients = {}
    for elem in root.iter():
        tag = local(elem.tag)
        if tag in ("linearGradient", "radialGradient") and elem.get("id"):
            gradients[elem.get("id")] = elem
    parents = {c: p for p in root.iter() for c in p}
    for elem in list(root.iter()):
        tag = local(elem.tag)
        if tag in NON_RENDERED and elem in parents:
            parents[elem].remove(elem)
    for elem in root.iter():
        tag = local(elem.tag)
        if tag == "text":
            report.add("text is not converted")
        elif tag == "image":
            report.add("embedded image is not converted")
        elif tag == "switch":
            report.add("switch: all children are drawn")
        if style_value(elem, "clip-path") not in (None, "none"):
            report.add("clip-path ignored (drawn unclipped)")
        if style_value(elem, "mask") not in (None, "none"):
            report.add("mask ignored (drawn unmasked)")
        if style_value(elem, "filter") not in (None, "none"):
            report.add("filter ignored")
        if tag not in ("svg",) and style_value(elem, "mix-blend-mode") not in (None, "normal"):
            report.add("blend mode ignored")
    return gradients


# ---- geometry -------------------------------------------------------------------

class PathWriter:
    """Builds the element list of one SVD path, tracking the current point exactly
    as the renderer accumulates it, so that relative offsets do not drift."""

    def __init__(self):
        self.elements = []  # [command, [numbers]]
        self.cur = (0.0, 0.0)
        self.start = (0.0, 0.0)
        self.started = False

    def _emit(self, command, numbers, merge=True):
        if merge and self.elements and self.elements[-1][0] == command and command in (CMD_LINE_REL, CMD_CURVE_REL):
            self.elements[-1][1].extend(numbers)
        else:
            self.elements.append([command, list(numbers)])

    def move(self, x, y):
        if not self.started:
            self._emit(CMD_MOVE_ABS, [x, y], merge=False)
            self.cur = (x, y)
            self.started = True
        else:
            dx, dy = x - self.cur[0], y - self.cur[1]
            self._emit(CMD_MOVE_REL, [dx, dy], merge=False)
            self.cur = (self.cur[0] + dx, self.cur[1] + dy)
        self.start = self.cur

    def line(self, x, y):
        dx, dy = x - self.cur[0], y - self.cur[1]
        self._emit(CMD_LINE_REL, [dx, dy])
        self.cur = (self.cur[0] + dx, self.cur[1] + dy)

    def curve(self, x1, y1, x2, y2, x, y):
        cx, cy = self.cur
        self._emit(CMD_CURVE_REL, [x1 - cx, y1 - cy, x2 - cx, y2 - cy, x - cx, y - cy])
        self.cur = (cx + (x - cx), cy + (y - cy))

    def close(self):
        self._emit(CMD_CLOSE, [], merge=False)
        self.cur = self.start

    def ends_with_close(self):
        return bool(self.elements) and self.elements[-1][0] == CMD_CLOSE


def shape_subpaths(shape):
    """Sub-paths of a shape in picture coordinates: lists of ('M'|'L'|'C'|'Z', points).

    Arcs become cubic curves in the shape's own coordinates, where they are true
    elliptical arcs; only then is the shape's transform applied to the points
    (a skew would otherwise distort them: an affine map keeps Bezier curves exact)."""
    m = shape.transform

    def tp(p):
        q = m.point_in_matrix_space(p)
        return (q.x, q.y)

    subpaths = []
    current = None
    for seg in shape.segments(transformed=False):
        if isinstance(seg, se.Move):
            current = [("M", tp(seg.end))]
            subpaths.append(current)
            continue
        if current is None:
            start = seg.start if getattr(seg, "start", None) is not None else se.Point(0, 0)
            current = [("M", tp(start))]
            subpaths.append(current)
        if isinstance(seg, se.Close):
            current.append(("Z", None))
            # A segment after a close starts from the sub-path's start point.
            current = [("M", current[0][1])]
            subpaths.append(current)
        elif isinstance(seg, se.Line):
            current.append(("L", tp(seg.end)))
        elif isinstance(seg, se.CubicBezier):
            current.append(("C", tp(seg.control1) + tp(seg.control2) + tp(seg.end)))
        elif isinstance(seg, se.QuadraticBezier):
            p0, q, p = seg.start, seg.control, seg.end
            c1 = se.Point(p0.x + 2.0 / 3.0 * (q.x - p0.x), p0.y + 2.0 / 3.0 * (q.y - p0.y))
            c2 = se.Point(p.x + 2.0 / 3.0 * (q.x - p.x), p.y + 2.0 / 3.0 * (q.y - p.y))
            current.append(("C", tp(c1) + tp(c2) + tp(p)))
        elif isinstance(seg, se.Arc):
            curves = list(seg.as_cubic_curves()) if seg.rx and seg.ry else []
            if not curves:
                current.append(("L", tp(seg.end)))
            for c in curves:
                current.append(("C", tp(c.control1) + tp(c.control2) + tp(c.end)))
    # Sub-paths that only move draw nothing.
    return [sp for sp in subpaths if len(sp) > 1 and any(op != "Z" for op, _ in sp[1:])]


def flatten(sp):
    """The sub-path as a polygon: curve points sampled at eighths."""
    pts = [sp[0][1]]
    for op, v in sp[1:]:
        if op == "L":
            pts.append(v)
        elif op == "C":
            x0, y0 = pts[-1]
            for k in range(1, 9):
                t = k / 8.0
                u = 1.0 - t
                pts.append((u * u * u * x0 + 3 * u * u * t * v[0] + 3 * u * t * t * v[2] + t * t * t * v[4],
                            u * u * u * y0 + 3 * u * u * t * v[1] + 3 * u * t * t * v[3] + t * t * t * v[5]))
    return pts


def signed_area(poly):
    return 0.5 * sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]))


def inside(pt, poly):
    x, y = pt
    c = False
    for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            c = not c
    return c


def bbox(poly):
    xs = [p[0] for p in poly]
    ys = [p[1] for p in poly]
    return min(xs), min(ys), max(xs), max(ys)


def boxes_overlap(a, b):
    return a[0] <= b[2] and b[0] <= a[2] and a[1] <= b[3] and b[1] <= a[3]


def edges_cross(p, q):
    """Whether any edge of polygon p meets an edge of polygon q (touching counts)."""
    def orient(a, b, c):
        v = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
        return (v > 0) - (v < 0)

    def on_segment(a, b, c):
        return min(a[0], b[0]) <= c[0] <= max(a[0], b[0]) and min(a[1], b[1]) <= c[1] <= max(a[1], b[1])

    qe = [(q0, q1, bbox([q0, q1])) for q0, q1 in zip(q, q[1:] + q[:1])]
    for p0, p1 in zip(p, p[1:] + p[:1]):
        pb = bbox([p0, p1])
        for q0, q1, qb in qe:
            if not boxes_overlap(pb, qb):
                continue
            o1, o2 = orient(p0, p1, q0), orient(p0, p1, q1)
            o3, o4 = orient(q0, q1, p0), orient(q0, q1, p1)
            if o1 != o2 and o3 != o4:
                return True
            if (o1 == 0 and on_segment(p0, p1, q0)) or (o2 == 0 and on_segment(p0, p1, q1)) or \
               (o3 == 0 and on_segment(q0, q1, p0)) or (o4 == 0 and on_segment(q0, q1, p1)):
                return True
    return False


def nonzero_fills(subpaths):
    """The SVD renderer fills even-odd; this returns the lists of sub-paths to
    fill, each list as one path, so that the result is the nonzero fill of the
    whole, or None when that cannot be had this way.

    - Sub-paths that do not overlap: one path, even-odd equals nonzero.
    - All sub-paths turning the same way: nonzero fills their union, so each
      becomes a path of its own (no seams: they overlap in one colour).
    - Otherwise, for sub-paths that nest without crossing or touching: the
      whole as one path, plus the regions that nonzero fills and even-odd leaves
      empty, those of a sub-path at even depth whose winding number is not zero.
      Such a sub-path is filled whole if nothing inside it is a hole, else with
      the sub-paths directly inside it.
    Sub-paths that cross themselves are taken as they are."""
    polys = [flatten(sp) for sp in subpaths]
    areas = [signed_area(p) for p in polys]
    boxes = [bbox(p) for p in polys]
    n = len(polys)
    pairs = [(i, j) for i in range(n) for j in range(i + 1, n) if boxes_overlap(boxes[i], boxes[j])]
    if not pairs:
        return [subpaths]
    if all(a > 0 for a in areas) or all(a < 0 for a in areas):
        return [[sp] for sp in subpaths]
    if sum(len(p) for p in polys) > 4000:
        return None  # too costly to examine
    parent = [None] * n
    for i, j in pairs:
        if edges_cross(polys[i], polys[j]):
            return None
        for outer, inner in ((i, j), (j, i)):
            if inside(polys[inner][0], polys[outer]):
                if parent[inner] is None or abs(areas[outer]) < abs(areas[parent[inner]]):
                    parent[inner] = outer
    depth, winding = [0] * n, [0] * n
    for j in range(n):
        k = j
        while k is not None:
            depth[j] += 1
            winding[j] += 1 if areas[k] > 0 else -1
            k = parent[k]

    def has_hole_below(j):
        return any(parent[c] == j and (winding[c] == 0 or has_hole_below(c)) for c in range(n))

    fills = [subpaths]
    for j in range(n):
        if depth[j] % 2 == 0 and winding[j] != 0:
            if has_hole_below(j):
                fills.append([subpaths[j]] + [subpaths[c] for c in range(n) if parent[c] == j])
            else:
                fills.append([subpaths[j]])
    return fills


def near(p, q):
    return abs(p[0] - q[0]) <= 1e-9 * (1.0 + abs(q[0])) and abs(p[1] - q[1]) <= 1e-9 * (1.0 + abs(q[1]))


def write_fill(subpaths):
    """Elements of a filled, unstroked shape: every sub-path ends with a close."""
    w = PathWriter()
    for sp in subpaths:
        w.move(*sp[0][1])
        for op, pts in sp[1:]:
            if op == "L":
                w.line(*pts)
            elif op == "C":
                w.curve(*pts)
            elif op == "Z":
                w.close()
        if not w.ends_with_close():
            w.close()
    return w.elements


def write_stroke(subpaths):
    """Elements of a stroked outline, never ending with a close. The renderer's
    close adds no segment, so a closed sub-path returns to its start with a line
    and then runs along its first segment once more: the corner at the start gets
    its join instead of two line ends."""
    w = PathWriter()
    for sp in subpaths:
        x0, y0 = sp[0][1]
        w.move(x0, y0)
        first = next(((op, pts) for op, pts in sp[1:] if op != "Z"), None)
        for op, pts in sp[1:]:
            if op == "L":
                w.line(*pts)
            elif op == "C":
                w.curve(*pts)
            elif op == "Z":
                if not near(w.cur, (x0, y0)):
                    w.line(x0, y0)
                if first is not None:
                    if first[0] == "L":
                        w.line(*first[1])
                    else:
                        w.curve(*first[1])
                break
    return w.elements


# ---- the document ---------------------------------------------------------------

def own_opacity(node):
    attrs = node.values.get(se.SVG_STRUCT_ATTRIB, {}) if hasattr(node, "values") else {}
    try:
        return float(attrs.get("opacity", "1"))
    except ValueError:
        return 1.0


def paint(shape, which, gradients, report):
    """(r, g, b, a) of a shape's fill or stroke, or None for none."""
    raw = shape.values.get(which)
    if raw is None:
        return None
    raw = raw.strip()
    if raw.startswith("url("):
        m = re.match(r"url\(\s*['\"]?#([^'\")\s]+)['\"]?\s*\)\s*(.*)", raw)
        gid = m.group(1) if m else None
        fallback = m.group(2) if m else ""
        stops = gradient_stops(gid, gradients) if gid in gradients else None
        if stops is None:
            report.add("%s refers to an unknown paint server %s" % (which, raw))
            c = parse_colour(fallback) if fallback else None
        else:
            report.add("gradient drawn in its mean colour")
            c = mean_colour(stops, local(gradients[gid].tag) == "radialGradient")
            if c is None:
                return None
    else:
        c = parse_colour(raw)
    if c is None:
        return None
    op_name = "fill-opacity" if which == "fill" else "stroke-opacity"
    try:
        extra = float(shape.values.get(op_name, "1"))
    except ValueError:
        extra = 1.0
    r, g, b, a = c
    return (r, g, b, a * extra)


def convert(svg_bytes, report, stroke_size=256.0):
    try:
        root = ET.fromstring(svg_bytes)
    except ET.ParseError as e:
        raise ConvertError("not a well-formed SVG file: %s" % e)
    if local(root.tag) != "svg":
        raise ConvertError("the root element is <%s>, not <svg>" % local(root.tag))
    gradients = prepare(root, report)
    cleaned = ET.tostring(root)
    try:
        doc = se.SVG.parse(io.BytesIO(cleaned), reify=False)
    except Exception as e:  # svgelements raises a variety of errors on odd input
        raise ConvertError("cannot parse the SVG: %s" % e)
    if doc is None:
        raise ConvertError("no drawable <svg> element")
    width = float(doc.width or 0)
    height = float(doc.height or 0)
    if not (width > 0 and height > 0):
        raise ConvertError("the SVG has no width or height")
    px_per_unit = stroke_size / max(width, height)

    styles = []  # lists of (key, value)
    style_index = {}
    paths = []  # (style index, elements)

    def style_for(props):
        key = tuple(props)
        if key not in style_index:
            style_index[key] = len(styles)
            styles.append(list(props))
        return style_index[key]

    # The frame: two moves and a close, no fill, never stroked; it fixes the extents.
    paths.append((style_for([(KEY_FILL, NO_FILL)]),
                  [[CMD_MOVE_ABS, [0.0, 0.0]], [CMD_MOVE_REL, [width, height]], [CMD_CLOSE, []]]))

    def visit(node, opacity):
        for child in node:
            if isinstance(child, se.Shape):
                shape_out(child, opacity * own_opacity(child))
            elif isinstance(child, se.Group):
                visit(child, opacity * own_opacity(child))

    def shape_out(shape, opacity):
        if str(shape.values.get("visibility", "visible")).strip() in ("hidden", "collapse"):
            return
        fill = paint(shape, "fill", gradients, report)
        stroke = paint(shape, "stroke", gradients, report)
        sw = shape.implicit_stroke_width if shape.stroke_width is not None else 1.0
        if stroke is not None and not sw > 0:
            stroke = None
        if fill is not None and fill[3] * opacity <= 0:
            fill = None
        if stroke is not None and stroke[3] * opacity <= 0:
            stroke = None
        if fill is None and stroke is None:
            return
        if (fill is not None and fill[3] * opacity < 1) or (stroke is not None and stroke[3] * opacity < 1):
            report.add("opacity blended over white")
        if isinstance(shape, (se.Circle, se.Ellipse)) and (shape.rx < 0 or shape.ry < 0):
            return  # a negative radius is an error in SVG: the shape is not drawn
        if isinstance(shape, se.Rect) and (shape.width < 0 or shape.height < 0):
            return
        subpaths = shape_subpaths(shape)
        if not subpaths:
            return
        if not all(math.isfinite(c) for sp in subpaths for _, v in sp if v is not None for c in v):
            report.add("shape with coordinates out of range left out")
            return
        # The renderer fits the points the pen passes through into its box; ink
        # beyond the view box is not clipped but makes the picture smaller.
        slack = 1e-6 * max(width, height)
        for sp in subpaths:
            for op, v in sp:
                if v is not None and not (-slack <= v[-2] <= width + slack and -slack <= v[-1] <= height + slack):
                    report.add("drawing reaches outside the view box (not clipped; the picture is fitted smaller)")
                    break
            else:
                continue
            break
        fills = [subpaths]
        if fill is not None and len(subpaths) > 1 and shape.values.get("fill-rule", "nonzero") != "evenodd":
            fills = nonzero_fills(subpaths)
            if fills is None:
                report.add("fill-rule nonzero with crossing sub-paths drawn even-odd")
                fills = [subpaths]
        props = [(KEY_FILL, over_white(fill[0], fill[1], fill[2], fill[3] * opacity) if fill else NO_FILL)]
        if stroke is not None:
            props.append((KEY_STROKE, over_white(stroke[0], stroke[1], stroke[2], stroke[3] * opacity)))
            props.append((KEY_STROKE_WIDTH, max(1, int(math.floor(sw * px_per_unit * 5.0 + 0.5)))))
            if shape.values.get("stroke-dasharray", "none").strip() not in ("none", ""):
                report.add("stroke-dasharray drawn solid")
            if shape.values.get("stroke-linecap", "butt").strip() != "butt":
                report.add("stroke-linecap drawn butt")
            if shape.values.get("stroke-linejoin", "miter").strip() != "miter":
                report.add("stroke-linejoin drawn miter")
        # A filled and stroked shape becomes two paths: the fill ends with a close
        # (filled, not stroked), the outline is not filled.
        if fill is not None:
            for part in fills:
                paths.append((style_for(props[:1]), write_fill(part)))
        if stroke is not None:
            paths.append((style_for([(KEY_FILL, NO_FILL)] + props[1:]), write_stroke(subpaths)))

    visit(doc, own_opacity(doc))
    return encode(styles, paths)


def encode(styles, paths):
    out = bytearray()
    out += struct.pack("<i", 1)
    out += struct.pack("<i", len(styles))
    for props in styles:
        out += struct.pack("<i", len(props))
        for key, value in props:
            out += struct.pack("<Bi", key, value)
    out += struct.pack("<i", len(paths))
    for style, elements in paths:
        out += struct.pack("<B", 1)                  # element path
        out += struct.pack("<ii", 1, style)          # one style index
        out += struct.pack("<i", 0)                  # no point list
        out += struct.pack("<i", len(elements))
        for command, numbers in elements:
            out += struct.pack("<Bi", command, len(numbers))
            out += struct.pack("<%dd" % len(numbers), *numbers)
    return bytes(out)


def main(argv):
    args = argv[1:]
    stroke_size = 256.0
    if "--stroke-size" in args:
        i = args.index("--stroke-size")
        try:
            stroke_size = float(args[i + 1])
        except (IndexError, ValueError):
            sys.stderr.write("svg2svd: --stroke-size needs a number of pixels\n")
            return 2
        del args[i:i + 2]
    if len(args) != 2:
        sys.stderr.write("usage: svg2svd.py IN.svg OUT.svd [--stroke-size N]\n")
        return 2
    src, dst = args
    try:
        with open(src, "rb") as f:
            data = f.read()
    except OSError as e:
        sys.stderr.write("%s: cannot read: %s\n" % (src, e.strerror or e))
        return 1
    report = Report()
    try:
        svd = convert(data, report, stroke_size)
    except ConvertError as e:
        sys.stderr.write("%s: %s\n" % (src, e))
        return 1
    except Exception as e:  # odd input can trip the SVG library anywhere; still one line
        sys.stderr.write("%s: cannot convert: %s: %s\n" % (src, type(e).__name__, e))
        return 1
    try:
        with open(dst, "wb") as f:
            f.write(svd)
    except OSError as e:
        sys.stderr.write("%s: cannot write %s: %s\n" % (src, dst, e.strerror or e))
        return 1
    for line in report.lines():
        sys.stderr.write("%s: %s\n" % (src, line))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
