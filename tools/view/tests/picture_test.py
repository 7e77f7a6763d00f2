"""Pictures of real penstroke results, checked pixel by pixel against
stroke geometry computed here."""

import math
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from viewing import Picture, VIEW, host_file, reference_records, run_penstroke  # noqa: E402

WHITE = (255, 255, 255)
PEN5 = (0, 0, 255)            # the palette's pen 5, the host's line colour here
MARKER = (0xd6, 0x33, 0x6c)   # reference points
FILL = (200, 120, 20)         # -r200 -g120 -b20


def run_try(args, **kwargs):
    """tools/try with `args`, its output captured."""
    return subprocess.run(["bash", os.path.join(REPO, "tools", "try")] + args, capture_output=True,
                          **kwargs)


def near(colour, expected, tolerance=3):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


class Stroke:
    """The three outlines of a stroke from p1 to p2, in a frame where u runs
    along the stroke from p1 and v to its left."""

    def __init__(self, p1, p2, r0, r1):
        self.p1, self.r0, self.r1 = p1, r0, r1
        dx, dy = p2[0] - p1[0], p2[1] - p1[1]
        self.length = math.hypot(dx, dy)
        self.t = (dx / self.length, dy / self.length)
        # The tip circles touch p1 and p2 from inside; the outer tangents
        # meet the radii at angle phi from the stroke's direction.
        self.c1, self.c2 = r0, self.length - r1
        phi = math.acos((r0 - r1) / (self.c2 - self.c1))
        self.touch1 = (self.c1 + r0 * math.cos(phi), r0 * math.sin(phi))
        self.touch2 = (self.c2 + r1 * math.cos(phi), r1 * math.sin(phi))

    def world(self, u, v):
        (x, y), (tx, ty) = self.p1, self.t
        return (x + u * tx - v * ty, y + u * ty + v * tx)

    def square(self, u, v):
        return 0 <= u <= self.length and abs(v) <= self.r0 + (self.r1 - self.r0) * u / self.length

    def round(self, u, v):
        in1 = math.hypot(u - self.c1, v) <= self.r0
        in2 = math.hypot(u - self.c2, v) <= self.r1
        return in1 or in2 or self._inside([self.touch1, _below(self.touch1),
                                           _below(self.touch2), self.touch2], u, v)

    def pointed(self, u, v):
        return self._inside([(0, 0), _below(self.touch1), _below(self.touch2),
                             (self.length, 0), self.touch2, self.touch1], u, v)

    @staticmethod
    def _inside(corners, u, v):
        """Inside the convex polygon `corners`, given counter-clockwise."""
        for (au, av), (bu, bv) in zip(corners, corners[1:] + corners[:1]):
            if (bu - au) * (v - av) - (bv - av) * (u - au) < 0:
                return False
        return True

    def edge_points(self, shape):
        """Points on the outline, away from the reference points."""
        mid = ((self.touch1[0] + self.touch2[0]) / 2, (self.touch1[1] + self.touch2[1]) / 2)
        if shape == "square":
            half = self.length / 2
            mid = (half, self.r0 + (self.r1 - self.r0) / 2)
        points = [mid, _below(mid)]
        if shape == "round":
            s = math.sqrt(0.5)
            points += [(self.c1 - self.r0 * s, self.r0 * s), (self.c2 + self.r1 * s, -self.r1 * s)]
        if shape == "pointed":
            points += [(self.touch1[0] / 2, self.touch1[1] / 2)]
        return points

    def clear_samples(self, shape, clearance):
        """(u, v, inside) on a half-unit grid along the stroke, leaving out
        the reference point marks and every point within `clearance` of the
        outline, where anti-aliasing blends the colours."""
        inside_of = getattr(self, shape)
        for i in range(0, int(self.length * 2) + 1):
            u = i / 2
            for j in range(-20, 21):
                v = j / 2
                if min(math.hypot(u, v), math.hypot(u - self.length, v)) < 2:
                    continue
                inside = inside_of(u, v)
                if all(inside_of(u + clearance * math.cos(k * math.pi / 4),
                                 v + clearance * math.sin(k * math.pi / 4)) == inside
                       for k in range(8)):
                    yield u, v, inside


def _below(point):
    return (point[0], -point[1])


P1, P2 = (10.0, 20.0), (90.0, 80.0)   # diagonal, so a wrong flip shows
R0, R1 = 6.0, 2.0                     # -s60 -e20
SHAPES = {"square": "-m1", "round": "-m2", "pointed": "-m3"}
OUTPUTS = {"lines": "-l1", "solids": "-l2", "both": "-l3"}


