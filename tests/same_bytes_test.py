"""The Linux and the Windows build write the same bytes from the same
selection: both are run here on connected lines (-c) and on single strokes
(-a), and the exchange files they leave, their standard output and error and
their exit statuses must be equal, CR LF read as LF. The angles of a stroke
come through the program's own sine, cosine and arc functions; with the C
runtimes' ones about 2 lines in 10 000 of these results differed in their
last digit.

PENSTROKE names the Linux build, PENSTROKE_WINDOWS_PROGRAM the command line
that runs the Windows one (Wine and penstroke.exe), PENSTROKE_SOURCE_DIR the
source tree (for bench/gen_exchange.py)."""

import os
import random
import shlex
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ.get("PENSTROKE_SOURCE_DIR", os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LINUX = shlex.split(os.environ.get("PENSTROKE", "penstroke"))
WINDOWS = shlex.split(os.environ.get("PENSTROKE_WINDOWS_PROGRAM", "wine penstroke.exe"))
HEADER = "lg0\nly1\nlt1\nlc2\npn1\n"
FOOTER = "hp1 0 0\nhp2 100 0\n"
SHOWN = 5  # differing lines printed for each run that differs


def generated(scratch, *args):
    out = os.path.join(scratch, "generated.txt")
    subprocess.run([sys.executable, os.path.join(SOURCE, "bench/gen_exchange.py"), *args, "--out", out],
                   check=True)
    with open(out, "rb") as f:
        return f.read()


def lines_file(points_of_lines):
    body = "".join(" %.6f %.6f %.6f %.6f\n" % line for line in points_of_lines)
    return (HEADER + body + FOOTER).encode()


def scribble(count, seed, origin=(0.0, 0.0)):
    """A random walk of short steps inside a small disc: pieces that overlap
    heavily, at every angle."""
    rng = random.Random(seed)
    x, y, out = 0.0, 0.0, []
    for _ in range(count):
        nx, ny = x + rng.uniform(-0.3, 0.3), y + rng.uniform(-0.3, 0.3)
        if nx * nx + ny * ny > 16:
            nx, ny = -nx / 2, -ny / 2
        out.append((origin[0] + x, origin[1] + y, origin[0] + nx, origin[1] + ny))
        x, y = nx, ny
    return out


def shifted(data, dx, dy):
    """The line elements of an exchange file moved by (dx, dy)."""
    out = []
    for line in data.decode().split("\n"):
        fields = line.split()
        if line.startswith(" ") and len(fields) == 4:
            x1, y1, x2, y2 = (float(f) for f in fields)
            line = " %.6f %.6f %.6f %.6f" % (x1 + dx, y1 + dy, x2 + dx, y2 + dy)
        out.append(line)
    return "\n".join(out).encode()


def run(command, data, args):
    """What a run leaves: its status, output, error and every file, CR LF as LF."""
    with tempfile.TemporaryDirectory(prefix="same-bytes.") as d:
        with open(os.path.join(d, "JWC_TEMP.TXT"), "wb") as f:
            f.write(data)
        p = subprocess.run(command + args, cwd=d, capture_output=True, stdin=subprocess.DEVNULL, timeout=600)
        files = {}
        for name in sorted(os.listdir(d)):
            with open(os.path.join(d, name), "rb") as f:
                files[name] = f.read().replace(b"\r\n", b"\n")
        return p.returncode, p.stdout.replace(b"\r\n", b"\n"), p.stderr.replace(b"\r\n", b"\n"), files


class SameBytes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory(prefix="same-bytes-inputs.") as scratch:
            curve = generated(scratch, "--curve", "--lines", "20000", "--seed", "24")
            cls.inputs = {
                "a curve of 20 000 lines": curve,
                "the same curve 1e5 units out": shifted(curve, 1e5, -3e4),
                "a mixed file of 10 000 lines": generated(scratch, "--lines", "10000", "--seed", "6"),
                "5 000 separate lines": generated(scratch, "--line-elements", "--lines", "5000", "--seed", "7"),
                "a scribble of 1 500 lines": lines_file(scribble(1500, 24)),
            }

    def compare(self, name, args):
        linux, windows = run(LINUX, self.inputs[name], args), run(WINDOWS, self.inputs[name], args)
        what = "%s, %s" % (name, " ".join(args))
        self.assertEqual(linux[0], windows[0], "%s: exit status" % what)
        self.assertEqual(linux[2], windows[2], "%s: standard error" % what)
        self.assertEqual(linux[1], windows[1], "%s: standard output" % what)
        self.assertEqual(sorted(linux[3]), sorted(windows[3]), "%s: files left" % what)
        for file_name, ours in linux[3].items():
            theirs = windows[3][file_name]
            if ours == theirs:
                continue
            a, b = ours.split(b"\n"), theirs.split(b"\n")
            differing = [(i, x, y) for i, (x, y) in enumerate(zip(a, b)) if x != y]
            shown = "\n".join("  line %d: %r | %r" % (i + 1, x, y) for i, x, y in differing[:SHOWN])
            self.fail("%s: %s differs in %d lines (Linux | Windows), of %d and %d lines:\n%s"
                      % (what, file_name, len(differing), len(a), len(b), shown))

    # Wide strokes show the most: a last-bit change of an angle moves the
    # points by more where the radius is large.
    CHAINS = {
        "a curve of 20 000 lines": (["-c", "-m2", "-l3"], ["-c", "-m3", "-l3", "-s50", "-e10"],
                                    ["-c", "-m2", "-l3", "-s2000", "-e500"]),
        "the same curve 1e5 units out": (["-c", "-m2", "-l3"],),
        "a mixed file of 10 000 lines": (["-c", "-m2", "-l3", "-s2000", "-e500"], ["-c", "-m1", "-l3", "-s5", "-e50"],
                                         ["-c", "-m3", "-l1", "-t1"]),
        "a scribble of 1 500 lines": (["-c", "-m2", "-l3"],),
    }

    def test_chains(self):
        for name, option_sets in self.CHAINS.items():
            for args in option_sets:
                with self.subTest(name=name, args=args):
                    self.compare(name, args)

    def test_single_strokes(self):
        for args in (["-a", "-m2", "-l3", "-s2000", "-e500"], ["-a", "-m3", "-l3", "-s5", "-e50"], ["-a", "-m1", "-l1"]):
            with self.subTest(args=args):
                self.compare("5 000 separate lines", args)

if __name__ == "__main__":
    unittest.main()
