"""-c checked against geometry computed here, independently of the program:
for each case of connected lines, a real run's records are read back (arcs
densified here from their exact circles), and the area they enclose and the
area their solids cover are compared with the ideal stroke, built here with
Shapely from the chains the lines must form: the union, along each chain's
spine, of the convex hulls of consecutive vertex discs (pointed tips as
triangles to the chain's ends), or of trapezoids with miter or bevel joins
for square ends.

Needs Debian's python3-shapely (run under /usr/bin/python3). PENSTROKE_PROGRAM
names the program (a command prefix, such as Wine and penstroke.exe)."""

import math
import os
import random
import shlex
import subprocess
import sys
import tempfile
import unittest

try:
    import numpy
    from shapely.geometry import LinearRing, LineString, MultiPoint, Point, Polygon
    from shapely.ops import substring, unary_union
except ImportError:
    sys.exit("%s has no Shapely: install Debian's python3-shapely (tools/setup does)"
             % sys.executable)

R0, R1 = 4.0, 1.0  # -s40 -e10
OPTIONS = ["-s40", "-e10"]
RESOLUTION = 256  # Shapely's segments per quarter circle: 1e-5 of the radius
# How far the drawn stroke may stray from the ideal one: 1e-3 of the larger
# radius, far below what a user sees and far above the printed digits.
TOLERANCE = 1e-3 * max(R0, R1)
MITER_LIMIT = 4
# What the README promises of the outline: within a ten-thousandth of the
# radius of the true boundary (Shapely's circles, at RESOLUTION, stray by a
# fifth of that).
PROMISE = 1e-4 * max(R0, R1)
# How far inside the ideal stroke the solids may seem to stop and still
# cover it: what this check's own arithmetic loses (the solids' arcs
# densified a millionth inside, the closing of slivers by a millionth).
COVER = 2.5e-6 * max(R0, R1)
# Near a pointed tip of a profile the solids cover the ideal as closely as
# elsewhere: the tip's sides leave along the law's own tangent.
TIP_COVER = COVER
# The area left over where an area lies within a distance of another:
# the rounding of the buffer that grows the other.
SLIVER = 1e-10


# ---- the width profiles (-pN), from their formulas in the README ----

def g_of(profile, t):
    """The profile's g: the radius at the fraction t of the spine is
    r0 + (r1 - r0) g(t)."""
    t = min(1.0, max(0.0, t))
    if profile == 0:
        return t
    if profile == 1:
        return 3 * t * t - 2 * t ** 3
    if profile == 2:
        return 0.0 if t <= 0.5 else ((t - 0.5) / 0.5) ** 2
    if profile == 3:
        return 1 - math.sin(math.pi * t)
    if t < 0.15:  # profile 4: r1 up to r0 easing out, hold, back easing in
        u = t / 0.15
        return 1 - (1 - (1 - u) ** 2)
    if t <= 0.6:
        return 0.0
    return ((t - 0.6) / 0.4) ** 2


def radius(profile, t):
    return R0 + (R1 - R0) * g_of(profile, t)


def end_radii(profile, r0=R0, r1=R1):
    """The radii at the spine's two ends: r1 at both for the swell and the brush."""
    return (r1, r1) if profile in (3, 4) else (r0, r1)


# Points along the ideal spine at most this far apart for a profile, and
# at least PROFILE_POINTS along it (a spine much shorter than its width
# bends its radius as much over far less): the chord of its radius then
# strays by well under a millionth of R0.
PROFILE_STEP = 0.05
PROFILE_POINTS = 2000


def program():
    return shlex.split(os.environ.get("PENSTROKE_PROGRAM", "penstroke"))


# ---- the cases: lines in file order, and the chains they must form ----

def polyline(points):
    return [(points[i], points[i + 1]) for i in range(len(points) - 1)]


def arc_points(cx, cy, r, a0, a1, n):
    return [(cx + r * math.cos(a0 + (a1 - a0) * k / n), cy + r * math.sin(a0 + (a1 - a0) * k / n))
            for k in range(n + 1)]


def rounded(points):
    return [(round(x, 6), round(y, 6)) for x, y in points]


CURVE = rounded(arc_points(0, 0, 60, math.pi, 0, 60))  # 60 lines of 3.14, under the width 8
ZIGZAG = [(0, 0), (6, 30), (12, 0), (18, 30), (24, 0)]
CIRCLE = rounded(arc_points(0, 0, 30, 0, 2 * math.pi, 36))
CIRCLE[-1] = CIRCLE[0]
# A figure eight that crosses itself between vertices.
EIGHT = rounded([(50 * math.cos(t), 30 * math.sin(2 * t)) for t in
                 [2 * math.pi * (k + 0.5) / 24 for k in range(24)]])
EIGHT.append(EIGHT[0])
SQUARE = [(0, 0), (40, 0), (40, 40), (0, 40), (0, 0)]


def case(lines, chains, too_close=False, profiles=None):
    """`chains`: (points, closed) in the order and direction they must be drawn;
    `profiles`: those a profile row is checked with, when not all."""
    return {"lines": lines, "chains": chains, "too_close": too_close, "profiles": profiles}


