#!/usr/bin/env python3
"""Writes an exchange file of exactly N lines with the host's usual mix of
records, of line elements only (--line-elements), or of one of the drawings
that the -c benchmarks stroke (--curve and the options after it), the same
bytes for the same seed on every machine."""

import argparse
import math

MASK = (1 << 64) - 1


class SplitMix64:
    """A generator of our own, so the files do not depend on Python's."""

    def __init__(self, seed):
        self.state = seed & MASK

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        return z ^ (z >> 31)

    def below(self, n):
        return self.next() % n

    def uniform(self, lo, hi):
        return lo + (hi - lo) * (self.next() >> 11) / float(1 << 53)


def coord(rng):
    # The host writes whatever precision the drawing has: mostly a few
    # decimals, sometimes its full twelve.
    digits = (3, 3, 3, 6, 12)[rng.below(5)]
    return "%.*f" % (digits, rng.uniform(-5000.0, 5000.0))


def line_element(rng):
    return " %s %s %s %s" % (coord(rng), coord(rng), coord(rng), coord(rng))


def circle(rng):
    x, y, r = coord(rng), coord(rng), "%.3f" % rng.uniform(0.5, 400.0)
    if rng.below(3):
        return "ci %s %s %s" % (x, y, r)
    # An arc: start and end angle, flattening, tilt.
    return "ci %s %s %s %.3f %.3f %.3f %.3f" % (
        x, y, r, rng.uniform(0, 360), rng.uniform(0, 360), rng.uniform(0.2, 1.0), rng.uniform(0, 90))


def point(rng):
    return "pt %s %s" % (coord(rng), coord(rng))


def attribute(rng):
    kind = rng.below(5)
    if kind == 0:
        return "lg%x" % rng.below(16)
    if kind == 1:
        return "ly%x" % rng.below(16)
    if kind == 2:
        return "lt%d" % (1 + rng.below(9))
    if kind == 3:
        return "lc%d" % (1 + rng.below(9))
    return "pn%d" % (1 + rng.below(9))


WORDS = ("plan", "section A-A", "detail 3", "north", "wall", "door", "window", "stair", "level 2")


def text_block(rng):
    # A text kind, then one to three strings placed in it.
    if rng.below(4):
        head = "cn%d" % (1 + rng.below(9))
    else:
        head = "cn0 %.1f %.1f %.1f %d" % (rng.uniform(1, 5), rng.uniform(1, 5), rng.uniform(0, 1), 1 + rng.below(9))
    lines = [head]
    for _ in range(1 + rng.below(3)):
        lines.append('ch %s %s %.6f %.6f "%s' % (
            coord(rng), coord(rng), rng.uniform(-1, 1), rng.uniform(-1, 1), WORDS[rng.below(len(WORDS))]))
    return lines


def comment(rng):
    return "# %s %d" % (WORDS[rng.below(len(WORDS))], rng.below(1000))


def body(rng):
    """Records of the drawing, as an endless stream."""
    while True:
        roll = rng.below(100)
        if roll < 82:
            yield line_element(rng)
        elif roll < 88:
            yield circle(rng)
        elif roll < 92:
            yield point(rng)
        elif roll < 96:
            yield attribute(rng)
        elif roll < 97:
            yield comment(rng)
        else:
            yield from text_block(rng)


def line_elements(rng):
    """A selection of lines only, as a user would hand to -a."""
    while True:
        yield line_element(rng)


def long_curve(rng):
    """One curve drawn as connected short lines, as a curve converted to
    lines comes: a spiral with a wobble, each line about 1 unit long, well
    under the width of a default stroke (8), every end the next one's start."""
    wobble = rng.uniform(0.5, 1.5)
    theta, previous = 0.0, None
    while True:
        radius = 60.0 + 2.0 * theta + wobble * math.sin(7 * theta)
        here = "%.6f %.6f" % (radius * math.cos(theta), radius * math.sin(theta))
        if previous is not None:
            yield " %s %s" % (previous, here)
        previous = here
        theta += 1.0 / radius


