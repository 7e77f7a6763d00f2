"""-a on curve elements checked against geometry computed here, independently
of the program: for each case of a `ci` record, a real run's records are read
back (arcs densified from their exact circles), and the area they enclose
and the area their solids cover are compared with the ideal stroke, built
here with Shapely from the curve sampled so finely that its chords stay
within 1e-6 of it: the union of the tapered discs along it (round; pointed
tips as triangles to the curve's ends, round where the curve turns off
within its tip) or the band of its normals (square ends; past the curve's
centre, where a stroke is wider than its radius, the area they sweep), the
half-width linear in arc length.

Runs the program and reads the records as chain_geometry_test.py does (its
helpers). Needs Debian's python3-shapely; PENSTROKE_PROGRAM names the
program."""

import math
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chain_geometry_test import (closed_up, deviation, farthest_behind,  # noqa: E402
                                 outline_pieces, points_back, run, solid_area, strokes_of)
# CTest's shards (PENSTROKE_SHARD) pick this file's tests as that file's.
from chain_geometry_test import load_tests  # noqa: E402,F401

from shapely.geometry import LinearRing, MultiPoint, Point, Polygon  # noqa: E402
from shapely.ops import unary_union  # noqa: E402


def union(parts):
    """As chain_geometry_test's union: GEOS's overlay now and then drops a
    near-degenerate piece, so each grows by a ten-millionth first."""
    return unary_union([p.buffer(1e-7, 2) for p in parts])


def rings_of(pieces, scale):
    """The pieces joined end to end into closed rings, each piece either
    way round (an arc record has no direction: the inner side of a band
    runs clockwise round its centre); fails unless every end meets exactly
    one other piece's end."""
    tol = 1e-9 * scale
    ends = {}
    for i, p in enumerate(pieces):
        for at in (0, -1):
            ends.setdefault((round(p[at][0] / tol / 10), round(p[at][1] / tol / 10)), []).append(i)

    def meeting(point, besides):
        kx, ky = round(point[0] / tol / 10), round(point[1] / tol / 10)
        # Ends within 10 tol of each other may round to neighbouring cells.
        near = {k for dx in (-1, 0, 1) for dy in (-1, 0, 1) for k in ends.get((kx + dx, ky + dy), [])}
        found = [k for k in sorted(near) if k != besides and
                 min(math.dist(pieces[k][0], point), math.dist(pieces[k][-1], point)) <= 10 * tol]
        if len(found) != 1:
            raise AssertionError("a ring does not go on from %r (%d ends there)" % (point, len(found)))
        return found[0]

    rings, used = [], set()
    for i in range(len(pieces)):
        if i in used:
            continue
        ring, j, path = [], i, pieces[i]
        if math.dist(path[0], path[-1]) <= 10 * tol:  # a whole circle
            used.add(i)
            rings.append(path[:-1])
            continue
        while True:
            used.add(j)
            ring.extend(path[:-1])
            nxt = meeting(path[-1], j)
            if nxt == i:
                break
            if nxt in used:
                raise AssertionError("an outline path joins another ring part way")
            p = pieces[nxt]
            path = p if math.dist(p[0], path[-1]) <= math.dist(p[-1], path[-1]) else p[::-1]
            j = nxt
        rings.append(ring)
    return rings

CHORD = 1e-6  # how far the sampled curve's chords may stray from it