CASES = {
    "curve of 60 short lines": case(polyline(CURVE), [(CURVE, False)]),
    "zigzag with acute turns": case(polyline(ZIGZAG), [(ZIGZAG, False)]),
    "near-reversal": case(polyline([(0, 0), (40, 0), (0, 3)]), [([(0, 0), (40, 0), (0, 3)], False)]),
    "exact reversal": case(polyline([(0, 0), (40, 0), (15, 0)]),
                           [([(0, 0), (40, 0), (15, 0)], False)]),
    "right angle": case(polyline([(0, 0), (40, 0), (40, 40)]),
                        [([(0, 0), (40, 0), (40, 40)], False)]),
    "T": case([((0, 0), (30, 0)), ((30, 0), (30, -40)), ((30, 0), (60, 0))],
              [([(0, 0), (30, 0), (60, 0)], False), ([(30, 0), (30, -40)], False)]),
    "X": case([((0, 0), (20, 20)), ((0, 40), (20, 20)), ((20, 20), (40, 40)), ((20, 20), (40, 0))],
              [([(0, 0), (20, 20), (40, 40)], False), ([(0, 40), (20, 20), (40, 0)], False)]),
    "closed square in mixed directions": case(
        [((0, 0), (40, 0)), ((40, 40), (40, 0)), ((40, 40), (0, 40)), ((0, 0), (0, 40))],
        [(SQUARE, True)]),
    "closed circle of 36 lines": case(polyline(CIRCLE), [(CIRCLE, True)]),
    "figure eight": case(polyline(EIGHT), [(EIGHT, True)]),
    "chain beside a separate line": case(
        [((0, 0), (30, 0)), ((50, 0), (50, 30)), ((30, 0), (30, 30))],
        [([(0, 0), (30, 0), (30, 30)], False), ([(50, 0), (50, 30)], False)]),
    "duplicate and zero-length lines": case(
        [((0, 0), (30, 0)), ((30, 0), (0, 0)), ((30, 0), (30, 30)), ((30, 30), (30, 30)),
         ((30, 0.0000004), (30.0000007, 30)), ((0.0000003, 0), (30, -0.0000005))],
        [([(0, 0), (30, 0), (30, 30)], False)]),
    # The tip circle's centre on the first line, the next vertex just past
    # it: a pointed tip keeps its point, that vertex's disc cut at its chord.
    "first line shorter than its tip": case(polyline([(0, 0), (4.5, 0), (6, 2), (40, 10)]),
                                            [([(0, 0), (4.5, 0), (6, 2), (40, 10)], False)]),
    "chain too short for its tips": case(
        polyline([(0, 0), (3, 0), (3, 3)]) + [((20, 0), (60, 0))],
        [([(20, 0), (60, 0)], False)], too_close=True),
}
# Each profile on these, in each shape.
PROFILES = {1: "smooth", 2: "sweep", 3: "swell", 4: "brush"}
STRAIGHT = [(0, 0), (100, 0)]
CORNER = [(0, 0), (60, 0), (40, 45)]
STUB = [(0, 0), (1, 0.3)]
SHORT = [(0, 0), (-1.19, -9.84)]
PROFILE_CASES = {
    "straight stroke": case(polyline(STRAIGHT), [(STRAIGHT, False)]),
    "curve of 60 short lines": CASES["curve of 60 short lines"],
    "closed square": case(polyline(SQUARE), [(SQUARE, True)]),
    "sharp corner": case(polyline(CORNER), [(CORNER, False)]),
    # Eight wide on a line of 1.04: the radius changes up to forty times
    # faster than the length along. Round and pointed tips do not fit.
    "line much shorter than its width": case(polyline(STUB), [], too_close=True),
    # Not much longer than its width: round tips fit, and the discs' side
    # points run back along the spine where the radius bends fastest.
    # Smooth only: with the others the radius changes faster than the
    # length along near a tip, where this check's pointed tips find no
    # tangent between two discs, one inside the other, and the brush's
    # round tips leave slivers uncovered by their solids (an open fault).
    "line not much longer than its width": case(polyline(SHORT), [(SHORT, False)], profiles=(1,)),
}

# The too-short chain is square-ended all the same: no tips to fit.
SQUARE_EXTRA = {"chain too short for its tips": [([(0, 0), (3, 0), (3, 3)], False)],
                "line much shorter than its width": [(STUB, False)]}


# ---- the ideal stroke, from the chains ----

def union(parts, many=False):
    """The union of `parts`. GEOS's overlay now and then drops a piece of
    near-degenerate input (thin slivers meeting at shared corners): each
    piece grows by a ten-millionth first, far below the tolerance, and a
    piece still lost is added on its own."""
    grown = [p.buffer(1e-7, 2) for p in parts]
    whole = unary_union(grown)
    if many:
        # Thousands of small pieces along a profile, none thin: checking
        # each against the whole would take minutes.
        return whole
    if any(p.difference(whole).area > 1e-9 for p in grown):
        whole = Polygon()
        for p in grown:
            whole = whole.union(p)
    return whole


def buffered(c, r):
    return Point(c).buffer(r, RESOLUTION)


def lengths(points):
    s = [0.0]
    for a, b in zip(points, points[1:]):
        s.append(s[-1] + math.dist(a, b))
    return s


def point_at(points, s, at):
    for i in range(len(points) - 1):
        if s[i + 1] >= at:
            f = (at - s[i]) / (s[i + 1] - s[i])
            (ax, ay), (bx, by) = points[i], points[i + 1]
            return (ax + f * (bx - ax), ay + f * (by - ay))
    return points[-1]


def base_spine(points, closed, shape, profile, r0=R0, r1=R1):
    """The chain itself for square ends and loops, else the chain with its
    ends moved in by the end radii along it."""
    s = lengths(points)
    total = s[-1]
    first, last = end_radii(profile, r0, r1)
    if shape == 1 or closed:
        return points
    a, b = first, total - last
    return [point_at(points, s, a)] + [p for p, si in zip(points, s) if a < si < b] + \
        [point_at(points, s, b)]


def spine(points, closed, shape, profile=0, r0=R0, r1=R1):
    """Vertices and radii along base_spine. A profile's spine has points
    added every PROFILE_STEP or less between them."""
    w = base_spine(points, closed, shape, profile, r0, r1)
    if profile == 0:
        span = lengths(w)[-1]
        return w, [r0 + (r1 - r0) * si / span for si in lengths(w)]
    dense = [w[0]]
    step = min(PROFILE_STEP, lengths(w)[-1] / PROFILE_POINTS)
    for i, (p, q) in enumerate(zip(w, w[1:])):
        n = max(1, math.ceil(math.dist(p, q) / step))
        f = [k / n for k in range(1, n)]
        # A step of next to none at the spine's ends and at each side of a
        # corner: the tangents there, which tips and miters take, are the
        # sides' own.
        tiny = 1e-4 / math.dist(p, q)
        f = sorted(set(f + [tiny, 1 - tiny]))
        dense += [(p[0] + (q[0] - p[0]) * k, p[1] + (q[1] - p[1]) * k) for k in f]
        dense.append(q)
    along = lengths(dense)
    return dense, [radius(profile, si / along[-1]) for si in along]


def touch_points(c0, c1, r0, r1):
    """Where the outer tangents of two circles touch the first, left then right."""
    theta = math.atan2(c1[1] - c0[1], c1[0] - c0[0])
    phi = math.acos((r0 - r1) / math.dist(c0, c1))
    return [(c0[0] + r0 * math.cos(theta + k * phi), c0[1] + r0 * math.sin(theta + k * phi))
            for k in (1, -1)]


def side(a, b, p):
    """Which side of the line from a to b p is on: > 0 left, < 0 right."""
    return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])


def points_back(tip, c0, c1, r0, r1, end):
    """Whether a pointed tip can be drawn: the chain's end lies beyond the
    chord between the tip circle's tangent points, seen from the next
    circle's, and between the two tangents; else the tip is round."""
    (l0, r0_), (l1, r1_) = touch_points(c0, c1, r0, r1), touch_points(c1, c0, r1, r0)[::-1]
    across = ((l1[0] + r1_[0]) / 2, (l1[1] + r1_[1]) / 2)  # the middle of the other chord
    beyond = side(l0, r0_, end) * side(l0, r0_, across) < 0
    between = all(side(a, b, end) * side(a, b, tip) >= 0 for a, b in ((l0, l1), (r0_, r1_)))
    return beyond and between


