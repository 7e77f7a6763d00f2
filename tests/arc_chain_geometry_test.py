"""-c on chains that hold arcs, checked against geometry computed here,
independently of the program: each case's lines and `ci` arcs are written
as the host writes them, a real run's records read back (arcs densified
from their exact circles), and the area the outline encloses and the area
the solids cover compared with the ideal stroke built here with Shapely.
The ideal follows the whole chain, each arc sampled so finely that its
chords stay within 1e-6 of it: the half-width linear in the arc length of
the chain, lines and arcs together; round shapes the union of the tapered
discs along it (pointed tips as triangles to the chain's ends), square
ends the band of the curve's own normals with the miter or bevel at each
corner between members.

Reads the records as chain_geometry_test.py does and the curves as
curve_geometry_test.py does (their helpers). Needs Debian's
python3-shapely; PENSTROKE_PROGRAM names the program. PENSTROKE_SHARD=k/n
runs every n-th test from the k-th on."""

import math
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chain_geometry_test import (PROFILES, R0, R1, boundary_rings, closed_up,  # noqa: E402
                                 deviation, end_radii, g_of, hull_of, outline_pieces, program, run,
                                 solid_area, square_join, strokes_of, touch_points, union)
from chain_geometry_test import ideal as ideal_of_lines  # noqa: E402
# CTest's shards (PENSTROKE_SHARD) pick this file's tests as that file's.
from chain_geometry_test import load_tests  # noqa: E402,F401
from curve_geometry_test import Ellipse, rings_of  # noqa: E402
from curve_geometry_test import ideal as ideal_of_curve  # noqa: E402

from shapely.geometry import LinearRing, MultiPoint, Point, Polygon  # noqa: E402

OPTIONS = ["-s40", "-e10"]  # R0 at the chain's start, R1 at its end
TOLERANCE = 1e-3 * max(R0, R1)  # of the widest stroke drawn
SHAPES = {1: "square", 2: "round", 3: "pointed"}


class Line:
    def __init__(self, p, q):
        self.p, self.q = p, q
        self.record = " %r %r %r %r" % (p[0], p[1], q[0], q[1])


class Member:
    """One member of a chain as the chain runs along it: a line, or an arc
    run forwards or backwards."""

    def __init__(self, element, backwards=False):
        self.element, self.backwards = element, backwards

    def samples(self, step=None):
        """Points, unit left normals (of the travel along the chain) and the
        arc length from the member's start, its chords within 1e-6; a line
        cut every `step` or less where given (a profile's width bends along
        it)."""
        e = self.element
        if isinstance(e, Line):
            d = math.dist(e.p, e.q)
            n = (-(e.q[1] - e.p[1]) / d, (e.q[0] - e.p[0]) / d)
            k = max(1, math.ceil(d / step)) if step else 1
            pts = [(e.p[0] + (e.q[0] - e.p[0]) * i / k, e.p[1] + (e.q[1] - e.p[1]) * i / k)
                   for i in range(k)] + [e.q]
            return pts, [n] * (k + 1), [d * i / k for i in range(k)] + [d]
        pts, s = e.samples()
        normals = [e.normal(u) for u in e.params]
        if self.backwards:
            pts, normals = pts[::-1], [(-x, -y) for x, y in normals[::-1]]
            s = [s[-1] - x for x in s[::-1]]
        return pts, normals, s


def chain_samples(members, step=None):
    """The chain's points, each one's left normals on the way in and out
    (two at a corner between members), its length along, and which are the
    chain's nodes."""
    pts, n_in, n_out, along, node = [], [], [], [], []
    for m in members:
        p, n, s = m.samples(step)
        base = along[-1] if along else 0.0
        if pts:
            n_out[-1] = n[0]  # the node: in along the member before, out along this one
            p, n, s = p[1:], n[1:], s[1:]
        for k in range(len(p)):
            pts.append(p[k])
            n_in.append(n[k])
            n_out.append(n[k])
            along.append(base + s[k])
            node.append(False)
        node[-1] = True
    node[0] = True
    return pts, n_in, n_out, along, node


def radius_at(s, a, b, r0=R0, r1=R1, profile=0):
    """The half-width at length s along a spine from a to b: the profile's
    r0 + (r1 - r0) g(t) at its fraction t."""
    return r0 + (r1 - r0) * g_of(profile, (s - a) / (b - a))


# Lines are cut this finely for a profile's ideal: the chords of its
# half-width then stray from it by well under the tolerance.
PROFILE_STEP = 0.25