def selection(rng):
    """A selection out of a finished drawing, for -a and -c: paths of
    connected lines on eight layers, each in its own colour, line type and
    pen, among arcs, circles, points, texts, solids and records of kinds
    the program does not know, with now and then a line that is not drawn
    (a number that does not parse, a point at infinity, no length, too
    short for round tips, a second copy)."""
    while True:
        layer = rng.below(8)
        yield from ("lg0", "ly%x" % layer, "lt%d" % (1 + layer % 2), "lc%d" % (1 + layer), "pn%d" % (1 + layer % 3))
        x, y = float(rng.below(4000)), float(rng.below(4000))
        for _ in range(20 + rng.below(40)):
            nx, ny = x + rng.uniform(-30, 30), y + rng.uniform(-30, 30)
            line = " %.3f %.3f %.3f %.3f" % (x, y, nx, ny)
            yield line
            x, y = nx, ny
            roll = rng.below(100)
            if roll < 4:
                yield circle(rng)
            elif roll < 6:
                yield point(rng)
            elif roll < 7:
                yield 'ch %s %s 1 0 "%s' % (coord(rng), coord(rng), WORDS[rng.below(len(WORDS))])
            elif roll < 8:
                yield "sl %s %s %s %s %s %s" % tuple(coord(rng) for _ in range(6))
            elif roll < 9:
                yield "zz %d" % rng.below(100)
            elif roll < 10:
                yield (" 1 2 x 4", " 0 0 inf 5", " %.3f %.3f %.3f %.3f" % (x, y, x, y),
                       " %.3f %.3f %.3f %.3f" % (x, y, x + 1, y), line)[rng.below(5)]


def fixed(value, digits=6):
    # "-0.000000" is not what the host writes for a zero.
    text = "%.*f" % (digits, value)
    return text[1:] if text.lstrip("-0.") == "" and text.startswith("-") else text


def star(rng, count):
    """count lines through one node, every one a different direction, of
    lengths 50 to 100; every other one runs into the node."""
    units = []
    for i in range(count):
        angle = 2 * math.pi * (i + rng.uniform(0.1, 0.9)) / count
        length = rng.uniform(50.0, 100.0)
        end = "%s %s" % (fixed(length * math.cos(angle)), fixed(length * math.sin(angle)))
        units.append([" 0 0 %s" % end if i % 2 == 0 else " %s 0 0" % end])
    return units


def scribble(rng, count):
    """A random walk of 0.05 steps that turns by up to a right angle at every
    step, kept inside a disc of radius 4: the stroke covers the disc many
    times over."""
    units, heading = [], rng.uniform(0, 2 * math.pi)
    x = y = 0.0
    here = "%s %s" % (fixed(x), fixed(y))
    for _ in range(count):
        heading += math.radians(rng.uniform(-90.0, 90.0))
        nx, ny = x + 0.05 * math.cos(heading), y + 0.05 * math.sin(heading)
        if math.hypot(nx, ny) > 4.0:
            # Back towards the middle, still at a sharp angle.
            heading = math.atan2(-y, -x) + math.radians(rng.uniform(-60.0, 60.0))
            nx, ny = x + 0.05 * math.cos(heading), y + 0.05 * math.sin(heading)
        there = "%s %s" % (fixed(nx), fixed(ny))
        units.append([" %s %s" % (here, there)])
        x, y, here = float(there.split()[0]), float(there.split()[1]), there
    return units


def retrace(rng, count):
    """One chain that goes round a circle of radius 80 a hundred times, each
    round a little behind the one before (so that no line is a copy of
    another and no end falls on another round's ends)."""
    step = 2 * math.pi * 100 / (count + 0.5)
    phase = rng.uniform(0, 2 * math.pi)
    points = ["%s %s" % (fixed(80 * math.cos(phase + i * step)), fixed(80 * math.sin(phase + i * step)))
              for i in range(count + 1)]
    return [[" %s %s" % (points[i], points[i + 1])] for i in range(count)]