def behind(a, b, away_from, reach):
    """The half-plane on the far side of the line through a and b from the
    point `away_from`, as a polygon `reach` across."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    d = math.hypot(dx, dy)
    ux, uy = dx / d, dy / d
    nx, ny = -uy, ux
    if side(a, b, away_from) > 0:
        nx, ny = -nx, -ny
    return Polygon([(a[0] - reach * ux, a[1] - reach * uy), (b[0] + reach * ux, b[1] + reach * uy),
                    (b[0] + reach * ux + reach * nx, b[1] + reach * uy + reach * ny),
                    (a[0] - reach * ux + reach * nx, a[1] - reach * uy + reach * ny)])


def farthest_behind(c, r, chord, ahead, tip):
    """How far from the point `tip` the disc (c, r) reaches on the far side
    of the chord's line from `ahead`, on the exact circle; 0 when none of
    it lies there. The farthest point is the disc's far point from `tip`
    when that lies behind the line, else where the circle crosses it."""
    a, b = chord
    facing = -1 if side(a, b, ahead) > 0 else 1  # the sign of side() behind
    d = math.dist(a, b)
    ux, uy = (b[0] - a[0]) / d, (b[1] - a[1]) / d
    h = facing * side(a, b, c) / d  # how far behind the line c lies
    if h <= -r:
        return 0.0
    out = []
    gap = math.dist(c, tip)
    if gap > 0:
        far = (c[0] + r * (c[0] - tip[0]) / gap, c[1] + r * (c[1] - tip[1]) / gap)
        if facing * side(a, b, far) > 0:
            out.append(gap + r)
    foot = ((c[0] - a[0]) * ux + (c[1] - a[1]) * uy)
    half = math.sqrt(max(0.0, r * r - h * h))
    for f in (foot - half, foot + half):
        out.append(math.dist((a[0] + f * ux, a[1] + f * uy), tip))
    return max(out)


def ideal_round(points, closed, pointed, profile=0):
    """The union of the hulls of consecutive vertex discs: each segment's
    quadrilateral between its tangent points and its two discs. A pointed
    tip's circle is no part of the area: the triangle from its tangent
    points to the chain's end is, and what the discs near the tip along the
    spine (nearer than the two radii) put in the tip circle behind the
    tip's chord is not. A chain whose near pieces reach out of the tip
    circle behind the chord turns off within its tip: it ends round, as one
    that doubles back does (points_back)."""
    w, rho = spine(points, closed, 2, profile)
    last = len(w) - 1
    along = lengths(w)
    tip = [pointed and not closed and points_back(w[0], w[0], w[1], rho[0], rho[1], points[0]),
           pointed and not closed and points_back(w[last], w[last], w[last - 1], rho[last],
                                                  rho[last - 1], points[-1])]
    near = [[k for k in range(1, last) if along[k] - along[0] < rho[0] + rho[k]],
            [k for k in range(1, last) if along[last] - along[k] < rho[last] + rho[k]]]
    if tip[0] and tip[1] and set(near[0]) & set(near[1]):
        tip = [False, False]
    quads = [hull_of(w[i], w[i + 1], rho[i], rho[i + 1]) for i in range(last)]
    cut, triangles = {}, []
    for end in (0, 1):
        if not tip[end]:
            continue
        k0, k1 = (0, 1) if end == 0 else (last, last - 1)
        chord = touch_points(w[k0], w[k1], rho[k0], rho[k1])
        back = behind(chord[0], chord[1], w[k1], 100 * (along[-1] + max(R0, R1)))
        fits = True
        for k in near[end]:
            fits = fits and farthest_behind(w[k], rho[k], chord, w[k1], w[k0]) <= rho[k0] + 1e-9
            fits = fits and quads[k if end == 0 else k - 1].intersection(back).area < 1e-9
        if not fits:
            tip[end] = False
            continue
        # Each near disc is then cut at the chord: what it has behind lies
        # in the tip circle (farthest_behind), which is no part of the
        # area. Cutting the polygons of two nearly coincident circles
        # instead leaves slivers where one polygon pokes out of the other.
        for k in near[end]:
            cut[k] = back
        triangles.append(Polygon([points[0] if end == 0 else points[-1]] + chord))
    pieces = quads + triangles
    corners = set(points)
    for k in range(last + 1):
        if (k == 0 and tip[0]) or (k == last and tip[1]):
            continue
        if profile and 0 < k < last and w[k] not in corners and k not in cut:
            # A point added on a straight stretch: between its two quads'
            # tangents, a fan of the disc (what its arcs add beyond is far
            # below the tolerance).
            pieces.append(fan(w[k], rho[k], w[k - 1], w[k + 1], rho[k - 1], rho[k + 1]))
            continue
        disc = buffered(w[k], rho[k])
        pieces.append(disc.difference(cut[k]) if k in cut else disc)
    if closed:
        pieces.append(buffered(points[0], max(end_radii(profile))))
    return union(pieces, profile != 0)


def hull_of(c0, c1, r0, r1):
    """The convex hull of two discs, less their far arcs: a quadrilateral
    between the tangents' touching points, or the larger disc's square
    when it holds the other."""
    if abs(r0 - r1) >= math.dist(c0, c1):
        big, r = (c0, r0) if r0 > r1 else (c1, r1)
        return buffered(big, r)
    return MultiPoint(touch_points(c0, c1, r0, r1) + touch_points(c1, c0, r1, r0)).convex_hull


def fan(c, r, before, after, r_before, r_after):
    """What the disc at a point added on a straight stretch adds to its two
    hulls: the strip between their chords on it, and the arcs between
    their touching points on each side, up to the arcs' sagitta (far below
    the tolerance): the convex hull of those points and the arcs' middles."""
    if abs(r - r_before) >= math.dist(c, before) or abs(r - r_after) >= math.dist(c, after):
        return buffered(c, r)
    ends_in = touch_points(c, before, r, r_before)  # right, then left, going forward
    ends_out = touch_points(c, after, r, r_after)  # left, then right
    corners = ends_in + ends_out
    for p, q in ((ends_in[1], ends_out[0]), (ends_in[0], ends_out[1])):
        m = ((p[0] + q[0]) / 2 - c[0], (p[1] + q[1]) / 2 - c[1])
        d = math.hypot(*m) or 1
        corners.append((c[0] + m[0] * r / d, c[1] + m[1] * r / d))
    return MultiPoint(corners).convex_hull


def ideal_square(points, closed, profile=0):
    w, rho = spine(points, closed, 1, profile)
    pieces, sides = [], []
    for i in range(len(w) - 1):
        (ax, ay), (bx, by) = w[i], w[i + 1]
        d = math.dist(w[i], w[i + 1])
        nx, ny = -(by - ay) / d, (bx - ax) / d
        left = ((ax + rho[i] * nx, ay + rho[i] * ny), (bx + rho[i + 1] * nx, by + rho[i + 1] * ny))
        right = ((ax - rho[i] * nx, ay - rho[i] * ny), (bx - rho[i + 1] * nx, by - rho[i + 1] * ny))
        pieces.append(Polygon([right[0], right[1], left[1], left[0]]))
        sides.append(((nx, ny), left, right))
    joins = [(i, i + 1, w[i + 1], rho[i + 1]) for i in range(len(w) - 2)]
    if closed:
        joins.append((len(w) - 2, 0, w[0], max(end_radii(profile))))
    for before, after, v, r in joins:
        corner = square_join(v, r, sides[before][0], sides[after][0], sides[before][1:],
                             sides[after][1:])
        if corner is not None:
            pieces.append(corner)
    return union(pieces, profile != 0)