class Ellipse:
    """The curve of "ci x y r s e flat tilt" as the preview draws it: angles
    are the ellipse's parameters, the arc runs up from s to e (a whole turn
    when they are equal), a full circle or ellipse from its own angle 0."""

    def __init__(self, x, y, r, s=None, e=None, flat=1.0, tilt=0.0):
        self.c, self.r, self.flat, self.tilt = (x, y), r, flat, math.radians(tilt)
        if s is None:
            self.start, self.sweep, self.closed = 0.0, 2 * math.pi, True
        else:
            sweep = math.fmod(e - s, 360.0)
            if sweep <= 0:
                sweep += 360
            self.closed = sweep == 360
            self.start = 0.0 if self.closed else math.radians(s)
            self.sweep = math.radians(sweep)
        self.record = "ci %r %r %r" % (x, y, r) if s is None else \
            "ci %r %r %r %r %r %r %r" % (x, y, r, s, e, flat, tilt)

    def point(self, u):
        a, b = self.r * math.cos(u), self.r * self.flat * math.sin(u)
        ct, st = math.cos(self.tilt), math.sin(self.tilt)
        return (self.c[0] + a * ct - b * st, self.c[1] + a * st + b * ct)

    def normal(self, u):
        """The unit normal to the left of the travel at parameter u."""
        a, b = -self.r * math.sin(u), self.r * self.flat * math.cos(u)
        ct, st = math.cos(self.tilt), math.sin(self.tilt)
        dx, dy = a * ct - b * st, a * st + b * ct
        d = math.hypot(dx, dy)
        return (-dy / d, dx / d)

    def samples(self):
        """Points along the curve whose chords stay within CHORD of it, and
        the arc length at each (by the chords, which are as fine)."""
        big = max(abs(self.r), abs(self.r * self.flat))
        step = 2 * math.sqrt(2 * CHORD / big) * min(1.0, abs(self.flat)) ** 0.5
        n = max(8, int(math.ceil(self.sweep / step)))
        self.params = [self.start + self.sweep * k / n for k in range(n + 1)]
        pts = [self.point(u) for u in self.params]
        s = [0.0]
        for a, b in zip(pts, pts[1:]):
            s.append(s[-1] + math.dist(a, b))
        return pts, s


def along_chords(pts, s, at):
    """The point at length `at` along the sampled curve."""
    for i in range(len(pts) - 1):
        if s[i + 1] >= at:
            f = (at - s[i]) / (s[i + 1] - s[i])
            return (pts[i][0] + f * (pts[i + 1][0] - pts[i][0]), pts[i][1] + f * (pts[i + 1][1] - pts[i][1]))
    return pts[-1]




def touch_points(c0, c1, r0, r1):
    theta = math.atan2(c1[1] - c0[1], c1[0] - c0[0])
    phi = math.acos(max(-1, min(1, (r0 - r1) / math.dist(c0, c1))))
    return [(c0[0] + r0 * math.cos(theta + k * phi), c0[1] + r0 * math.sin(theta + k * phi))
            for k in (1, -1)]


def ideal(curve, shape, r0, r1):
    """The ideal area of the stroke along `curve`."""
    pts, s = curve.samples()
    total = s[-1]
    if shape == 1 or curve.closed:
        a, b = 0.0, total
    else:
        a, b = r0, total - r1
    # The spine from length a to b, its ends put on the chords exactly there.
    keep = [k for k in range(len(pts)) if a < s[k] < b]
    spine = [along_chords(pts, s, a)] + [pts[k] for k in keep] + [along_chords(pts, s, b)]
    at = [a] + [s[k] for k in keep] + [b]
    w = [r0 + (r1 - r0) * (x - a) / (b - a) for x in at]
    # The normals at the samples, and at the ends from their neighbours' (a
    # square end is cut at the curve's own end, where they are exact).
    normals = [curve.normal(curve.params[k]) for k in
               [0 if a == 0 else keep[0]] + keep + [len(pts) - 1 if b == total else keep[-1]]]
    pieces = []
    if shape == 1:
        for i in range(len(spine) - 1):
            n0, n1 = normals[i], normals[i + 1]
            p, q = spine[i], spine[i + 1]
            pieces.append(swept(((p[0] - w[i] * n0[0], p[1] - w[i] * n0[1]),
                                 (p[0] + w[i] * n0[0], p[1] + w[i] * n0[1])),
                                ((q[0] - w[i + 1] * n1[0], q[1] - w[i + 1] * n1[1]),
                                 (q[0] + w[i + 1] * n1[0], q[1] + w[i + 1] * n1[1]))))
        return union(pieces)
    at_end = []  # by segment: its hull's touch points at its two ends
    hulls = []
    for i in range(len(spine) - 1):
        at_end.append((touch_points(spine[i], spine[i + 1], w[i], w[i + 1]),
                       touch_points(spine[i + 1], spine[i], w[i + 1], w[i])))
        hulls.append(MultiPoint(at_end[-1][0] + at_end[-1][1]).convex_hull)
    # Between two hulls, the disc at their vertex fills the wedge their ends
    # leave on the outer side: its chord there is far within CHORD of it.
    wedges = [MultiPoint(at_end[i - 1][1] + at_end[i][0] + [spine[i]]).convex_hull
              for i in range(1, len(spine) - 1)]
    if curve.closed:
        return union(hulls + wedges + [Point(pts[0]).buffer(max(r0, r1), 256)])
    last = len(spine) - 1
    tips = []
    for k0, k1, end in ((0, 1, pts[0]), (last, last - 1, pts[-1])):
        c, r, nxt, rn = spine[k0], w[k0], spine[k1], w[k1]
        # A pointed tip stands where the curve's end lies behind its chord
        # and the discs near it along the curve (nearer than the two radii)
        # put no more behind the chord than the tip circle holds. Else the
        # curve turns off within its tip, and it ends round, as a chain does.
        if shape == 3 and points_back(c, c, nxt, r, rn, end):
            chord = touch_points(c, nxt, r, rn)
            # The chord lies within r of the tip's centre: twice that on
            # along the spine is surely ahead of it (the next sample, this
            # near, is behind it).
            d = math.dist(c, nxt)
            ahead = (c[0] + 2 * r * (nxt[0] - c[0]) / d, c[1] + 2 * r * (nxt[1] - c[1]) / d)
            near = [k for k in range(1, last) if abs(at[k] - at[k0]) < r + w[k]]
            if all(farthest_behind(spine[k], w[k], chord, ahead, c) <= r * (1 + 1e-9) for k in near):
                tips.append(Polygon([end] + chord).convex_hull)
                continue
        tips.append(Point(c).buffer(r, 256))
    return union(hulls + wedges + tips)


