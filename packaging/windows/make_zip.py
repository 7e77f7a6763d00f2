"""Writes the Windows release zip and SHA256SUMS beside it.

The same inputs give the same bytes: the entries are written in a fixed
order with fixed times, permissions and compression, and nothing of the
builder's folders, clock or umask goes in. The entry time is the release
date of this version in CHANGELOG.md.

The top folder is "penstroke", without the version: a script that names
C:\\penstroke\\penstroke.exe keeps working when the next release is unpacked
over the last one.
"""

import argparse
import hashlib
import os
import re
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
BOM = b"\xef\xbb\xbf"

# (name in the zip, source, kind). In text, @VERSION@ stands for the
# version, and lines end in CR LF, which Notepad and cmd.exe expect;
# Markdown sources go in as .txt, which Windows opens in Notepad;
# "utf8-bom" also marks the file as UTF-8 so that Notepad does not read it
# in the ANSI code page; "cp932" is for the batch files, which cmd.exe
# reads in the console's code page: Japanese Windows' 932 (Shift_JIS).
# CHANGELOG.txt is the English history followed by the Japanese one.
SCRIPTS = ["penstroke-square.bat", "penstroke-round.bat", "penstroke-pointed.bat",
           "penstroke-solid-blue.bat", "penstroke-lines.bat", "penstroke-curve.bat"]
PREVIEW = "penstroke-preview.bat"
TOP = "penstroke"
MANIFEST = (
    [("penstroke.exe", "exe", "binary"),
     ("penstroke-view.exe", "view_exe", "binary"),
     ("README.txt", os.path.join(HERE, "README.txt"), "text"),
     ("README-ja.txt", os.path.join(HERE, "README-ja.txt"), "utf8-bom"),
     ("CHANGELOG.txt", ["CHANGELOG.md", os.path.join(HERE, "CHANGELOG-ja.md")], "utf8-bom"),
     ("LICENSE.txt", "LICENSE", "text")]
    + [(name, os.path.join(HERE, name), "cp932") for name in SCRIPTS + [PREVIEW]]
    + [("penstroke-preview.png", os.path.join("docs", "preview.png"), "binary"),
       ("examples/JWC_TEMP.TXT", os.path.join("examples", "JWC_TEMP.TXT"), "text")]
)


def release_date(source, version):
    with open(os.path.join(source, "CHANGELOG.md"), encoding="utf-8") as f:
        match = re.search(r"^## %s \((\d{4})-(\d\d)-(\d\d)\)$" % re.escape(version), f.read(),
                          re.MULTILINE)
    if match is None:
        sys.exit("CHANGELOG.md has no entry \"## %s (YYYY-MM-DD)\"" % version)
    return tuple(int(n) for n in match.groups()) + (0, 0, 0)


def contents(paths, kind, version):
    data = b""
    for i, path in enumerate(paths if isinstance(paths, list) else [paths]):
        with open(path, "rb") as f:
            data += (b"\n" if i else b"") + f.read()
    if kind == "binary":
        return data
    text = data.replace(b"@VERSION@", version.encode())
    text = text.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
    if kind == "cp932":
        return text.decode("utf-8").encode("cp932")
    return BOM + text if kind == "utf8-bom" else text


def entry(name, date, mode):
    info = zipfile.ZipInfo(name, date)
    info.create_system = 3  # Unix, so that the permissions below are read
    info.external_attr = mode << 16
    if name.endswith("/"):
        info.external_attr |= 0x10  # MS-DOS directory flag
    else:
        info.compress_type = zipfile.ZIP_DEFLATED
    return info


def write_zip(out, top, date, files):
    tmp = out + ".tmp"
    with zipfile.ZipFile(tmp, "w") as z:
        folders = [""]
        z.writestr(entry(top + "/", date, 0o40755), b"")
        for name, data in files:
            folder = os.path.dirname(name)
            if folder not in folders:
                z.writestr(entry("%s/%s/" % (top, folder), date, 0o40755), b"")
                folders.append(folder)
            mode = 0o100755 if name.endswith(".exe") else 0o100644
            z.writestr(entry("%s/%s" % (top, name), date, mode), data, compresslevel=9)
    os.replace(tmp, out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--view-exe", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    date = release_date(args.source, args.version)
    files = []
    for name, path, kind in MANIFEST:
        if path in ("exe", "view_exe"):
            path = getattr(args, path)
        elif isinstance(path, list):
            path = [os.path.join(args.source, p) for p in path]
        else:
            path = os.path.join(args.source, path)
        files.append((name, contents(path, kind, args.version)))
    write_zip(args.out, TOP, date, files)

    with open(args.out, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    sums = os.path.join(os.path.dirname(args.out), "SHA256SUMS")
    with open(sums, "w", newline="\n") as f:
        f.write("%s  %s\n" % (digest, os.path.basename(args.out)))


if __name__ == "__main__":
    main()