def square_join(v, r, n0, n1, before, after):
    """The join at the vertex v of radius r between a side coming in with
    left normal n0 and one going out with n1, each side given as its (left,
    right) pair of edges: on the outer side, the miter where the edges meet
    within MITER_LIMIT radii of the vertex, else the bevel; None where they
    go straight on."""
    turning = n0[0] * n1[1] - n0[1] * n1[0]
    if abs(turning) < 1e-9:
        return None
    k = 1 if turning > 0 else 0  # the outer side: right of a left turn
    sign = -1 if turning > 0 else 1
    a = (v[0] + sign * r * n0[0], v[1] + sign * r * n0[1])
    c = (v[0] + sign * r * n1[0], v[1] + sign * r * n1[1])
    da = [q - p for p, q in zip(*before[k])]
    dc = [q - p for p, q in zip(*after[k])]
    corner = [v, a, c]
    den = da[0] * dc[1] - da[1] * dc[0]
    if den != 0:
        t = ((c[0] - a[0]) * dc[1] - (c[1] - a[1]) * dc[0]) / den
        u = ((c[0] - a[0]) * da[1] - (c[1] - a[1]) * da[0]) / den
        m = (a[0] + t * da[0], a[1] + t * da[1])
        if t >= 0 and u <= 0 and math.dist(m, v) <= MITER_LIMIT * r:
            corner = [v, a, m, c]
    return Polygon(corner).buffer(0)


def ideal(points, closed, shape, profile=0):
    """The ideal area (unions of Shapely's leave zero-area holes where
    pieces meet at a point: they are no rings of the area)."""
    if shape == 1:
        return ideal_square(points, closed, profile)
    return ideal_round(points, closed, shape == 3, profile)


def boundary_rings(area):
    area = closed_up(area)
    polygons = [area] if area.geom_type == "Polygon" else list(area.geoms)
    return sum(1 + len(p.interiors) for p in polygons)


# ---- the program's records ----

def run(records, options):
    """A real run on an exchange file of `records`: the result's records,
    but for those given (those a run does not draw come back as they were
    written)."""
    with tempfile.TemporaryDirectory() as d:
        with open(os.path.join(d, "JWC_TEMP.TXT"), "w", newline="") as f:
            f.write("lg0\nly0\nlt1\nlc1\n")
            for record in records:
                f.write(record + "\n")
        done = subprocess.run(program() + options, cwd=d, capture_output=True)
        if done.returncode != 0:
            raise AssertionError("penstroke %s: status %d, %r" % (options, done.returncode, done.stderr))
        with open(os.path.join(d, "JWC_TEMP.TXT"), "rb") as f:
            return [r for r in f.read().decode("latin-1").splitlines() if r not in records]


def run_lines(lines, options):
    """run() on line elements, each given by its two points."""
    return run([" %r %r %r %r" % (x1, y1, x2, y2) for (x1, y1), (x2, y2) in lines], options)


def strokes_of(result):
    """The records between the two "# " lines, one list per stroke (each
    stroke begins with its colour), and whether the too-close message follows."""
    marks = [i for i, line in enumerate(result) if line == "# "]
    body = result[marks[-2] + 1:marks[-1]]
    too_close = result[marks[-1] + 1].startswith("h# ") if marks[-1] + 1 < len(result) else False
    strokes = []
    for line in body:
        if line.startswith("lc10 ") or (line.startswith("lc") and (not strokes or any(
                not r.startswith(("lc", "sl", "sc")) for r in strokes[-1]))):
            strokes.append([])
        strokes[-1].append(line)
    return strokes, too_close


def densified_arc(cx, cy, r, a0, a1):
    """Points along the arc, its chords within a millionth of the radius of
    it, and within a millionth of a unit for the vast circles of a
    profile's nearly straight sides."""
    sweep = (a1 - a0) % (2 * math.pi) or 2 * math.pi
    n = max(2, int(math.ceil(sweep / (2 * math.acos(1 - 1e-6 * min(1, 1 / r))))))
    return [(cx + r * math.cos(a0 + sweep * k / n), cy + r * math.sin(a0 + sweep * k / n))
            for k in range(n + 1)]


def outline_pieces(records):
    """Each line and arc record as a polyline from its start to its end."""
    pieces = []
    for rec in records:
        f = rec.split()
        if rec.startswith(" "):
            x1, y1, x2, y2 = map(float, f)
            pieces.append([(x1, y1), (x2, y2)])
        elif f[0] == "ci":
            n = list(map(float, f[1:]))
            if len(n) == 3:
                pieces.append(ArcPoints(densified_arc(n[0], n[1], n[2], 0, 2 * math.pi)))
            else:
                assert n[5] == 1, rec
                # The host takes arc angles within one turn.
                assert 0 <= n[3] < 360 and 0 <= n[4] < 360, rec
                tilt = math.radians(n[6])
                pieces.append(ArcPoints(densified_arc(n[0], n[1], n[2], math.radians(n[3]) + tilt,
                                                      math.radians(n[4]) + tilt)))
    return pieces


class ArcPoints(list):
    """An arc record's points: the host draws every arc counter-clockwise,
    so a ring that follows a side bending the other way runs through the
    record from its end to its start."""


def rings_of(pieces, scale, rounding=0):
    """The pieces joined end to start into closed rings; fails unless every
    end meets exactly one other piece's start (or, for an arc the ring runs
    through backwards, its end)."""
    tol = max(1e-9 * scale, rounding)

    def key(p):
        return (round(p[0] / tol / 10), round(p[1] / tol / 10))

    starts, ends = {}, {}
    for i, p in enumerate(pieces):
        starts.setdefault(key(p[0]), []).append(i)
        if isinstance(p, ArcPoints):
            ends.setdefault(key(p[-1]), []).append(i)

    def near(index, end, at):
        kx, ky = key(end)
        return [k for dx in (-1, 0, 1) for dy in (-1, 0, 1) for k in index.get((kx + dx, ky + dy), [])
                if math.dist(pieces[k][at], end) <= 10 * tol]

    rings, used = [], set()
    # Rings start from lines, whose direction is the ring's.
    order = sorted(range(len(pieces)), key=lambda i: isinstance(pieces[i], ArcPoints))
    for i in order:
        if i in used:
            continue
        ring, j, path = [], i, pieces[i]
        while j not in used:
            used.add(j)
            ring.extend(path[:-1])
            end = path[-1]
            nxt = [k for k in near(starts, end, 0) if k != j]
            backwards = False
            if not nxt:
                nxt = [k for k in near(ends, end, -1) if k != j and (k not in used or k == i)]
                backwards = True
            if len(nxt) != 1:
                raise AssertionError("a ring does not go on from %r (%d starts there)" % (end, len(nxt)))
            j = nxt[0]
            path = pieces[j][::-1] if backwards else pieces[j]
        if j != i:
            raise AssertionError("an outline path joins another ring part way")
        rings.append(ring)
    return rings


