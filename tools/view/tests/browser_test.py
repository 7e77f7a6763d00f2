"""The README's pictures as a browser shows them: docs/*.svg rendered by
headless Chromium at two sizes, checked against stroke geometry computed
here, with lines that stay 1.5 pixels wide however large the picture is
drawn (vector-effect: non-scaling-stroke, which rsvg-convert ignores)."""

import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import png  # noqa: E402
from picture_test import MARKER, REPO, WHITE, Stroke, near  # noqa: E402

LINE = (255, 0, 0)     # the host's line colour 1 in tools/make-pictures
FILL = (30, 120, 200)  # -r30 -g120 -b200
P1, P2 = (0.0, 0.0), (100.0, 30.0)
STROKE = Stroke(P1, P2, 6.0, 1.5)  # -s60 -e15
# Each picture of tools/make-pictures: its shape and whether it has solids.
PICTURES = {"square.svg": ("square", True), "round.svg": ("round", True),
            "pointed.svg": ("pointed", True), "round-lines.svg": ("round", False)}
# The chain picture: the wave of tools/make-pictures drawn with -c -m2.
WAVE = [(12.5 * k, round(25 * math.sin(k * math.pi / 4), 6)) for k in range(9)]
CHAIN_PICTURE = "curve-c.svg"
SCALES = (1, 3)
LINE_WIDTH = 1.5  # pixels, as penstroke-view writes it

# Only what the screenshot needs: no network, no profile of the user's.
CHROMIUM_FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update",
                  "--disable-sync", "--hide-scrollbars", "--force-device-scale-factor=1"]


def chromium():
    path = shutil.which("chromium") or shutil.which("chromium-browser")
    if path is None:
        if os.environ.get("PENSTROKE_REQUIRE_CHROMIUM"):
            raise AssertionError("chromium is required here but not installed: "
                                 "install the Debian package chromium")
        raise unittest.SkipTest("no chromium: install the Debian package chromium "
                                "(tools/setup does) to check the pictures in a browser")
    return path


class Screenshot:
    """An SVG drawn by Chromium as an <img> `scale` times its own size."""

    def __init__(self, directory, svg_path, scale):
        root = ET.parse(svg_path).getroot()
        self.view_box = [float(n) for n in root.get("viewBox").split()]
        width, height = (round(float(root.get(a)) * scale) for a in ("width", "height"))
        self.pixels_per_unit = width / self.view_box[2]
        page = os.path.join(directory, "page.html")
        shot = os.path.join(directory, "shot.png")
        with open(page, "w") as f:
            f.write('<!DOCTYPE html><html><body style="margin:0;overflow:hidden">'
                    '<img src="file://%s" style="display:block;width:%dpx;height:%dpx">'
                    '</body></html>' % (svg_path, width, height))
        flags = CHROMIUM_FLAGS + ["--user-data-dir=" + os.path.join(directory, "profile"),
                                  "--window-size=%d,%d" % (width, height),
                                  "--screenshot=" + shot]
        # Chromium's sandbox refuses to start as root.
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        subprocess.run([chromium()] + flags + ["file://" + page], check=True,
                       capture_output=True, timeout=120)
        self.image = png.read(shot)
        assert (self.image.width, self.image.height) == (width, height)

    def pixel(self, x, y):
        """The pixel (column, row) of drawing point (x, y), y pointing up."""
        vx, vy = self.view_box[:2]
        return ((x - vx) * self.pixels_per_unit, (-y - vy) * self.pixels_per_unit)

    def rgb_at(self, x, y):
        col, row = self.pixel(x, y)
        return self.image.rgb(int(col), int(row))


def line_coverage(colour):
    """The share of a pixel covered by the line, where line, fill and white
    paper may meet: colour - white = a (line - white) + b (fill - white),
    solved for a and b by least squares."""
    d = [c - w for c, w in zip(colour, WHITE)]
    p = [c - w for c, w in zip(LINE, WHITE)]
    q = [c - w for c, w in zip(FILL, WHITE)]
    dot = lambda x, y: sum(i * j for i, j in zip(x, y))  # noqa: E731
    pp, pq, qq, dp, dq = dot(p, p), dot(p, q), dot(q, q), dot(d, p), dot(d, q)
    return max(0.0, (dp * qq - dq * pq) / (pp * qq - pq * pq))


def is_line(colour):
    """Mostly line colour: not white, the fill, or half of either."""
    r, g, b = colour
    return r > 150 and g < 100 and b < 150