def cut_spine(pts, along, node, a, b):
    """The points strictly between lengths a and b along the chain, with
    its ends put on the chords exactly there."""
    def at(x):
        for i in range(len(pts) - 1):
            if along[i + 1] >= x:
                f = (x - along[i]) / (along[i + 1] - along[i])
                return (pts[i][0] + f * (pts[i + 1][0] - pts[i][0]),
                        pts[i][1] + f * (pts[i + 1][1] - pts[i][1]))
        return pts[-1]
    keep = [k for k in range(len(pts)) if a < along[k] < b]
    return ([at(a)] + [pts[k] for k in keep] + [at(b)], [a] + [along[k] for k in keep] + [b],
            [False] + [node[k] for k in keep] + [False])


def ideal_round(members, closed, pointed, r0=R0, r1=R1, profile=0):
    pts, _, _, along, node = chain_samples(members, PROFILE_STEP if profile else None)
    total = along[-1]
    first, last = end_radii(profile, r0, r1)
    a, b = (0.0, total) if closed else (first, total - last)
    spine, at, nodes = cut_spine(pts, along, node, a, b) if not closed else (pts, along, node)
    w = [radius_at(x, a, b, r0, r1, profile) for x in at]
    pieces, ends = [], []
    for i in range(len(spine) - 1):
        pieces.append(hull_of(spine[i], spine[i + 1], w[i], w[i + 1]))
        ends.append((touch_points(spine[i], spine[i + 1], w[i], w[i + 1]),
                     touch_points(spine[i + 1], spine[i], w[i + 1], w[i])))
    for i in range(1, len(spine) - 1):
        if nodes[i]:
            # A corner between members: the whole disc there.
            pieces.append(Point(spine[i]).buffer(w[i], 256))
        else:
            # Along a curve, the disc fills the wedge the two hulls leave.
            pieces.append(MultiPoint(ends[i - 1][1] + ends[i][0] + [spine[i]]).convex_hull)
    if closed:
        pieces.append(Point(pts[0]).buffer(max(end_radii(profile, r0, r1)), 256))
    else:
        for c, r, nxt, rn, end in ((spine[0], w[0], spine[1], w[1], pts[0]),
                                   (spine[-1], w[-1], spine[-2], w[-2], pts[-1])):
            if pointed:
                pieces.append(Polygon([end] + touch_points(c, nxt, r, rn)).convex_hull)
            else:
                pieces.append(Point(c).buffer(r, 256))
    return union(pieces, True)


def ideal_square(members, closed, r0=R0, r1=R1, profile=0):
    pts, n_in, n_out, along, node = chain_samples(members, PROFILE_STEP if profile else None)
    total = along[-1]
    w = [radius_at(x, 0.0, total, r0, r1, profile) for x in along]
    pieces, sides = [], []
    for i in range(len(pts) - 1):
        p, q, n0, n1 = pts[i], pts[i + 1], n_out[i], n_in[i + 1]
        left = ((p[0] + w[i] * n0[0], p[1] + w[i] * n0[1]), (q[0] + w[i + 1] * n1[0], q[1] + w[i + 1] * n1[1]))
        right = ((p[0] - w[i] * n0[0], p[1] - w[i] * n0[1]), (q[0] - w[i + 1] * n1[0], q[1] - w[i + 1] * n1[1]))
        pieces.append(Polygon([right[0], right[1], left[1], left[0]]).convex_hull)
        sides.append((left, right))
    # At each corner between members, the miter (within MITER_LIMIT radii
    # of the node) or bevel on the outer side, along the sides' tangents.
    joins = [(i - 1, i, i) for i in range(1, len(pts) - 1) if node[i]]
    if closed:
        joins.append((len(pts) - 2, 0, 0))
    for before, after, k in joins:
        # A loop joins at its start with the larger of its end radii.
        r = max(end_radii(profile, r0, r1)) if closed and k == 0 else w[k]
        corner = square_join(pts[k], r, n_in[before + 1], n_out[after], sides[before], sides[after])
        if corner is not None:
            pieces.append(corner)
    return union(pieces, True)


def ideal_chain(members, closed, shape, r0=R0, r1=R1, profile=0):
    if shape == 1:
        return ideal_square(members, closed, r0, r1, profile)
    return ideal_round(members, closed, shape == 3, r0, r1, profile)


# ---- the cases: elements as written, and the strokes expected of them ----

def arc(x, y, r, s, e, flat=1.0):
    return Ellipse(x, y, r, s, e, flat, 0.0)


