#!/usr/bin/env python3
"""Writes an exchange file of exactly N lines with the host's usual mix of
records, or of line elements only (--line-elements), the same bytes for the
same seed on every machine."""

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
    ap.add_argument("--line-elements", action="store_true",
                    help="line elements between the header and the reference points, nothing else")
    ap.add_argument("--curve", action="store_true",
                    help="line elements that join into one long curve (for -c), nothing else")
    ap.add_argument("--selection", action="store_true",
                    help="paths of lines on several layers among every other kind of record (for -a and -c)")
    args = ap.parse_args()
    if args.lines < 10 or args.lines > 50000:
        ap.error("--lines must be between 10 and 50000")
    with open(args.out, "w", newline="\n") as f:
        f.write("\n".join(exchange_file(args.lines, args.seed, args.line_elements, args.curve,
                                       args.selection)) + "\n")


if __name__ == "__main__":
    main()