def line_width(shot, start, end):
    """The width in pixels of the straight outline from `start` to
    `end` (drawing points), across its middle: the line's coverage
    summed down one pixel column, times the cosine of its slope."""
    (c0, r0), (c1, r1) = shot.pixel(*start), shot.pixel(*end)
    col, row = int((c0 + c1) / 2), int((r0 + r1) / 2)
    covered = sum(line_coverage(shot.image.rgb(col, row + d)) for d in range(-40, 41))
    return covered * abs(math.cos(math.atan2(r1 - r0, c1 - c0)))


def profile_g(profile, t):
    """The width profile of -pN, from its formula in the README: the
    half-width at the fraction t of the spine is r0 + (r1 - r0) g(t)."""
    if profile == 1:
        return 3 * t * t - 2 * t ** 3
    if profile == 2:
        return 0.0 if t <= 0.5 else (2 * t - 1) ** 2
    if profile == 3:
        return 1 - math.sin(math.pi * t)
    if profile == 4:
        return (1 - t / 0.15) ** 2 if t < 0.15 else 0.0 if t <= 0.6 else ((t - 0.6) / 0.4) ** 2
    return t


class Chain:
    """A round-ended chain stroke: the chain with its ends moved in by the
    tip radii is the spine, the half-width linear in the length along it
    (or following a profile, whose tips are its end radii: r1 at both for
    the swell and the brush); the area is every point within the
    half-width of a point of the spine."""

    def __init__(self, points, r0, r1, profile=0):
        lengths = [0.0]
        for a, b in zip(points, points[1:]):
            lengths.append(lengths[-1] + math.dist(a, b))
        first, last = (r1, r1) if profile in (3, 4) else (r0, r1)
        start, end = first, lengths[-1] - last
        self.samples = []  # (x, y, half-width) every twentieth of a unit
        for k in range(int((end - start) * 20) + 1):
            s = start + k / 20
            i = max(j for j in range(len(points) - 1) if lengths[j] <= s)
            f = (s - lengths[i]) / (lengths[i + 1] - lengths[i])
            (ax, ay), (bx, by) = points[i], points[i + 1]
            self.samples.append((ax + f * (bx - ax), ay + f * (by - ay),
                                 r0 + (r1 - r0) * profile_g(profile, (s - start) / (end - start))))

    def margin(self, x, y):
        """How far (x, y) is outside the area (negative: inside)."""
        return min(math.hypot(x - sx, y - sy) - r for sx, sy, r in self.samples)

    def clear_samples(self, clearance):
        """(x, y, inside) on a grid over the stroke, each point at least
        `clearance` from the outline."""
        xs = [p[0] for p in WAVE]
        ys = [p[1] for p in WAVE]
        for i in range(41):
            for j in range(25):
                x = min(xs) - 8 + i * (max(xs) - min(xs) + 16) / 40
                y = min(ys) - 8 + j * (max(ys) - min(ys) + 16) / 24
                m = self.margin(x, y)
                if abs(m) >= clearance:
                    yield x, y, m < 0

    def side(self, k, flip):
        """The middle stretch of the outline beside spine sample k: two
        points on it, half a unit apart along the stroke."""
        (x0, y0, r0), (x1, y1, r1) = self.samples[k - 5], self.samples[k + 5]
        d = math.hypot(x1 - x0, y1 - y0)
        nx, ny = -(y1 - y0) / d * flip, (x1 - x0) / d * flip
        return (x0 + r0 * nx, y0 + r0 * ny), (x1 + r1 * nx, y1 + r1 * ny)


CHAIN = Chain(WAVE, 6.0, 1.5)  # -s60 -e15


def assert_filled_inside_white_outside(test, shot, chain):
    """Every sample clear of the ideal stroke's edge has the colour its side
    of the edge asks for, with enough samples on each side to mean it."""
    counts = {True: 0, False: 0}
    for x, y, inside in chain.clear_samples(0.6):
        counts[inside] += 1
        expected = FILL if inside else WHITE
        colour = shot.rgb_at(x, y)
        test.assertTrue(near(colour, expected), "(%g, %g): %s, not %s" % (x, y, colour, expected))
    test.assertGreater(counts[True], 50)
    test.assertGreater(counts[False], 50)