def swept(a, b):
    """The area a segment sweeps moving from a to b, its ends straight on:
    the quadrilateral between them, or where the two cross (a stroke wider
    than the curve's radius, past its centre), the two triangles either
    side of the crossing."""
    (a0, a1), (b0, b1) = a, b
    da, db = (a1[0] - a0[0], a1[1] - a0[1]), (b1[0] - b0[0], b1[1] - b0[1])
    den = da[0] * db[1] - da[1] * db[0]
    if den != 0:
        t = ((b0[0] - a0[0]) * db[1] - (b0[1] - a0[1]) * db[0]) / den
        u = ((b0[0] - a0[0]) * da[1] - (b0[1] - a0[1]) * da[0]) / den
        if 0 < t < 1 and 0 < u < 1:
            x = (a0[0] + t * da[0], a0[1] + t * da[1])
            return unary_union([Polygon([x, a0, b0]).buffer(0), Polygon([x, a1, b1]).buffer(0)])
    return Polygon([a0, b0, b1, a1]).convex_hull


def rings_expected(area):
    area = closed_up(area)
    polygons = [area] if area.geom_type == "Polygon" else list(area.geoms)
    return sum(1 + len(p.interiors) for p in polygons)


CASES = {
    "quarter arc": Ellipse(0, 0, 30, 0, 90),
    "half circle": Ellipse(5, -3, 25, 90, 270),
    "arc through 0 degrees": Ellipse(0, 0, 20, 300, 45),
    "full circle": Ellipse(10, 10, 20),
    "clockwise arc (negative flatness)": Ellipse(0, 0, 30, 0, 120, -1, 0),
    "ellipse tilted 30 degrees": Ellipse(0, 0, 40, 0, 0, 0.5, 30),
    "elliptic arc tilted 30 degrees": Ellipse(3, 4, 40, 20, 200, 0.6, 30),
    # Of even width 2.5: a circle just wider than its stroke, one narrower
    # (a disc), a quarter arc just wider than its stroke.
    "circle just wider than its stroke": Ellipse(0, 0, 2.6),
    "circle narrower than its stroke": Ellipse(5, 5, 2),
    "arc just wider than its stroke": Ellipse(0, 0, 2.7, 0, 120),
    # Strokes wider than the curve's radius, their inner sides cut off as
    # the union of the discs dictates: an arc of radius 2 under both widths
    # (its round tips 4 and 1 in along its 9.4), a circle of radius 1.5
    # whose stroke tapers from past its radius to under it (a disc where
    # the widest part covers the whole inside), an ellipse whose tightest
    # radius is 1.8.
    "arc narrower than its stroke": Ellipse(0, 0, 2, 0, 270),
    "circle narrower than its tapered stroke": Ellipse(1, -2, 1.5),
    "ellipse tilted 30 degrees, narrower than its stroke": Ellipse(0, 0, 20, 0, 0, 0.3, 30),
    # An arc of 340 degrees whose ends' discs overlap across its gap of 6.9.
    "arc nearly closed": Ellipse(0, 0, 20, 100, 80),
}
# Drawn by the chain's builder (an arc whose ends overlap too): their outlines' pieces meet as a chain's
# do, within a millionth of a unit at these sizes (as in the arc-chain table).
WIDE = {"arc narrower than its stroke", "circle narrower than its tapered stroke",
        "ellipse tilted 30 degrees, narrower than its stroke", "arc nearly closed"}
