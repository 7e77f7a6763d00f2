"""Runs penstroke the way the host does and penstroke-view on its result,
and reads the picture back through a real SVG renderer."""

import os
import shutil
import subprocess
import xml.etree.ElementTree as ET

import png

PENSTROKE = os.environ["PENSTROKE"]
VIEW = os.environ["PENSTROKE_VIEW"]
SVG_NS = "{http://www.w3.org/2000/svg}"


def tool(name, package):
    path = shutil.which(name)
    if path is None:
        raise AssertionError("%s not found: install the Debian package %s" % (name, package))
    return path


def host_file(p1, p2, colour=5):
    """An exchange file as the host writes it for a stroke from p1 to p2."""
    return ("# written as the host writes it\nlg0\nly0\nlt1\nlc%d\n"
            "hp1 %r %r\nhp2 %r %r\n" % (colour, p1[0], p1[1], p2[0], p2[1])).encode()


def run_penstroke(directory, exchange, options):
    """penstroke's result for the exchange file `exchange` (bytes)."""
    path = os.path.join(directory, "JWC_TEMP.TXT")
    with open(path, "wb") as f:
        f.write(exchange)
    subprocess.run([PENSTROKE] + list(options), cwd=directory, check=True)
    with open(path, "rb") as f:
        return f.read()


def reference_records(exchange):
    """The host's reference points: penstroke does not carry them over."""
    return b"".join(line for line in exchange.splitlines(keepends=True)
                    if line.startswith(b"hp"))


class Picture:
    """An SVG from penstroke-view, checked for well-formedness and rendered."""

    def __init__(self, directory, records, name="view"):
        source = os.path.join(directory, name + ".txt")
        self.svg_path = os.path.join(directory, name + ".svg")
        with open(source, "wb") as f:
            f.write(records)
        subprocess.run([VIEW, source, "-o", self.svg_path], check=True)
        subprocess.run([tool("xmllint", "libxml2-utils"), "--noout", self.svg_path], check=True)
        self.root = ET.parse(self.svg_path).getroot()
        self._image = None

    def paths(self):
        return [e.get("d") for e in self.root.iter(SVG_NS + "path")]

    def image(self):
        if self._image is None:
            png_path = self.svg_path[:-4] + ".png"
            subprocess.run([tool("rsvg-convert", "librsvg2-bin"), self.svg_path, "-o", png_path],
                           check=True)
            self._image = png.read(png_path)
        return self._image

    def rgb_at(self, x, y):
        """The rendered colour at drawing point (x, y), y pointing up as in CAD."""
        image = self.image()
        vx, vy, vw, vh = (float(n) for n in self.root.get("viewBox").split())
        # preserveAspectRatio's default: scale to fit, centred.
        scale = min(image.width / vw, image.height / vh)
        col = (image.width - vw * scale) / 2 + (x - vx) * scale
        row = (image.height - vh * scale) / 2 + (-y - vy) * scale
        return image.rgb(int(col), int(row))