class ChainPicture(unittest.TestCase):
    """The chain picture in Chromium: filled inside, white outside, its
    outline drawn and thin at every size."""

    def test_filled_inside_white_outside_outline_thin(self):
        chromium()
        with tempfile.TemporaryDirectory() as directory:
            for scale in SCALES:
                with self.subTest(scale=scale):
                    os.mkdir(os.path.join(directory, str(scale)))
                    shot = Screenshot(os.path.join(directory, str(scale)),
                                      os.path.join(REPO, "docs", CHAIN_PICTURE), scale)
                    assert_filled_inside_white_outside(self, shot, CHAIN)
                    # Along the long fourth line: both sides drawn, 1.5 pixels wide.
                    k = int(0.45 * len(CHAIN.samples))
                    for flip in (1, -1):
                        start, end = CHAIN.side(k, flip)
                        col, row = shot.pixel(*start)
                        around = [shot.image.rgb(int(col) + dc, int(row) + dr)
                                  for dc in (-1, 0, 1) for dr in (-1, 0, 1)]
                        self.assertTrue(any(is_line(c) for c in around), around)
                        self.assertAlmostEqual(line_width(shot, start, end), LINE_WIDTH, delta=0.5)


# The selection of tools/make-pictures, on three layers, before and after
# -c -m2 -s30 -e10 -l3 -r255 -g220 -b120: each chain its layer's lines, with
# the palette colour the layer's records set.
RED, BLUE, GREEN = (255, 0, 0), (0, 0, 255), (0, 160, 0)  # pens 1, 5 and 3
SELECTION_CHAINS = [([(0, 0), (20, 60), (40, 0)], RED), ([(8, 24), (32, 24)], RED),
                    ([(50, 60), (50, 0), (80, 0)], BLUE), ([(40, 0), (50, 0)], GREEN),
                    ([(-5, -12), (100, -12)], GREEN)]
SELECTION_FILL = (255, 220, 120)
# What stays as it was: a point, a solid; before, a circle and an arc's
# top as thin lines, which after are strokes filled along their curves.
SELECTION_KEPT = [((20, 38), RED), ((93, 2), (0xa0, 0xc8, 0xff))]
SELECTION_CURVES = [((95, 54), BLUE), ((40, -6), GREEN)]


def tinted(pixel, colour):
    """Mostly `colour` over white paper or the fill: its share of the pixel
    at least half, and no other colour in it."""
    for under in (WHITE, SELECTION_FILL):
        u = [c - w for c, w in zip(colour, under)]
        e = [p - w for p, w in zip(pixel, under)]
        share = sum(a * b for a, b in zip(e, u)) / sum(a * a for a in u)
        rest = [a - share * b for a, b in zip(e, u)]
        if share >= 0.5 and max(abs(r) for r in rest) <= 40:
            return True
    return False


def shows(shot, point, colour, reach=0.5):
    """A pixel mostly of `colour` within `reach` drawing units of `point`
    (a line 1.5 pixels wide falls across pixels, and an outline's side lies
    a little off the normal through a tapering spine)."""
    col, row = shot.pixel(*point)
    steps = max(1, int(reach * shot.pixels_per_unit))
    return any(tinted(shot.image.rgb(int(col) + dc, int(row) + dr), colour)
               for dc in range(-steps, steps + 1) for dr in range(-steps, steps + 1))


class SelectionPictures(unittest.TestCase):
    """Before: every line thin in its layer's colour. After: every chain a
    filled stroke outlined in its layer's colour, and the rest as before."""

    def test_each_layer_in_its_colour_before_and_after(self):
        chromium()
        with tempfile.TemporaryDirectory() as directory:
            for name in ("selection-before.svg", "selection-after.svg"):
                for scale in SCALES:
                    with self.subTest(picture=name, scale=scale):
                        os.mkdir(os.path.join(directory, "%s-%d" % (name, scale)))
                        shot = Screenshot(os.path.join(directory, "%s-%d" % (name, scale)),
                                          os.path.join(REPO, "docs", name), scale)
                        for point, colour in SELECTION_KEPT:
                            self.assertTrue(shows(shot, point, colour), (point, colour))
                        for point, colour in SELECTION_CURVES:
                            after = name == "selection-after.svg"
                            self.assertTrue(shows(shot, point, SELECTION_FILL if after else colour,
                                                  reach=0.2), (point, colour))
                        for points, colour in SELECTION_CHAINS:
                            if name == "selection-before.svg":
                                for a, b in zip(points, points[1:]):
                                    middle = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
                                    self.assertTrue(shows(shot, middle, colour), (middle, colour))
                                continue
                            chain = Chain(points, 3.0, 1.0)
                            k = int(0.4 * len(chain.samples))
                            x, y, _ = chain.samples[k]
                            self.assertTrue(near(shot.rgb_at(x, y), SELECTION_FILL), (x, y))
                            for flip in (1, -1):
                                start, _ = chain.side(k, flip)
                                self.assertTrue(shows(shot, start, colour), (start, colour))