# An S: a half circle on to a half circle turning the other way (the
# second written counter-clockwise, so run backwards).
S_TOP, S_BOTTOM = arc(0, 0, 20, 90, 270), arc(0, -40, 20, 270, 90)
# A "D": up its back, along the top, round the bowl (written from its
# bottom, so run backwards) and back along the bottom to its start.
D_BACK, D_TOP = Line((0.0, 0.0), (0.0, 40.0)), Line((0.0, 40.0), (15.0, 40.0))
D_BOWL, D_BOTTOM = arc(15, 20, 20, 270, 90), Line((15.0, 0.0), (0.0, 0.0))


def rounded_rectangle(w, h, r):
    """Counter-clockwise from the bottom line: four lines, four quarter arcs."""
    bottom, right = Line((r, 0.0), (w - r, 0.0)), Line((w, r), (w, h - r))
    top, left = Line((w - r, h), (r, h)), Line((0.0, h - r), (0.0, r))
    arcs = [arc(w - r, r, r, 270, 0), arc(w - r, h - r, r, 0, 90), arc(r, h - r, r, 90, 180),
            arc(r, r, r, 180, 270)]
    return [bottom, arcs[0], right, arcs[1], top, arcs[2], left, arcs[3]]


ROUNDED = rounded_rectangle(60.0, 40.0, 8.0)
# Corners of radius 2 under a stroke 8 wide at its start: the inner side
# there is cut off as the union dictates.
TIGHT = rounded_rectangle(60.0, 40.0, 2.0)
# A circle, and a line from a point of it outwards: the circle is a
# closed chain of its own, the line another.
CIRCLE, SPOKE = Ellipse(0, 0, 20), Line((20.0, 0.0), (50.0, 0.0))
# Three arcs at the node (0, 0): A arrives heading east, B leaves heading
# east, C leaves 85 degrees off it. By their tangents A goes on into B; by
# their chords (A's back at 135 degrees, B's at -90, C's at -45) A would go
# on into C.
THREE_A = arc(0, 10, 10, 180, 270)
THREE_B = arc(0, -10, 10, 270, 90)
THREE_C = arc(10 * math.cos(math.radians(5)), 10 * math.sin(math.radians(5)), 10, 185, 265)
# A quarter arc and the same arc written the other way round (clockwise,
# from its end): one curve repeated, drawn once.
ONCE = arc(0, 0, 30, 0, 90)
BACK = arc(0, 0, 30, 270, 360, -1.0)
# A wave of four half circles turning right and left in turn (the second
# and fourth written from the end the chain reaches last, so run
# backwards), between two lines going on from them: every arc lies far
# from both tips.
WAVE = [Line((0.0, -10.0), (0.0, 0.0)), arc(10, 0, 10, 180, 0, -1.0), arc(30, 0, 10, 0, 180, -1.0),
        arc(50, 0, 10, 180, 0, -1.0), arc(70, 0, 10, 0, 180, -1.0), Line((80.0, 0.0), (80.0, 10.0))]
# A lens: two arcs of 120 degrees meeting at sharp corners, closed.
LENS = [arc(-10, 0, 20, -60, 60), arc(10, 0, 20, 120, 240)]
EVEN = (2.5, 2.5, ["-s25", "-e25"])

# name: (elements in file order, the strokes expected: each a chain of
# members and whether it is closed, or a lone curve drawn as -a draws it).
CASES = {
    "S of two arcs": ([S_TOP, S_BOTTOM], [([Member(S_TOP), Member(S_BOTTOM, True)], False)]),
    "D of two lines and an arc": ([D_BACK, D_TOP, D_BOWL, D_BOTTOM],
                                  [([Member(D_BACK), Member(D_TOP), Member(D_BOWL, True),
                                     Member(D_BOTTOM)], True)]),
    "rounded rectangle": (ROUNDED, [([Member(e) for e in ROUNDED], True)]),
    "rounded rectangle wider than its corners": (TIGHT, [([Member(e) for e in TIGHT], True)]),
    # At an even width the sides along the arcs are concentric arcs.
    "S of two arcs at an even width": ([S_TOP, S_BOTTOM],
                                       [([Member(S_TOP), Member(S_BOTTOM, True)], False)],
                                       (2.5, 2.5, ["-s25", "-e25"])),
    "circle touched by a line": ([CIRCLE, SPOKE], [CIRCLE, ([Member(SPOKE)], False)]),
    "three arcs at a node": ([THREE_A, THREE_B, THREE_C],
                             [([Member(THREE_A), Member(THREE_B, True)], False), THREE_C]),
    "arc and the arc reversed": ([ONCE, BACK], [ONCE]),
    # At an even width, arcs away from the tips: lines and quarter arcs
    # going on from each other, arcs turning each way in turn, and arcs
    # meeting at corners.
    "rounded rectangle at an even width": (ROUNDED, [([Member(e) for e in ROUNDED], True)], EVEN),
    "wave of four arcs at an even width": (WAVE, [([Member(WAVE[0]), Member(WAVE[1]),
                                                    Member(WAVE[2], True), Member(WAVE[3]),
                                                    Member(WAVE[4], True), Member(WAVE[5])],
                                                   False)], EVEN),
    "lens of two arcs at an even width": (LENS, [([Member(e) for e in LENS], True)], EVEN),
}