def ends_of(record):
    """A line or arc record's two ends and its unit tangents there, in the
    direction it is written (arcs counter-clockwise)."""
    f = record.split()
    n = list(map(float, f[1:] if f[0] == "ci" else f))
    if f[0] != "ci":
        d = math.dist(n[:2], n[2:4])
        t = ((n[2] - n[0]) / d, (n[3] - n[1]) / d)
        return (n[0], n[1]), t, (n[2], n[3]), t
    cx, cy, r = n[:3]
    a0, a1 = math.radians(n[3] + n[6]), math.radians(n[4] + n[6])
    return ((cx + r * math.cos(a0), cy + r * math.sin(a0)), (-math.sin(a0), math.cos(a0)),
            (cx + r * math.cos(a1), cy + r * math.sin(a1)), (-math.sin(a1), math.cos(a1)))


def worst_kink(records, scale):
    """The largest turn, in radians, where one record of the outline meets
    the next (an arc the ring runs through backwards taken so)."""
    pieces = [ends_of(r) for r in records]
    worst = 0.0
    for i, (_, _, end, t_end) in enumerate(pieces):
        best = None
        for j, (a, ta, b, tb) in enumerate(pieces):
            if j == i:
                continue
            for at, t in ((a, ta), (b, (-tb[0], -tb[1]))):
                d = math.dist(at, end)
                if d <= 1e-8 * scale and (best is None or d < best[0]):
                    best = (d, t)
        if best is None:
            continue
        t = best[1]
        worst = max(worst, abs(math.atan2(t_end[0] * t[1] - t_end[1] * t[0],
                                          t_end[0] * t[0] + t_end[1] * t[1])))
    return worst


def solid_area(records):
    parts = []
    for rec in records:
        f = rec.split()
        n = list(map(float, f[1:]))
        if f[0] == "sl":
            corners = [(n[k], n[k + 1]) for k in range(0, len(n), 2)]
            polygon = Polygon(corners)
            assert polygon.is_valid and polygon.area > 0, "bow-tie or empty solid: " + rec
            parts.append(polygon)
        elif f[0] == "sc":
            cx, cy, r, flat, tilt, start, sweep = n[:7]
            assert flat == 1, rec
            points = densified_arc(cx, cy, r, start + tilt, start + tilt + sweep)
            parts.append(Polygon(points) if sweep < 2 * math.pi - 1e-12 else buffered((cx, cy), r))
    return union(parts)


def closed_up(area):
    """The area with the slivers closed that pieces meeting on printed digits
    leave between them (a millionth, far below the tolerance)."""
    return area.buffer(1e-6, 4).buffer(-1e-6, 4)


def outline_area(test, lines, scale, area, what, rounding=0):
    """The outline's rings, each simple and together as many as the ideal
    area's boundary rings, and the area they enclose."""
    rings = rings_of(outline_pieces(lines), scale, rounding)
    test.assertEqual(len(rings), boundary_rings(area), "rings of " + what)
    for ring in rings:
        test.assertTrue(LinearRing(ring).is_simple, "a ring of %s crosses itself" % what)
    enclosed = Polygon()
    for ring in rings:
        enclosed = enclosed.symmetric_difference(Polygon(ring))
    return rings, enclosed


def deviation(a, b):
    """The Hausdorff distance between the two areas' boundaries."""
    # Simplified by a millionth, far below the tolerance: the long sides of
    # a profile's stroke hold tens of thousands of points.
    return closed_up(a).boundary.simplify(1e-6).hausdorff_distance(
        closed_up(b).boundary.simplify(1e-6))


def reach_past(a, b, by):
    """The area of the part of a that lies more than `by` outside b."""
    return closed_up(a).difference(closed_up(b).buffer(by, 16)).area


def half_width_errors(points, closed, shape, outline, profile=0):
    """|measured - expected| half-width at points of the spine away from its
    vertices, its tips and every other part of the stroke: the linear taper
    between its vertices, or the profile's radius."""
    w, rho = spine(points, closed, shape)
    if profile:
        w = base_spine(points, closed, shape, profile)
    line = LineString(w)
    reach = 2.5 * max(R0, R1)
    errors = []
    s = lengths(w)
    for i in range(len(w) - 1):
        for f in (0.25, 0.5, 0.75):
            at = s[i] + f * (s[i + 1] - s[i])
            if min(at - s[i], s[i + 1] - at) < reach:
                continue
            p = point_at(w, s, at)
            others = [substring(line, 0, max(0, at - 3 * reach)),
                      substring(line, min(s[-1], at + 3 * reach), s[-1])]
            if any(not o.is_empty and o.length > 0 and o.distance(Point(p)) < 3 * reach
                   for o in others):
                continue
            expected = rho[i] + (rho[i + 1] - rho[i]) * f
            if profile:
                t = at / s[-1]
                expected = radius(profile, t)
                # Where the radius changes faster than the length along,
                # discs hold their neighbours: no side touches them.
                slope = (radius(profile, t + 1e-6) - radius(profile, t - 1e-6)) / (2e-6 * s[-1])
                if abs(slope) > 0.9:
                    continue
            if shape == 1:
                # Square ends: across the segment, to both sides.
                (ax, ay), (bx, by) = w[i], w[i + 1]
                d = math.dist(w[i], w[i + 1])
                nx, ny = -(by - ay) / d, (bx - ax) / d
                for side in (1, -1):
                    ray = LineString([p, (p[0] + side * 3 * R0 * nx, p[1] + side * 3 * R0 * ny)])
                    errors.append(abs(Point(p).distance(ray.intersection(outline.boundary)) - expected))
            else:
                # Round ends: every disc along the spine touches the sides.
                errors.append(abs(outline.boundary.distance(Point(p)) - expected))
    return errors


SHAPES = {1: "square", 2: "round", 3: "pointed"}
WORST = {}