# The widths each case is drawn with, where not all.
CASE_WIDTHS = {"circle just wider than its stroke": ["constant"],
               "circle narrower than its stroke": ["constant"],
               "arc just wider than its stroke": ["constant"],
               "circle narrower than its tapered stroke": ["tapered"]}
WIDTHS = {"tapered": (4.0, 1.0, ["-s40", "-e10"]), "constant": (2.5, 2.5, ["-s25", "-e25"])}
SHAPES = {1: "square", 2: "round", 3: "pointed"}
WORST = {}


class CurveGeometry(unittest.TestCase):
    def check(self, name, shape, width):
        curve = CASES[name]
        r0, r1, options = WIDTHS[width]
        area = ideal(curve, shape, r0, r1)
        big = max(curve.r, curve.r * abs(curve.flat)) + max(r0, r1)
        tolerance = 1e-3 * big
        for output in (1, 2, 3):
            with self.subTest(output=output):
                strokes, too_close = strokes_of(run([curve.record], ["-a", "-m%d" % shape,
                                                                     "-l%d" % output] + options))
                self.assertFalse(too_close)
                self.assertEqual(len(strokes), 1, "strokes drawn")
                records = strokes[0]
                lines = [r for r in records if r.startswith(" ") or r.startswith("ci")]
                solids = [r for r in records if r.startswith(("sl", "sc"))]
                if output != 1:
                    got = solid_area(solids)
                    dev = deviation(got, area)
                    self.assertLess(dev, tolerance, "solids")
                    self.assertLess(got.symmetric_difference(area).area, tolerance * area.length)
                    WORST[(name, shape, width, "solids")] = dev
                    WORST[(name, shape, width, "records")] = len(solids)
                if output == 2:
                    self.assertEqual(lines, [])
                    continue
                if output == 1:
                    self.assertEqual(solids, [])
                rings = rings_of(outline_pieces(lines), 100.0 if name in WIDE else big)
                self.assertEqual(len(rings), rings_expected(area), "rings")
                enclosed = Polygon()
                for ring in rings:
                    self.assertTrue(LinearRing(ring).is_simple, "a ring crosses itself")
                    enclosed = enclosed.symmetric_difference(Polygon(ring))
                dev = deviation(enclosed, area)
                self.assertLess(dev, tolerance, "outline")
                WORST[(name, shape, width, "outline")] = dev
                WORST[(name, shape, width, "arcs")] = len(lines)
                # The half-width along the spine, away from its ends: every
                # disc touches both sides (round), or the normals reach them.
                pts, s = curve.samples()
                total = s[-1]
                a, b = (0, total) if shape == 1 or curve.closed else (r0, total - r1)
                for k in range(0, len(pts), max(1, len(pts) // 40)):
                    if not (a + 3 * max(r0, r1) < s[k] < b - 3 * max(r0, r1)):
                        continue
                    expected = r0 + (r1 - r0) * (s[k] - a) / (b - a)
                    got = enclosed.boundary.distance(Point(pts[k]))
                    self.assertLess(abs(got - expected), tolerance, "half-width at %r" % (pts[k],))


def add_cases():
    for name in CASES:
        for shape in SHAPES:
            for width in CASE_WIDTHS.get(name, WIDTHS):
                def test(self, name=name, shape=shape, width=width):
                    self.check(name, shape, width)
                slug = "".join(c if c.isalnum() else "_" for c in name)
                setattr(CurveGeometry, "test_%s_%s_%s" % (slug, SHAPES[shape], width), test)


add_cases()


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    for key, value in sorted(WORST.items()):
        print("%-36s %-8s %-9s %-8s %s" % (key[0], SHAPES[key[1]], key[2], key[3],
                                           "%.2e" % value if isinstance(value, float) else value))
    sys.exit(0 if result.wasSuccessful() else 1)