# Profiles (-pN) along chains that hold arcs, and along an arc alone: the
# half-width follows the profile over the arc length. By name: (elements,
# the strokes expected), as above.
# A whole circle or ellipse takes the profile round from its angle 0 and
# joins there with the larger end radius, as a loop of lines does.
TILTED = Ellipse(0, 0, 20, 0, 0, 0.6, 30)
PROFILE_CASES = {
    "D of two lines and an arc": CASES["D of two lines and an arc"][:2],
    "quarter arc": ([ONCE], [([Member(ONCE)], False)]),
    "circle": ([CIRCLE], [([Member(CIRCLE)], True)]),
    "ellipse tilted 30 degrees": ([TILTED], [([Member(TILTED)], True)]),
}


def ideal_of(expected, shape, r0, r1, profile=0):
    if profile and shape != 1 and not (expected[1] and all(isinstance(m.element, Ellipse)
                                                             for m in expected[0])):
        # Round and pointed: the lines' ideal along the chain sampled, which
        # also knows when a profile's pointed tip cannot be drawn and ends
        # round (its near discs reaching behind the tip's chord). A whole
        # curve has no tips: the tapered discs along it, as without a profile.
        assert (r0, r1) == (R0, R1)
        return ideal_of_lines(chain_samples(expected[0])[0], expected[1], shape, profile)
    if profile and shape != 1:
        return ideal_chain(expected[0], expected[1], shape, r0, r1, profile)
    if profile:
        return ideal_square(expected[0], expected[1], r0, r1, profile)
    if isinstance(expected, Ellipse):
        return ideal_of_curve(expected, shape, r0, r1)
    members, closed = expected
    if all(isinstance(m.element, Line) for m in members):
        assert (r0, r1) == (R0, R1)
        return ideal_of_lines([m.element.p for m in members] + [members[-1].element.q], closed, shape)
    return ideal_chain(members, closed, shape, r0, r1)