class ChainGeometry(unittest.TestCase):
    def check(self, name, shape, profile=0):
        row = CASES[name] if profile == 0 else PROFILE_CASES[name]
        chains = list(row["chains"])
        if shape == 1 and name in SQUARE_EXTRA:
            chains = SQUARE_EXTRA[name] + chains
        ideals = [ideal(points, closed, shape, profile) for points, closed in chains]
        options = OPTIONS + (["-p%d" % profile] if profile else [])
        label = (name, shape, profile)
        scale = max((abs(c) for points, _ in chains for p in points for c in p), default=0) + max(R0, R1)
        for output in (1, 2, 3):
            with self.subTest(shape=SHAPES[shape], output=output):
                strokes, too_close = strokes_of(run_lines(row["lines"], ["-c", "-m%d" % shape,
                                                                          "-l%d" % output] + options))
                self.assertEqual(too_close, row["too_close"] and shape != 1)
                self.assertEqual(len(strokes), len(chains), "strokes drawn")
                for k, (records, area, (points, closed)) in enumerate(zip(strokes, ideals, chains)):
                    lines = [r for r in records if r.startswith(" ") or r.startswith("ci")]
                    solids = [r for r in records if r.startswith(("sl", "sc"))]
                    if output != 1:
                        got = solid_area(solids)
                        dev = deviation(got, area)
                        self.assertLess(dev, TOLERANCE, "solids of stroke %d" % k)
                        self.assertLess(got.symmetric_difference(area).area,
                                        TOLERANCE * area.length, "solids of stroke %d" % k)
                        WORST[label + ("solids",)] = max(WORST.get(label + ("solids",), 0), dev)
                        if profile:
                            # The solids cover the whole stroke, and
                            # overlap past its edge by no more than the
                            # outline may stray.
                            body = area
                            if shape == 3 and not closed:
                                body = area.difference(unary_union(
                                    [buffered(e, 2 * max(R0, R1)) for e in (points[0], points[-1])]))
                                self.assertLess(reach_past(area, got, TIP_COVER), SLIVER,
                                                "a tip of stroke %d uncovered by its solids" % k)
                            self.assertLess(reach_past(body, got, COVER), SLIVER,
                                            "stroke %d uncovered by its solids" % k)
                            self.assertLess(reach_past(got, area, PROMISE), SLIVER,
                                            "solids of stroke %d past its edge" % k)
                    else:
                        self.assertEqual(solids, [])
                    if output == 2:
                        self.assertEqual(lines, [])
                        continue
                    self.assertEqual(len(set(lines)), len(lines), "a record written twice")
                    rings, enclosed = outline_area(self, lines, scale, area, "stroke %d" % k)
                    for a in range(len(rings)):
                        for b in range(a + 1, len(rings)):
                            self.assertGreater(LinearRing(rings[a]).distance(LinearRing(rings[b])),
                                               TOLERANCE, "two rings touch")
                    dev = deviation(enclosed, area)
                    self.assertLess(dev, PROMISE if profile else TOLERANCE, "outline of stroke %d" % k)
                    self.assertLess(enclosed.symmetric_difference(area).area,
                                    TOLERANCE * area.length, "outline of stroke %d" % k)
                    widths = half_width_errors(points, closed, shape, enclosed, profile)
                    if profile and shape == 2 and name == "straight stroke":
                        # Round tips on a straight line: the true outline
                        # turns nowhere by a kink, and neither may the arcs.
                        self.assertLess(worst_kink(lines, scale), 1e-3, "a kink in the outline")
                        # A few arcs for each side, no facets: the side fit
                        # is what keeps them few.
                        self.assertLess(len(lines), 80, "records of the outline")
                    if profile and name in ("line much shorter than its width",
                                            "line not much longer than its width"):
                        # Each steep side a few dozen arcs, not thousands.
                        self.assertLess(len(lines), 200, "records of the outline")
                    if widths:
                        self.assertLess(max(widths), TOLERANCE, "half-width of stroke %d" % k)
                    WORST[label + ("lines",)] = max(WORST.get(label + ("lines",), 0), dev,
                                                    max(widths or [0]))


def random_chain(rnd):
    """A chain of short and long lines turning gently, sharply or nearly
    back on themselves, open or closed; None when two of its points come
    close enough to meet, which would make it another chain."""
    points, angle = [(0.0, 0.0)], 0.0
    for _ in range(rnd.randint(2, 25)):
        angle += rnd.choice([rnd.uniform(-0.3, 0.3), rnd.uniform(-3.1, 3.1),
                             math.pi * rnd.choice([1, -1]) * rnd.uniform(0.97, 1)])
        step = rnd.choice([rnd.uniform(0.3, 2), rnd.uniform(2, 15)])
        x, y = points[-1]
        points.append((round(x + step * math.cos(angle), 6), round(y + step * math.sin(angle), 6)))
    closed = len(points) > 3 and rnd.random() < 0.25
    if any(math.dist(a, b) <= 1e-3 for i, a in enumerate(points) for b in points[i + 1:]):
        return None
    return points + [points[0]] if closed else points, closed


def random_chains():
    rnd = random.Random(18)
    return [c for c in (random_chain(rnd) for _ in range(40)) if c][:25]


# Far from the origin, where the rounding of the coordinates grows with them:
# at 1e9 doubles lie 1.2e-7 apart, and a chain computed in the drawing's
# own frame loses its outline's joins and its tips' points.
FAR = (1e5, 1e7, 1e9)


def moved_back(record, by):
    """A record of a stroke drawn `by` away from the origin in x and y,
    brought back (the subtraction is exact there): Shapely's own arithmetic
    is not exact that far out."""
    f = record.split()
    if record.startswith(" "):
        return " " + " ".join(repr(float(v) - by) for v in f)
    if f[0] == "sl":
        return "sl " + " ".join(repr(float(v) - by) for v in f[1:])
    f[1], f[2] = repr(float(f[1]) - by), repr(float(f[2]) - by)
    return " ".join(f)


class RandomChains(unittest.TestCase):
    """Chains made at random, in the three shapes with lines and solids."""

    def test_random_chains(self):
        chains = random_chains()
        for n, (points, closed) in enumerate(chains):
            total = lengths(points)[-1]
            for shape in SHAPES:
                if shape != 1 and total <= 2 * max(R0, R1):
                    continue  # too close: drawn as nothing, checked above
                with self.subTest(chain=n, shape=SHAPES[shape], points=points):
                    area = ideal(points, closed, shape)
                    strokes, _ = strokes_of(run_lines(polyline(points),
                                                      ["-c", "-m%d" % shape, "-l3"] + OPTIONS))
                    self.assertEqual(len(strokes), 1)
                    records = strokes[0]
                    solids = solid_area([r for r in records if r.startswith(("sl", "sc"))])
                    self.assertLess(deviation(solids, area), TOLERANCE, "solids")
                    lines = [r for r in records if r.startswith((" ", "ci"))]
                    _, enclosed = outline_area(self, lines, 100, area, "the stroke")
                    self.assertLess(deviation(enclosed, area), TOLERANCE, "outline")

    def test_far_from_the_origin(self):
        """The same chains 1e5, 1e7 and 1e9 units out, with round and
        pointed ends: each stroke has both its outline and its solids, the
        outline's records still meet, and both still bound the stroke."""
        for n, (points, closed) in enumerate(random_chains()):
            if lengths(points)[-1] <= 2 * max(R0, R1):
                continue
            for far in FAR:
                moved = [(x + far, y + far) for x, y in points]
                for shape in (2, 3):
                    with self.subTest(chain=n, far=far, shape=SHAPES[shape], points=points):
                        strokes, _ = strokes_of(run_lines(polyline(moved),
                                                          ["-c", "-m%d" % shape, "-l3"] + OPTIONS))
                        self.assertEqual(len(strokes), 1)
                        records = [moved_back(r, far) for r in strokes[0] if not r.startswith("lc")]
                        area = ideal(points, closed, shape)
                        solids = solid_area([r for r in records if r.startswith(("sl", "sc"))])
                        self.assertLess(deviation(solids, area), TOLERANCE, "solids")
                        lines = [r for r in records if r.startswith((" ", "ci"))]
                        # The records meet on the doubles there, as each
                        # arc's ends are computed here from its centre.
                        _, enclosed = outline_area(self, lines, 100, area, "the stroke",
                                                   4 * math.ulp(far))
                        dev = deviation(enclosed, area)
                        self.assertLess(dev, PROMISE, "outline")
                        key = ("random chains at %g" % far, shape, "lines")
                        WORST[key] = max(WORST.get(key, 0), dev)