def lattice_size(count):
    """The widest grid of nodes, 8 wide to 5 high, whose lines fit in count:
    200 x 125 nodes (49 675 lines) for a 50 000-line file."""
    width = 2
    while True:
        w = width + 1
        h = max(2, round(w * 5 / 8))
        if 2 * w * h - w - h > count:
            return width, max(2, round(width * 5 / 8))
        width = w


def lattice(rng, count):
    """A grid of lines 10 units apart, split at every node, so every inner
    node has four ends: the rows from left to right, then the columns from
    bottom to top."""
    del rng
    width, height = lattice_size(count)
    units = []
    for j in range(height):
        for i in range(width - 1):
            units.append([" %d %d %d %d" % (10 * i, 10 * j, 10 * (i + 1), 10 * j)])
    for i in range(width):
        for j in range(height - 1):
            units.append([" %d %d %d %d" % (10 * i, 10 * j, 10 * i, 10 * (j + 1))])
    return units


def pairs(rng, count):
    """count // 2 chains of two lines, 6 to 10 units long at any angle to each
    other, one to a cell of a grid 30 units apart, so that no two chains
    meet."""
    units, columns = [], max(1, int(math.sqrt(count / 2 * 8 / 5)))
    for k in range(count // 2):
        cx, cy = 30.0 * (k % columns), 30.0 * (k // columns)
        a, b = rng.uniform(0, 2 * math.pi), rng.uniform(0, 2 * math.pi)
        la, lb = rng.uniform(6.0, 10.0), rng.uniform(6.0, 10.0)
        first = "%s %s" % (fixed(cx + la * math.cos(a)), fixed(cy + la * math.sin(a)))
        middle = "%s %s" % (fixed(cx), fixed(cy))
        last = "%s %s" % (fixed(cx + lb * math.cos(b)), fixed(cy + lb * math.sin(b)))
        units.append([" %s %s" % (first, middle), " %s %s" % (middle, last)])
    return units


def chain_selection(rng, count):
    """What a user selects in a finished drawing: connected lines (letters,
    outlines; 1 to 12 lines each) on three layers in three colours with two line types and two
    pens, among arcs, circles, points, texts, solids, records of kinds the
    program does not know, and the lines that draw nothing: one whose
    numbers do not parse, one with inf, one past the drawn limit, one too
    short for round tips, one of zero length, a second copy of a line."""
    units, drawn = [], []

    def line(x1, y1, x2, y2):
        return " %s %s %s %s" % (fixed(x1, 3), fixed(y1, 3), fixed(x2, 3), fixed(y2, 3))

    while len(units) < count:
        roll = rng.below(100)
        if roll < 8:
            kind = rng.below(5)
            units.append([("lg%x" % rng.below(2), "ly%s" % "152"[rng.below(3)], "lt%d" % (1 + rng.below(2)),
                           "lc%s" % "263"[rng.below(3)], "pn%d" % (1 + rng.below(2)))[kind]])
        elif roll < 60:
            # A stroke of the drawing: 1 to 12 connected lines of 3 to 15
            # units, turning by up to 60 degrees, somewhere in the sheet.
            x, y = rng.uniform(-5000, 5000), rng.uniform(-5000, 5000)
            heading, unit = rng.uniform(0, 2 * math.pi), []
            here = (float(fixed(x, 3)), float(fixed(y, 3)))
            for _ in range(1 + rng.below(12)):
                heading += math.radians(rng.uniform(-60, 60))
                step = rng.uniform(3.0, 15.0)
                there = (float(fixed(here[0] + step * math.cos(heading), 3)),
                         float(fixed(here[1] + step * math.sin(heading), 3)))
                unit.append(line(here[0], here[1], there[0], there[1]))
                here = there
            drawn.extend(unit)
            units.append(unit)
        elif roll < 70:
            units.append([circle(rng)])
        elif roll < 75:
            units.append([point(rng)])
        elif roll < 80:
            units.append(text_block(rng))
        elif roll < 85:
            corners = [coord(rng) for _ in range(6 if rng.below(2) else 8)]
            units.append(["sl " + " ".join(corners)])
        elif roll < 87:
            units.append([("qq %s %s" % (coord(rng), coord(rng)), "zz 1 2 3", "bl block 7",
                           "ex %s" % WORDS[rng.below(len(WORDS))])[rng.below(4)]])
        elif roll < 88:
            units.append([comment(rng)])
        else:
            x, y = rng.uniform(-5000, 5000), rng.uniform(-5000, 5000)
            kind = rng.below(6)
            if kind == 0:
                units.append([" %s %s 1O.5 %s" % (fixed(x, 3), fixed(y, 3), fixed(y, 3))])
            elif kind == 1:
                units.append([" %s inf %s %s" % (fixed(x, 3), fixed(x + 20, 3), fixed(y, 3))])
            elif kind == 2:
                units.append([" %s %s 1e16 %s" % (fixed(x, 3), fixed(y, 3), fixed(y, 3))])
            elif kind == 3:
                units.append([line(x, y, x + 1.5, y + 0.5)])
            elif kind == 4:
                units.append([line(x, y, x, y)])
            elif drawn:
                copy = drawn[rng.below(len(drawn))]
                if rng.below(2):
                    f = copy.split()
                    copy = " %s %s %s %s" % (f[2], f[3], f[0], f[1])
                units.append([copy])
    return units


def degrees(text):
    return math.radians(float(text))


def arc_spiral(rng, count):
    """One chain of count arcs, each about 1 unit long, on circles whose
    radius grows from 60 by 2 for each radian turned (the turns 4 pi apart,
    as in the curve of lines): a tangent-continuous spiral, every arc
    starting where the one before it ends. Each arc's centre is computed
    from the printed numbers of the arc before it, so the ends meet on the
    printed digits."""
    angle = rng.uniform(0, 360)
    radius = 60.0
    cx, cy = -radius * math.cos(math.radians(angle)), -radius * math.sin(math.radians(angle))
    start = "%.12f" % angle
    centre, r_text = (fixed(cx, 12), fixed(cy, 12)), "%.12f" % radius
    units, worst, previous_end = [], 0.0, None
    for _ in range(count):
        r = float(r_text)
        sweep = 1.0 / r
        end_angle = math.degrees(degrees(start) + sweep) % 360.0
        end = "%.12f" % end_angle
        units.append(["ci %s %s %s %s %s 1 0" % (centre[0], centre[1], r_text, start, end)])
        x, y, a = float(centre[0]), float(centre[1]), degrees(start)
        begin = (x + r * math.cos(a), y + r * math.sin(a))
        if previous_end is not None:
            worst = max(worst, math.hypot(begin[0] - previous_end[0], begin[1] - previous_end[1]))
        b = degrees(end)
        previous_end = (x + r * math.cos(b), y + r * math.sin(b))
        r_next = "%.12f" % (r + 2.0 * sweep)
        rn = float(r_next)
        centre = (fixed(previous_end[0] - rn * math.cos(b), 12), fixed(previous_end[1] - rn * math.sin(b), 12))
        r_text, start = r_next, end
    if worst > 1e-9:
        raise SystemExit("arc spiral: ends %.3g apart" % worst)
    return units


def circles(rng, count):
    """count full circles of radius 5 to 8, one to a cell of a grid 25 units
    apart: none touches another."""
    columns = max(1, int(math.sqrt(count * 8 / 5)))
    return [["ci %s %s %s" % (fixed(25.0 * (k % columns) + rng.uniform(-1, 1), 3),
                              fixed(25.0 * (k // columns) + rng.uniform(-1, 1), 3),
                              fixed(rng.uniform(5.0, 8.0), 3))]
            for k in range(count)]


DRAWINGS = {"star": star, "scribble": scribble, "retrace": retrace, "lattice": lattice, "pairs": pairs,
            "chain_selection": chain_selection, "arc_spiral": arc_spiral, "circles": circles}


def drawing_file(lines, seed, kind):
    """The header, a drawing of whole units (a unit is a chain or a text
    block: never cut), comments up to the exact count, the reference points."""
    rng = SplitMix64(seed)
    head = ["# exchange file written by the CAD program", "lg0", "ly1", "lt1", "lc2", "pn1", "cn3",
            "cn0 2.5 3 0.5 2"]
    tail = ["hp1 %s %s" % (coord(rng), coord(rng)), "hp2 %s %s" % (coord(rng), coord(rng))]
    room = lines - len(head) - len(tail)
    out = list(head)
    for unit in DRAWINGS[kind](rng, room):
        if len(out) + len(unit) > lines - len(tail):
            break
        out.extend(unit)
    while len(out) < lines - len(tail):
        out.append("# padding")
    return out + tail


def exchange_file(lines, seed, only_lines=False, curve=False, mixed_selection=False):
    rng = SplitMix64(seed)
    head = ["# exchange file written by the CAD program", "lg0", "ly1", "lt1", "lc2", "pn1", "cn3",
            "cn0 2.5 3 0.5 2"]
    tail = ["hp1 %s %s" % (coord(rng), coord(rng)), "hp2 %s %s" % (coord(rng), coord(rng))]
    out = list(head)
    records = (long_curve(rng) if curve else line_elements(rng) if only_lines
               else selection(rng) if mixed_selection else body(rng))
    while len(out) < lines - len(tail):
        out.append(next(records))
    del out[lines - len(tail):]
    return out + tail


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--lines", type=int, required=True)
    ap.add_argument("--seed", type=int, default=8)
    ap.add_argument("--out", required=True)
    kind = ap.add_mutually_exclusive_group()
    kind.add_argument("--line-elements", action="store_true",
                      help="line elements between the header and the reference points, nothing else")
    kind.add_argument("--curve", action="store_true",
                      help="line elements that join into one long curve (for -c), nothing else")
    kind.add_argument("--selection", action="store_true",
                      help="paths of lines on several layers among every other kind of record (for -a and -c)")
    for name, text in (
            ("star", "line elements through one node"),
            ("scribble", "one chain: a random walk of 0.05 steps with sharp turns inside a disc of radius 4"),
            ("retrace", "one chain going round a circle of radius 80 a hundred times"),
            ("lattice", "a grid of lines 10 apart, every inner node of degree 4 (200 x 125 nodes at 50 000 lines)"),
            ("pairs", "separate chains of two lines each"),
            ("chain-selection", "a selection of a finished drawing: lines of several layers, colours, line types "
                                "and pens among every other kind of record, and lines that draw nothing"),
            ("arc-spiral", "one chain of short arcs (ci x y r s e 1 0) meeting end to end"),
            ("circles", "separate full circles (ci x y r)")):
        kind.add_argument("--" + name, action="store_true", help=text)
    args = ap.parse_args()
    if args.lines < 10 or args.lines > 50000:
        ap.error("--lines must be between 10 and 50000")
    drawing = next((name for name in DRAWINGS if getattr(args, name)), None)
    with open(args.out, "w", newline="\n") as f:
        if drawing:
            records = drawing_file(args.lines, args.seed, drawing)
        else:
            records = exchange_file(args.lines, args.seed, args.line_elements, args.curve,
                                    args.selection)
        f.write("\n".join(records) + "\n")


if __name__ == "__main__":
    main()