def spine_points(expected, shape, r0, r1, profile=0):
    """Points along the expected stroke's spine, and the half-width there,
    away from its ends and corners by three radii."""
    if isinstance(expected, Ellipse):
        expected = ([Member(expected)], expected.closed)
    members, closed = expected
    pts, _, _, along, node = chain_samples(members, PROFILE_STEP if profile else None)
    total = along[-1]
    first, last = end_radii(profile, r0, r1)
    a, b = (0.0, total) if closed or shape == 1 else (first, total - last)
    corners = [along[k] for k in range(len(pts)) if node[k]] + [a, b]
    # A full circle starts at its angle 0 and joins there.
    step = max(1, len(pts) // 60)
    for k in range(0, len(pts), step):
        if a < along[k] < b and all(abs(along[k] - c) > 3 * max(r0, r1) for c in corners):
            yield pts[k], radius_at(along[k], a, b, r0, r1, profile)


class ArcChainGeometry(unittest.TestCase):
    def check(self, name, shape, profile=0):
        row = PROFILE_CASES[name] if profile else CASES[name]
        elements, expected = row[:2]
        r0, r1, width = row[2] if len(row) > 2 else (R0, R1, OPTIONS)
        records = [e.record for e in elements]
        areas = [ideal_of(x, shape, r0, r1, profile) for x in expected]
        # A profile's rows hold to the outline and to solids with it: the
        # solids alone are the same solids.
        for output in (1, 3) if profile else (1, 2, 3):
            with self.subTest(output=output):
                options = ["-c", "-m%d" % shape, "-l%d" % output] + width
                if profile:
                    options.append("-p%d" % profile)
                strokes, too_close = strokes_of(run(records, options))
                self.assertFalse(too_close)
                self.assertEqual(len(strokes), len(expected), "strokes drawn")
                for stroke, area, x in zip(strokes, areas, expected):
                    lines = [r for r in stroke if r.startswith(" ") or r.startswith("ci")]
                    solids = [r for r in stroke if r.startswith(("sl", "sc"))]
                    if output != 1:
                        got = solid_area(solids)
                        self.assertLess(deviation(got, area), TOLERANCE, "solids")
                        self.assertLess(got.symmetric_difference(area).area, TOLERANCE * area.length)
                    if output == 2:
                        self.assertEqual(lines, [])
                        continue
                    if output == 1:
                        self.assertEqual(solids, [])
                    rings = rings_of(outline_pieces(lines), 100.0)
                    self.assertEqual(len(rings), boundary_rings(area), "rings")
                    enclosed = Polygon()
                    for ring in rings:
                        self.assertTrue(LinearRing(ring).is_simple, "a ring crosses itself")
                        enclosed = enclosed.symmetric_difference(Polygon(ring))
                    self.assertLess(deviation(enclosed, area), TOLERANCE, "outline")
                    # The half-width along the spine: every disc touches both
                    # sides (round); square ends' sides lean with the taper,
                    # and are as near as the ideal's.
                    for p, expected_w in spine_points(x, shape, r0, r1, profile):
                        got = enclosed.boundary.distance(Point(p))
                        if shape == 1:
                            expected_w = area.boundary.distance(Point(p))
                        self.assertLess(abs(got - expected_w), TOLERANCE, "half-width at %r" % (p,))

    def test_solids_along_arcs_are_few(self):
        """Along an arc the solids are about as few as the tolerance allows,
        not one per sample chord. Solids within 1e-4 of the larger radius
        that cover the inner side (a circle of at most the arc's radius r)
        need at least sweep / (2 acos(1 - 1e-4 R / r)) chords of it; the
        band writes at most about twice that (outer arcs beside its chords,
        a short last chord), and each member adds a few for its joins and
        tips."""
        for name in ("D of two lines and an arc", "rounded rectangle", "S of two arcs",
                     "S of two arcs at an even width"):
            elements, expected = CASES[name][:2]
            r0, r1, width = CASES[name][2] if len(CASES[name]) > 2 else (R0, R1, OPTIONS)
            (members, _), = expected
            tol = 1e-4 * max(r0, r1)
            fewest = sum(m.element.sweep / (2 * math.acos(1 - tol / m.element.r))
                         for m in members if isinstance(m.element, Ellipse))
            bound = 2 * fewest + 8 * len(members) + 8
            for shape in SHAPES:
                with self.subTest(name=name, shape=shape):
                    options = ["-c", "-m%d" % shape, "-l2"] + width
                    (stroke,), _ = strokes_of(run([e.record for e in elements], options))
                    solids = [r for r in stroke if r.startswith(("sl", "sc"))]
                    self.assertLess(len(solids), bound, "solids")

    def test_one_curve_chain_is_its_curve(self):
        """A chain of one arc, or of a whole ellipse, writes the bytes -a
        writes for it, with a profile or without."""
        for curve in (ONCE, TILTED):
            for shape in SHAPES:
                for output, profile in [(o, 0) for o in (1, 2, 3)] + [(3, p) for p in PROFILES]:
                    with self.subTest(curve=curve.record, shape=shape, output=output, profile=profile):
                        options = ["-m%d" % shape, "-l%d" % output, "-p%d" % profile] + OPTIONS
                        self.assertEqual(run([curve.record], ["-c"] + options),
                                         run([curve.record], ["-a"] + options))

    def test_turned_arc_takes_its_profile_from_the_near_end(self):
        """-o with point 1 beside an arc's end: its profile runs from that
        end, as along the same arc written from there; not as the arc run
        its own way."""
        for profile in (2, 4):
            for way in ("-a", "-c"):
                with self.subTest(profile=profile, way=way):
                    options = [way, "-m2", "-l2", "-p%d" % profile] + OPTIONS
                    turned = run(["hp1 0 31", "hp2 50 0", ONCE.record], ["-o"] + options)
                    straight = run(["hp1 0 31", "hp2 50 0", ONCE.record],
                                   ["-o"] + options[:3] + ["-p0"] + OPTIONS)
                    areas = [solid_area([r for r in strokes_of(x)[0][0] if r.startswith(("sl", "sc"))])
                             for x in (turned, run([BACK.record], options), run([ONCE.record], options),
                                       straight)]
                    self.assertLess(areas[0].symmetric_difference(areas[1]).area,
                                    TOLERANCE * areas[1].length)
                    for other in areas[2:]:
                        self.assertGreater(areas[0].symmetric_difference(other).area, 1.0)

    def test_loop_under_o_starts_at_its_point_nearest_to_point_1(self):
        """-o with point 1 off the rounded rectangle's top right corner: the
        loop starts at its point nearest to it, inside that corner's arc
        (the arc's point towards point 1), and the taper runs round from
        there; not from the loop's own start."""
        corner = ROUNDED[3]  # about (52, 32), radius 8, from 0 to 90 degrees
        (cx, cy), r = corner.c, corner.r
        ref = (cx + 20 * math.cos(math.pi / 4), cy + 20 * math.sin(math.pi / 4))
        turned = [Member(arc(cx, cy, r, 45, 90))] + [Member(e) for e in ROUNDED[4:] + ROUNDED[:3]] + \
            [Member(arc(cx, cy, r, 0, 45))]
        records = ["hp1 %r %r" % ref, "hp2 0 -50"] + [e.record for e in ROUNDED]
        for shape in (1, 2):
            with self.subTest(shape=SHAPES[shape]):
                want = ideal_chain(turned, True, shape)
                own_start = ideal_chain([Member(e) for e in ROUNDED], True, shape)
                strokes, _ = strokes_of(run(records, ["-c", "-o", "-m%d" % shape, "-l3"] + OPTIONS))
                self.assertEqual(len(strokes), 1, "strokes drawn")
                (stroke,) = strokes
                got = solid_area([x for x in stroke if x.startswith(("sl", "sc"))])
                self.assertLess(deviation(got, want), TOLERANCE, "solids")
                self.assertGreater(deviation(got, own_start), 10 * TOLERANCE, "solids as before")
                lines = [x for x in stroke if x.startswith(" ") or x.startswith("ci")]
                enclosed = Polygon()
                for ring in rings_of(outline_pieces(lines), 100.0):
                    enclosed = enclosed.symmetric_difference(Polygon(ring))
                self.assertLess(deviation(enclosed, want), TOLERANCE, "outline")
        # The arc cut in two is still one member of the loop.
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "JWC_TEMP.TXT"), "w", newline="") as f:
                f.write("lg0\nly0\nlt1\nlc1\n" + "\n".join(records) + "\n")
            done = subprocess.run(program() + ["-c", "-o", "-m2", "-l1", "-t2"] + OPTIONS, cwd=d,
                                  capture_output=True)
        chains = [line.split("  ")[0] for line in done.stdout.decode("latin-1").splitlines()
                  if line.startswith("## chain")]
        self.assertEqual(chains, ["## chain lines=4 arcs=4"])

    def test_trace_counts_arcs(self):
        """Level 2 prints one line per chain, saying how many of its members
        are lines and how many arcs."""
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "JWC_TEMP.TXT"), "w", newline="") as f:
                f.write("lg0\nly0\nlt1\nlc1\n")
                for e in [D_BACK, D_TOP, D_BOWL, D_BOTTOM, THREE_A, THREE_B]:
                    f.write(e.record + "\n")
            done = subprocess.run(program() + ["-c", "-m2", "-l1", "-t2"] + OPTIONS, cwd=d,
                                  capture_output=True)
        chains = [line.split("  ")[0] for line in done.stdout.decode("latin-1").splitlines()
                  if line.startswith("## chain")]
        self.assertEqual(chains, ["## chain lines=3 arcs=1", "## chain lines=0 arcs=2"])


def add_cases():
    for name in CASES:
        for shape in SHAPES:
            def test(self, name=name, shape=shape):
                self.check(name, shape)
            slug = "".join(c if c.isalnum() else "_" for c in name)
            setattr(ArcChainGeometry, "test_%s_%s" % (slug, SHAPES[shape]), test)


    for name in PROFILE_CASES:
        for shape in SHAPES:
            for profile in PROFILES:
                def test(self, name=name, shape=shape, profile=profile):
                    self.check(name, shape, profile)
                slug = "".join(c if c.isalnum() else "_" for c in name)
                setattr(ArcChainGeometry, "test_%s_%s_%s" % (slug, SHAPES[shape], PROFILES[profile]),
                        test)


add_cases()


if __name__ == "__main__":
    sys.exit(0 if unittest.main(exit=False, verbosity=2).result.wasSuccessful() else 1)