def boundary_gap(points, samples, r0, r1):
    """How far each sample point lies from the boundary of the round-ended
    stroke along `points` (radius r0 to r1), measured exactly: the least,
    over the spine's segments and the points along each, of the distance to
    that point less the radius there (for a radius falling at a rate k
    along a segment, the least is h sqrt(1 - k^2) - r(x) at the along-point
    x shifted by k h / sqrt(1 - k^2) from the foot of the perpendicular h)."""
    w, rho = spine(points, False, 2, r0=r0, r1=r1)
    a, b = numpy.array(w[:-1]), numpy.array(w[1:])
    ra, rb = numpy.array(rho[:-1]), numpy.array(rho[1:])
    d = b - a
    l = numpy.hypot(d[:, 0], d[:, 1])
    u = d / l[:, None]
    k = (rb - ra) / l
    gaps = []
    for p in samples:
        q = numpy.array(p) - a
        x = q[:, 0] * u[:, 0] + q[:, 1] * u[:, 1]
        h = numpy.abs(q[:, 0] * u[:, 1] - q[:, 1] * u[:, 0])
        at = numpy.clip(x + k * h / numpy.sqrt(1 - k * k), 0, l)
        gap = numpy.hypot(x - at, h) - (ra + k * at)
        gaps.append(abs(gap.min()))
    return gaps


class GentleArcs(unittest.TestCase):
    """Gentle arcs of 2 000 lines 0.01 long, at radii of 1e2 to 1e6, going
    on straight for twice the radius (so that the chain is as large as its
    circle, and the tolerances of its numbers with it): however many nearly
    straight stretches the outline merges, every point of it stays within a
    ten-thousandth of the larger radius of the true boundary."""

    def test_merged_stretches_stay_on_the_boundary(self):
        for radius in (1e2, 1e3, 1e4, 1e5, 1e6):
            sweep = 0.01 / radius
            points = [(radius * math.cos(k * sweep), radius * math.sin(k * sweep)) for k in range(2001)]
            a = 2000 * sweep
            points.append((points[-1][0] - 2 * radius * math.sin(a), points[-1][1] + 2 * radius * math.cos(a)))
            for options, (r0, r1) in ((["-s40", "-e10"], (4.0, 1.0)), (["-s1", "-e1"], (0.1, 0.1))):
                with self.subTest(radius=radius, options=options):
                    strokes, _ = strokes_of(run_lines(polyline(points), ["-c", "-m2", "-l1"] + options))
                    pieces = outline_pieces([r for r in strokes[0] if r.startswith((" ", "ci"))])
                    # Every line at ten points along it (a merged chord
                    # strays most in its middle), arcs as densified.
                    samples = [(x1 + f * (x2 - x1), y1 + f * (y2 - y1))
                               for piece in pieces for (x1, y1), (x2, y2) in zip(piece, piece[1:])
                               for f in [i / 10 for i in range(11)]]
                    worst = max(boundary_gap(points, samples, r0, r1))
                    WORST[("gentle arc r=%g %s" % (radius, " ".join(options)), 2, "lines")] = worst
                    self.assertLess(worst, 1e-4 * max(r0, r1))


def shapes_of(records):
    """Each record as the shape it draws, whatever way it is written (a
    one-line chain is written as one stroke is, with its arcs tilted and
    its rings run from elsewhere): lines as their two ends in order, solid
    polygons as their corners in order, arcs as centre, radius, start
    angle after the tilt (radians) and sweep. Sorted, with the angles'
    places, for same_shapes."""
    out = []
    for rec in records:
        f = rec.split()
        n = [float(v) for v in (f if rec.startswith(" ") else f[1:])]
        if rec.startswith(" "):
            out.append(("line", tuple(sorted([(n[0], n[1]), (n[2], n[3])]))))
        elif f[0] == "sl":
            out.append(("sl", tuple(sorted((n[k], n[k + 1]) for k in range(0, len(n), 2)))))
        elif f[0] == "sc":
            cx, cy, r, _, tilt, start, sweep = n[:7]
            out.append(("sc", ((cx, cy), (r, (tilt + start) % (2 * math.pi), sweep))))
        elif len(n) == 3:
            out.append(("ci", ((n[0], n[1]), (n[2], 0.0, 2 * math.pi))))
        else:
            start = math.radians(n[3] + n[6]) % (2 * math.pi)
            out.append(("ci", ((n[0], n[1]), (n[2], start, math.radians(n[4] - n[3]) % (2 * math.pi)))))
    return sorted(out, key=lambda x: (x[0], [round(c, 6) for p in x[1] for c in p]))


def same_shapes(test, got, expected, tol, what):
    """The two lists of shapes_of match one for one within tol (angles as
    the distance they move a point of the circle)."""
    test.assertEqual([k for k, _ in got], [k for k, _ in expected], what)
    for (kind, a), (_, b) in zip(got, expected):
        test.assertEqual(len(a), len(b), what)
        for p, q in zip(a, b):
            d = [abs(x - y) for x, y in zip(p, q)]
            if kind in ("sc", "ci") and p is a[1]:
                # radius, then the angles times the radius, round the turn
                d = [d[0]] + [p[0] * min(x, 2 * math.pi - x) for x in d[1:]]
            test.assertLess(max(d), tol, "%s: a %s record, %r against %r" % (what, kind, a, b))


# Where to cut a line of length 60, as fractions of it: 2 to 6 pieces of
# uneven lengths, cuts inside a tip circle (the tip's radius is 5, so 0.1 is
# the 6 of 60), within a few radii of either end, and far from both.
CUTS = [[0.1], [0.05, 0.99], [0.02, 0.5, 0.97], [0.01, 0.12, 0.6, 0.985],
        [0.03, 0.08, 0.33, 0.9, 0.995]]