# The profile sheet: the same wave with -p0 to -p4 (tools/make-pictures).
PROFILE_PICTURES = {0: "profile-0-straight.svg", 1: "profile-1-smooth.svg",
                    2: "profile-2-sweep.svg", 3: "profile-3-swell.svg", 4: "profile-4-brush.svg"}


class ProfilePictures(unittest.TestCase):
    """Each picture of the profile sheet in Chromium: filled where the
    profile's stroke is, white where it is not, at every size."""

    def test_each_profile_filled_inside_white_outside(self):
        chromium()
        with tempfile.TemporaryDirectory() as directory:
            for profile, name in PROFILE_PICTURES.items():
                chain = Chain(WAVE, 6.0, 1.5, profile)
                for scale in SCALES:
                    with self.subTest(profile=profile, scale=scale):
                        where = os.path.join(directory, "%d-%d" % (profile, scale))
                        os.mkdir(where)
                        shot = Screenshot(where, os.path.join(REPO, "docs", name), scale)
                        assert_filled_inside_white_outside(self, shot, chain)


class BrowserPictures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        chromium()
        cls.scratch = tempfile.TemporaryDirectory()
        cls.shots = {}
        for name in PICTURES:
            for scale in SCALES:
                directory = os.path.join(cls.scratch.name, "%s-%d" % (name, scale))
                os.mkdir(directory)
                cls.shots[name, scale] = Screenshot(directory, os.path.join(REPO, "docs", name),
                                                    scale)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def on_each_screenshot(self, check):
        """check(screenshot, shape, solids), in a subtest for each."""
        for (name, scale), shot in self.shots.items():
            shape, solids = PICTURES[name]
            with self.subTest(picture=name, scale=scale):
                check(shot, shape, solids)

    def test_inside_is_filled_and_outside_is_white(self):
        self.on_each_screenshot(self.check_inside_and_outside)

    def test_reference_points_and_outline_are_drawn(self):
        self.on_each_screenshot(self.check_points_and_outline)

    def test_lines_stay_thin_at_every_size(self):
        self.on_each_screenshot(self.check_line_widths)

    def check_inside_and_outside(self, shot, shape, solids):
        counts = {True: 0, False: 0}
        # 0.6 drawing units clear of the outline: lines stay thin here.
        for u, v, inside in STROKE.clear_samples(shape, 0.6):
            counts[inside] += 1
            expected = FILL if inside and solids else WHITE
            colour = shot.rgb_at(*STROKE.world(u, v))
            self.assertTrue(near(colour, expected),
                            "u=%g v=%g: %s, not %s" % (u, v, colour, expected))
        self.assertGreater(counts[True], 100)
        self.assertGreater(counts[False], 100)

    def check_points_and_outline(self, shot, shape, _):
        self.assertTrue(near(shot.rgb_at(*P1), MARKER, 10), shot.rgb_at(*P1))
        self.assertTrue(near(shot.rgb_at(*P2), MARKER, 10), shot.rgb_at(*P2))
        for u, v in STROKE.edge_points(shape):
            col, row = shot.pixel(*STROKE.world(u, v))
            around = [shot.image.rgb(int(col) + dc, int(row) + dr)
                      for dc in (-1, 0, 1) for dr in (-1, 0, 1)]
            self.assertTrue(any(is_line(c) for c in around),
                            "no line at u=%g v=%g: %s" % (u, v, around))

    def check_line_widths(self, shot, shape, _):
        (u1, v1), (u2, v2) = (((0, STROKE.r0), (STROKE.length, STROKE.r1))
                              if shape == "square" else (STROKE.touch1, STROKE.touch2))
        for flip in (1, -1):
            width = line_width(shot, STROKE.world(u1, flip * v1), STROKE.world(u2, flip * v2))
            self.assertAlmostEqual(width, LINE_WIDTH, delta=0.5)


if __name__ == "__main__":
    unittest.main(verbosity=2)
