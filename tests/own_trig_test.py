"""The program's sources call no sine, cosine, arc, hyperbolic, exponential,
logarithm or power function of the C runtime: those differ in the last bit
between the Linux and the Windows build, and a last bit shows in the printed
digits. src/stroke/trig.h has the functions the geometry uses, the same on
every build (sqrt and fmod are exact everywhere and stay). Tests, which
compute expected values, may use the C ones."""

import glob
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NAMES = r"(?:a?(?:sin|cos|tan)h?|atan2|hypot|exp|exp2|expm1|log|log2|log10|log1p|pow|cbrt|erfc?|tgamma|lgamma)[fl]?"
# A call of one, bare, std:: or :: qualified; not ours (trig::sin) nor a member (x.log).
CALL = re.compile(r"(?<![\w:.>])(?:std::|::)?" + NAMES + r"\s*\(")
OURS = {"src/stroke/trig.h", "src/stroke/trig.cpp"}


def code(line):
    """A line without its // comment and its string literals."""
    line = re.sub(r'"(?:\\.|[^"\\])*"', '""', line)
    return line.split("//", 1)[0]


def offending():
    found = []
    for path in sorted(glob.glob(os.path.join(ROOT, "src/**/*.[ch]*"), recursive=True)):
        rel = os.path.relpath(path, ROOT)
        if rel in OURS or rel.endswith("_test.cpp"):
            continue
        in_block = False
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                if in_block:
                    if "*/" not in line:
                        continue
                    line, in_block = line.split("*/", 1)[1], False
                while "/*" in line:
                    head, _, rest = line.partition("/*")
                    if "*/" in rest:
                        line = head + rest.split("*/", 1)[1]
                    else:
                        line, in_block = head, True
                if CALL.search(code(line)):
                    found.append("%s:%d: %s" % (rel, number, line.strip()))
    return found


def main():
    found = offending()
    for f in found:
        print(f)
    print("%d passed, %d failed" % (0 if found else 1, 1 if found else 0))
    if found:
        print("call trig::sin, trig::cos, trig::atan2, trig::asin or trig::acos (src/stroke/trig.h) instead")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