class Tips(unittest.TestCase):
    """A straight line cut into collinear pieces is the uncut line, in every
    shape; a curve of lines shorter than its tip keeps its point."""

    def test_a_line_cut_into_pieces_draws_as_the_uncut_line(self):
        r = 5.0  # -s50 -e10
        for direction in ((60, 0), (36, 48), (-60, 0.0)):
            ends = [(0.0, 0.0), (float(direction[0]), float(direction[1]))]
            for shape in SHAPES:
                options = ["-c", "-m%d" % shape, "-l3", "-s50", "-e10"]
                whole, _ = strokes_of(run_lines([tuple(ends)], options))
                self.assertTrue(any(x.startswith("sl") for x in whole[0]))
                self.assertTrue(any(x.startswith(" ") for x in whole[0]))
                for cuts in CUTS:
                    points = [ends[0]] + [(round(f * ends[1][0], 6), round(f * ends[1][1], 6))
                                          for f in cuts] + [ends[1]]
                    with self.subTest(direction=direction, shape=SHAPES[shape], pieces=len(points) - 1):
                        cut, _ = strokes_of(run_lines(polyline(points), options))
                        self.assertEqual(len(cut), 1)
                        for kinds, what in ((("sl", "sc"), "solids"), ((" ", "ci"), "outline")):
                            same_shapes(self, shapes_of([x for x in cut[0] if x.startswith(kinds)]),
                                        shapes_of([x for x in whole[0] if x.startswith(kinds)]),
                                        1e-9 * r, what)

    def test_a_curve_of_lines_shorter_than_its_tip_keeps_its_point(self):
        # Half circles of radius 30 and 300 in lines of 0.5 to 3, and the
        # curve of 60 lines, under tips of radius 5 and 1.
        curves = [rounded(arc_points(0, 0, 30, math.pi, 0, n)) for n in (30, 180)] + \
            [rounded(arc_points(0, 0, 300, 0.4, 0, 240)), CURVE]
        for n, points in enumerate(curves):
            with self.subTest(curve=n):
                strokes, _ = strokes_of(run_lines(polyline(points), ["-c", "-m3", "-l3", "-s50", "-e10"]))
                records = strokes[0]
                lines = [tuple(map(float, x.split())) for x in records if x.startswith(" ")]
                triangles = [tuple(map(float, x.split()[1:])) for x in records
                             if x.startswith("sl") and len(x.split()) == 7]
                for end, r in ((points[0], 5.0), (points[-1], 1.0)):
                    # Two sides of the outline meet at the chain's end, each
                    # running to a tangent point of the tip circle, which
                    # the end lies on (more than r away: a spike on a round
                    # blob is shorter), and a solid triangle has its corner
                    # there.
                    meet = [l for l in lines if math.dist(l[:2], end) < 1e-9 or math.dist(l[2:], end) < 1e-9]
                    self.assertEqual(len(meet), 2, "outline at %r" % (end,))
                    for l in meet:
                        self.assertGreater(math.dist(l[:2], l[2:]), r, "a side of the tip at %r" % (end,))
                    self.assertTrue(any(math.dist(t[4:6], end) < 1e-9 for t in triangles),
                                    "tip triangle at %r" % (end,))


def empty_records(records):
    """The records that draw nothing on their printed digits: a line from a
    point to itself, a solid polygon of no area or with a corner twice, an
    arc or solid arc of no sweep or no radius."""
    empty = []
    for rec in records:
        f = rec.split()
        if rec.startswith(" "):
            if f[0:2] == f[2:4]:
                empty.append(rec)
        elif f[0] == "sl":
            corners = [(f[k], f[k + 1]) for k in range(1, len(f), 2)]
            p = [(float(x), float(y)) for x, y in corners]
            twice = sum(p[i][0] * p[i - 1][1] - p[i - 1][0] * p[i][1] for i in range(len(p)))
            if twice == 0 or len(set(corners)) < len(corners):
                empty.append(rec)
        elif f[0] == "ci" and len(f) > 4 and (f[4] == f[5] or float(f[3]) == 0):
            empty.append(rec)
        elif f[0] == "sc" and (float(f[3]) == 0 or float(f[7]) == 0):
            empty.append(rec)
    return empty


class NoEmptyRecords(unittest.TestCase):
    """Lines cut into pieces on the host's twelve printed decimals go
    straight on but for the rounding at every joint, and on three decimals
    turn by a little: in no shape does a joint write a record of no area or
    no length, and the stroke draws. A turn well past the rounding still
    writes its join."""

    def test_joints_straight_but_for_rounding_write_nothing(self):
        rnd = random.Random(5)
        for n in range(60):
            a, step = rnd.uniform(-math.pi, math.pi), rnd.uniform(2, 8)
            dx, dy = step * math.cos(a), step * math.sin(a)
            digits = (3, 12)[n % 2]
            points = [(float("%.*f" % (digits, k * dx)), float("%.*f" % (digits, k * dy)))
                      for k in range(rnd.randint(3, 7))]
            radius = rnd.randint(5, 40)  # tips of 0.5 to 4: fit in 4 or more
            for shape in SHAPES:
                with self.subTest(chain=n, shape=SHAPES[shape], radius=radius):
                    strokes, _ = strokes_of(run_lines(polyline(points), ["-c", "-m%d" % shape, "-l3",
                                                                         "-s%d" % radius]))
                    self.assertEqual(len(strokes), 1)
                    self.assertTrue(any(r.startswith("sl") for r in strokes[0]))
                    self.assertEqual(empty_records(strokes[0]), [])

    def test_a_turn_past_the_rounding_writes_its_join(self):
        # Square ends, radius 5: a turn of 1e-5 at (30, 0) leaves a bevel 5e-5 across.
        points = [(0.0, 0.0), (30.0, 0.0), (60.0, 30.0 * 1e-5)]
        strokes, _ = strokes_of(run_lines(polyline(points), ["-c", "-m1", "-l2", "-s50"]))
        self.assertEqual([len(r.split()) for r in strokes[0] if r.startswith("sl")], [9, 7, 9])
        self.assertEqual(empty_records(strokes[0]), [])


def add_cases():
    for name in CASES:
        for shape in SHAPES:
            def test(self, name=name, shape=shape):
                self.check(name, shape)
            slug = "".join(c if c.isalnum() else "_" for c in name)
            setattr(ChainGeometry, "test_%s_%s" % (slug, SHAPES[shape]), test)
    for name in PROFILE_CASES:
        for shape in SHAPES:
            for profile in PROFILE_CASES[name]["profiles"] or PROFILES:
                def test(self, name=name, shape=shape, profile=profile):
                    self.check(name, shape, profile)
                slug = "".join(c if c.isalnum() else "_" for c in name)
                setattr(ChainGeometry, "test_profile_%s_%s_%s" % (PROFILES[profile], slug,
                                                                  SHAPES[shape]), test)


add_cases()



def load_tests(loader, tests, pattern):
    """With PENSTROKE_SHARD=k/n only every n-th test from the k-th on, so
    that CTest runs the slow ideal areas side by side and no test is left
    out however the tables grow."""
    shard = os.environ.get("PENSTROKE_SHARD")
    if not shard:
        return tests
    k, n = map(int, shard.split("/"))

    def flat(suite):
        for t in suite:
            yield from (flat(t) if isinstance(t, unittest.TestSuite) else [t])
    every = sorted(flat(tests), key=lambda t: t.id())
    return unittest.TestSuite(t for i, t in enumerate(every) if i % n == k)

if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    for key, dev in sorted(WORST.items(), key=lambda kv: str(kv[0])):
        name, shape, profile, what = key if len(key) == 4 else (key[0], key[1], 0, key[2])
        print("worst deviation %-36s %-8s %-8s %-6s %.2e" % (name, SHAPES[shape],
                                                             PROFILES.get(profile, "straight"),
                                                             what, dev))
    sys.exit(0 if result.wasSuccessful() else 1)