class StrokePictures(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.dir = scratch.name
        self.stroke = Stroke(P1, P2, R0, R1)

    def picture(self, shape, output):
        exchange = host_file(P1, P2)
        result = run_penstroke(self.dir, exchange,
                               [SHAPES[shape], OUTPUTS[output], "-s60", "-e20",
                                "-r200", "-g120", "-b20"])
        return Picture(self.dir, result + reference_records(exchange), shape + output)

    def check_inside_and_outside(self, picture, shape, output):
        # Lines are kept clear of: this renderer draws them 1.5 drawing units
        # wide, as it does not keep widths fixed on screen.
        clearance = 0.6 if output == "solids" else 1.4
        inside_colour = WHITE if output == "lines" else FILL
        counts = {True: 0, False: 0}
        for u, v, inside in self.stroke.clear_samples(shape, clearance):
            counts[inside] += 1
            colour = picture.rgb_at(*self.stroke.world(u, v))
            expected = inside_colour if inside else WHITE
            self.assertTrue(near(colour, expected),
                            "%s %s at u=%g v=%g: %s, not %s"
                            % (shape, output, u, v, colour, expected))
        self.assertGreater(counts[True], 100)
        self.assertGreater(counts[False], 100)

    def check_outline(self, picture, shape):
        for u, v in self.stroke.edge_points(shape):
            x, y = self.stroke.world(u, v)
            around = [picture.rgb_at(x + dx, y + dy) for dx in (-0.15, 0, 0.15)
                      for dy in (-0.15, 0, 0.15)]
            self.assertTrue(any(near(c, PEN5, 40) for c in around),
                            "%s: no pen 5 at u=%g v=%g: %s" % (shape, u, v, around))

    def check_ends(self, picture, output):
        length = self.stroke.length
        inside_colour = WHITE if output == "lines" else FILL
        self.assertEqual(picture.rgb_at(*P1), MARKER)
        self.assertEqual(picture.rgb_at(*P2), MARKER)
        for u, expected in [(2.5, inside_colour), (-1.5, WHITE),
                            (length - 2.5, inside_colour), (length + 1.5, WHITE)]:
            colour = picture.rgb_at(*self.stroke.world(u, 0))
            self.assertTrue(near(colour, expected), "u=%g: %s, not %s" % (u, colour, expected))

    def test_each_shape_and_output(self):
        for shape in SHAPES:
            for output in OUTPUTS:
                with self.subTest(shape=shape, output=output):
                    picture = self.picture(shape, output)
                    self.check_inside_and_outside(picture, shape, output)
                    self.check_ends(picture, output)
                    if output != "solids":
                        self.check_outline(picture, shape)


def path_vertices(d):
    """The start and every arc end of an SVG path of M and A commands, with
    each arc's radii and sweep flag."""
    numbers = [float(n) for n in re.findall(r"-?[0-9.]+(?:e[-+]?[0-9]+)?", d)]
    commands = re.findall(r"[MA]", d)
    assert commands[0] == "M" and set(commands[1:]) == {"A"}, d
    start, arcs = (numbers[0], numbers[1]), []
    for k in range(len(commands) - 1):
        rx, ry, _, _, sweep, x, y = numbers[2 + 7 * k: 9 + 7 * k]
        arcs.append((rx, ry, sweep, (x, y)))
    return start, arcs


class ArcEnds(unittest.TestCase):
    def check_arc(self, record, d):
        cx, cy, r, start, end = record[:5]
        first, arcs = path_vertices(d)
        vertices = [first] + [a[3] for a in arcs]
        angles = []
        for x, y in vertices:
            self.assertAlmostEqual(math.hypot(x - cx, y - cy), r, places=7)
            angles.append(math.degrees(math.atan2(y - cy, x - cx)))
        self.assertAlmostEqual((angles[0] - start + 180) % 360 - 180, 0, places=6)
        self.assertAlmostEqual((angles[-1] - end + 180) % 360 - 180, 0, places=6)
        turned = sum((b - a) % 360 for a, b in zip(angles, angles[1:]))
        self.assertAlmostEqual(turned, (end - start) % 360 or 360, places=6)
        for rx, ry, sweep, _ in arcs:
            self.assertEqual((rx, ry, sweep), (r, r, 1.0))

    def test_arcs_span_the_angles_of_their_records(self):
        with tempfile.TemporaryDirectory() as directory:
            written = [(0, 0, 10, 30, 120), (5, 5, 2, 300, 45), (-3, 2, 4.5, 10, 350),
                       (1, 1, 3, 0, 0)]
            records = b"".join(b"ci %r %r %r %r %r 1 0\n" % rec for rec in written)
            result = run_penstroke(directory, host_file((0, 0), (100, 0)), ["-m2", "-l1"])
            from_penstroke = [tuple(float(n) for n in line.split()[1:])
                              for line in result.decode("ascii", "replace").splitlines()
                              if line.startswith("ci ")]
            self.assertEqual(len(from_penstroke), 2)
            picture = Picture(directory, records + result)
            paths = [d for d in picture.paths() if "A" in d]
            for record, d in zip(written + from_penstroke, paths):
                with self.subTest(record=record):
                    self.check_arc(record, d)
            self.assertEqual(len(paths), len(written) + len(from_penstroke))


class BadInput(unittest.TestCase):
    CASES = [
        (b"ci 4 0 4 88.19", b"ci record needs 3 or 7 numbers, found 4"),
        (b" 5.1 2.0 3.5", b"line record needs 4 numbers, found 3"),
        (b"sl 0 4 0 -4 10 -1 10", b"sl record needs 6 or 8 numbers, found 7"),
        (b"sc 99 0 1 1 0 4.7 3.0", b"sc record needs 8 numbers, found 7"),
        (b"pt 1.0 2,5", b'"2,5" is not a number'),
        (b" 1 2 3 four", b'"four" is not a number'),
        (b"lc10 #ff80g0", b'"#ff80g0" is not a colour #rrggbb'),
    ]

    def test_names_the_line_and_leaves_no_picture(self):
        good = b"# from the host\nlc5\n"
        for bad, message in self.CASES:
            for existing in (None, b"an older picture"):
                with self.subTest(record=bad, existing=existing), \
                        tempfile.TemporaryDirectory() as directory:
                    source = os.path.join(directory, "in.txt")
                    target = os.path.join(directory, "out.svg")
                    with open(source, "wb") as f:
                        f.write(good + bad + b"\r\nhp1 0 0\n")
                    if existing is not None:
                        with open(target, "wb") as f:
                            f.write(existing)
                    run = subprocess.run([VIEW, source, "-o", target], capture_output=True)
                    self.assertNotEqual(run.returncode, 0)
                    self.assertIn(b"line 3: " + message + b': "' + bad + b'"', run.stderr)
                    self.assertEqual(sorted(os.listdir(directory)),
                                     ["in.txt"] + (["out.svg"] if existing else []))
                    if existing is not None:
                        with open(target, "rb") as f:
                            self.assertEqual(f.read(), existing)

    def test_writes_nothing_to_standard_output_on_bad_input(self):
        run = subprocess.run([VIEW, "-"], input=b"pt 1 2\npt 3\n", capture_output=True)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stdout, b"")
        self.assertIn(b"line 2: pt record needs 2 numbers, found 1", run.stderr)


REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))


class TryTool(unittest.TestCase):
    """tools/try as the README runs it; PENSTROKE_BUILD_DIR, set by CTest,
    has it use the build under test rather than a build of its own."""

    def test_example_prints_the_result_and_previews_it_where_called(self):
        self.assertIn("PENSTROKE_BUILD_DIR", os.environ)
        with tempfile.TemporaryDirectory() as directory:
            run = run_try(["--example", "-m2", "-l3", "-r200"], cwd=directory)
            self.assertEqual(run.returncode, 0, run.stderr)
            lines = run.stdout.decode().splitlines()
            preview = os.path.join(directory, "penstroke-preview.svg")
            self.assertEqual(lines[-1], "--- preview: " + preview)
            self.assertIn("lc10 #c80000", lines)
            self.assertEqual(sum(line.startswith("sc ") for line in lines), 2)
            # The example's elements are consumed; its reference points are shown.
            self.assertEqual(os.listdir(directory), ["penstroke-preview.svg"])
            with open(preview, "rb") as f:
                svg = f.read()
            self.assertEqual(svg.count(b"<text"), 2)
            self.assertEqual(svg.count(b'fill="#c80000"'), 3)

    def test_lines_become_line_elements_of_the_exchange_file(self):
        with tempfile.TemporaryDirectory() as directory:
            out = os.path.join(directory, "lines.svg")
            run = run_try(["--line", "0,0,100,0", "--line", "0,20,-100,20", "-a", "-m1",
                           "--out", out])
            self.assertEqual(run.returncode, 0, run.stderr)
            lines = run.stdout.decode().splitlines()
            # Square ends of radius 4 and 1, along +x and then along -x.
            expected = [(0, 4, 0, -4), (0, -4, 100, -1), (100, -1, 100, 1), (100, 1, 0, 4),
                        (0, 16, 0, 24), (0, 24, -100, 21), (-100, 21, -100, 19), (-100, 19, 0, 16)]
            drawn = [tuple(round(float(v), 9) for v in line.split())
                     for line in lines if line.startswith(" ")]
            self.assertEqual(drawn, expected)
            with open(out, "rb") as f:
                self.assertEqual(f.read().count(b"<text"), 0)  # no reference points
            bad = run_try(["--line", "0,0,1", "-a"])
            self.assertEqual(bad.returncode, 2)
            self.assertIn(b"--line needs X1,Y1,X2,Y2", bad.stderr)

    def test_connected_lines_are_one_stroke_with_c(self):
        with tempfile.TemporaryDirectory() as directory:
            out = os.path.join(directory, "chain.svg")
            run = run_try(["--line", "0,0,100,0", "--line", "100,0,100,100", "-c", "-m1",
                           "--out", out])
            self.assertEqual(run.returncode, 0, run.stderr)
            lines = run.stdout.decode().splitlines()
            # One square-ended stroke round the corner, its half-width 4 to 1
            # over the length of 200 (2.5 at the corner): the sides slope by
            # 0.015 and meet in a miter outside the corner and cross inside it.
            def crossing(sign):
                # y = sign (4 - 0.015 x) along the first line, x = 100 + sign
                # (-2.5 + 0.015 y) along the second: x = 100 - 2.5 sign + 0.06
                # - 0.000225 x.
                x = (100 - sign * 2.5 + 0.06) / (1 + 0.000225)
                return (round(x, 9), round(sign * (4 - 0.015 * x), 9))
            outer, inner = crossing(-1), crossing(1)
            expected = [(0, 4, 0, -4), (0, -4) + outer, outer + (101, 100), (101, 100, 99, 100),
                        (99, 100) + inner, inner + (0, 4)]
            drawn = [tuple(round(float(v), 9) for v in line.split())
                     for line in lines if line.startswith(" ")]
            self.assertEqual(sorted(drawn), sorted(expected))

    def test_before_shows_the_exchange_file_as_written(self):
        with tempfile.TemporaryDirectory() as directory:
            source = os.path.join(directory, "in.txt")
            with open(source, "w") as f:
                f.write("lc1\n 0 0 100 0\nlc5\n 0 20 100 20\nci 50 50 5\n")
            before = os.path.join(directory, "before.svg")
            run = run_try(["--input", source, "--before", before, "-a", "-m1",
                           "--out", os.path.join(directory, "after.svg")])
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertIn("--- before: " + before, run.stdout.decode().splitlines())
            with open(before, "rb") as f:
                svg = f.read()
            # The two lines in their own colours and the circle, nothing of a stroke.
            self.assertEqual(svg.count(b'<path d="M 0 0 L 100 0" stroke="#ff0000"'), 1)
            self.assertEqual(svg.count(b'<path d="M 0 20 L 100 20" stroke="#0000ff"'), 1)
            self.assertEqual(svg.count(b"<path"), 3)
            with open(source) as f:
                self.assertEqual(f.read(), "lc1\n 0 0 100 0\nlc5\n 0 20 100 20\nci 50 50 5\n")

    def test_points_too_close_give_the_message_and_no_stroke(self):
        with tempfile.TemporaryDirectory() as directory:
            out = os.path.join(directory, "close.svg")
            run = run_try(["--from", "0,0", "--to", "5,0", "-m2", "--out", out])
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertIn("h# 2点が近すぎます", run.stdout.decode())
            with open(out, "rb") as f:
                svg = f.read()
            self.assertNotIn(b"<path", svg)
            self.assertEqual(svg.count(b"<text"), 2)


class DocsPictures(unittest.TestCase):
    def test_readme_pictures_are_what_the_tools_make_now(self):
        docs = os.path.join(REPO, "docs")
        with tempfile.TemporaryDirectory() as directory:
            self.assertIn("PENSTROKE_BUILD_DIR", os.environ)
            subprocess.run(["bash", os.path.join(REPO, "tools", "make-pictures"), directory],
                           check=True)
            made = sorted(os.listdir(directory))
            self.assertEqual(made, sorted(n for n in os.listdir(docs) if n.endswith(".svg")))
            for name in made:
                with open(os.path.join(directory, name), "rb") as a, \
                        open(os.path.join(docs, name), "rb") as b:
                    self.assertEqual(a.read(), b.read(),
                                     "docs/%s is stale: run tools/make-pictures" % name)


if __name__ == "__main__":
    unittest.main(verbosity=2)
