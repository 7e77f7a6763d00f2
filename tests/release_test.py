"""The Windows release zip as a CAD user gets it: what it holds, its
invocation scripts run under Wine against the Linux build, and the same
bytes from a build of the same source elsewhere."""

import hashlib
import math
import os
import re
import shutil
import struct
import subprocess
import tempfile
import time
import unittest
import zipfile

ZIP = os.environ["PENSTROKE_ZIP"]
VERSION = os.environ["PENSTROKE_VERSION"]
SOURCE = os.environ["PENSTROKE_SOURCE_DIR"]
# No version in the top folder: scripts that name the program's full path
# keep working from one release to the next.
TOP = "penstroke/"
SCRIPTS = ["penstroke-square.bat", "penstroke-round.bat", "penstroke-pointed.bat",
           "penstroke-solid-blue.bat", "penstroke-lines.bat", "penstroke-curve.bat"]
PREVIEW = "penstroke-preview.bat"
ENTRIES = ([TOP, TOP + "penstroke.exe", TOP + "penstroke-view.exe", TOP + "README.txt",
            TOP + "README-ja.txt", TOP + "CHANGELOG.txt", TOP + "LICENSE.txt"]
           + [TOP + s for s in SCRIPTS + [PREVIEW]]
           + [TOP + "penstroke-preview.png", TOP + "examples/", TOP + "examples/JWC_TEMP.TXT"])
TEXTS = [e for e in ENTRIES if not e.endswith(("/", ".exe", ".png"))]
# What cmd.exe echoes of a batch file: its lines that are no comment.
ECHOED = re.compile(r"^(?!rem\b|@echo off).*$", re.MULTILINE | re.IGNORECASE)


def read_zip(path=ZIP):
    with zipfile.ZipFile(path) as z:
        return z.infolist(), {i.filename: z.read(i) for i in z.infolist()}


def release_date():
    with open(os.path.join(SOURCE, "CHANGELOG.md"), encoding="utf-8") as f:
        first = re.search(r"^## (\S+) \((\d+)-(\d+)-(\d+)\)$", f.read(), re.MULTILINE)
    return first.group(1), tuple(int(n) for n in first.groups()[1:]) + (0, 0, 0)


def pe_time_stamp(exe):
    """The link time in the PE file header (0 when none was written)."""
    (pe,) = struct.unpack_from("<I", exe, 0x3C)
    assert exe[pe:pe + 4] == b"PE\0\0"
    return struct.unpack_from("<I", exe, pe + 8)[0]


def pe_offset(exe, rva):
    """The file offset of a relative virtual address, through the section table."""
    (pe,) = struct.unpack_from("<I", exe, 0x3C)
    sections, optional_size = struct.unpack_from("<H12xH", exe, pe + 6)
    for i in range(sections):
        size, start, _, raw = struct.unpack_from("<IIII", exe, pe + 24 + optional_size + 40 * i + 8)
        if start <= rva < start + size:
            return raw + rva - start
    raise AssertionError("address %#x is in no section" % rva)


def pe_resource(exe, kind):
    """The first resource of `kind` (its first name, first language) and the
    time stamps of the resource directories on the way to it; None when the
    .exe has none."""
    (pe,) = struct.unpack_from("<I", exe, 0x3C)
    assert struct.unpack_from("<H", exe, pe + 24)[0] == 0x20B, "not a 64-bit PE file"
    (rva,) = struct.unpack_from("<I", exe, pe + 24 + 112 + 8 * 2)  # data directory 2
    if rva == 0:
        return None
    base = pe_offset(exe, rva)

    def entries(directory):
        stamp, named, numbered = struct.unpack_from("<4xI4xHH", exe, base + directory)
        return stamp, [struct.unpack_from("<II", exe, base + directory + 16 + 8 * i)
                       for i in range(named + numbered)]

    stamps = []
    stamp, types = entries(0)
    stamps.append(stamp)
    target = dict(types).get(kind)
    if target is None:
        return None
    for _ in ("name", "language"):
        assert target & 0x80000000, "a directory was expected"
        stamp, below = entries(target & 0x7FFFFFFF)
        stamps.append(stamp)
        target = below[0][1]
    data, size = struct.unpack_from("<II", exe, base + target)
    return exe[pe_offset(exe, data):pe_offset(exe, data) + size], stamps


def version_nodes(block, start, end):
    """The VS_VERSIONINFO nodes from `start` to `end`: key, value, and where
    their children lie. Text values (type 1) count their length in UTF-16
    units, binary ones in bytes; every part is aligned on 4 bytes."""
    align = lambda n: (n + 3) & ~3
    while start < end:
        length, value_length, text = struct.unpack_from("<HHH", block, start)
        key_end = start + 6
        while block[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = block[start + 6:key_end].decode("utf-16-le")
        value_start = align(key_end + 2)
        value_end = value_start + (value_length * 2 if text else value_length)
        yield key, block[value_start:value_end], align(value_end), start + length
        start = align(start + length)


def version_info(block):
    """The fixed file version (four numbers), the product version, and the
    strings of the first string table."""
    ((key, fixed, children, end),) = version_nodes(block, 0, len(block))
    assert key == "VS_VERSION_INFO"
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    assert signature == 0xFEEF04BD
    split = lambda ms, ls: (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    strings = {}
    for key, _, table_start, table_end in version_nodes(block, children, end):
        if key == "StringFileInfo":
            ((_, _, first, last),) = list(version_nodes(block, table_start, table_end))[:1]
            strings = {k: v.decode("utf-16-le").rstrip("\0")
                       for k, v, _, _ in version_nodes(block, first, last)}
    return split(file_ms, file_ls), split(product_ms, product_ls), strings


class ZipContents(unittest.TestCase):
    def setUp(self):
        self.infos, self.data = read_zip()

    def test_entries_in_order_under_one_folder_with_fixed_times_and_modes(self):
        self.assertEqual([i.filename for i in self.infos], ENTRIES)
        version, date = release_date()
        self.assertEqual(version, VERSION, "CHANGELOG.md's first entry is not this version")
        for info in self.infos:
            with self.subTest(entry=info.filename):
                self.assertEqual(info.date_time, date)
                self.assertEqual(info.extra, b"")
                mode = info.external_attr >> 16
                expected = (0o40755 if info.is_dir() else
                            0o100755 if info.filename.endswith(".exe") else 0o100644)
                self.assertEqual(mode, expected, oct(mode))

    def test_sha256sums_names_this_zip(self):
        with open(ZIP, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        with open(os.path.join(os.path.dirname(ZIP), "SHA256SUMS")) as f:
            self.assertEqual(f.read(), "%s  %s\n" % (digest, os.path.basename(ZIP)))

    def test_programs_carry_no_time_stamp_and_no_build_folder(self):
        for name in ("penstroke.exe", "penstroke-view.exe"):
            with self.subTest(program=name):
                exe = self.data[TOP + name]
                self.assertEqual(pe_time_stamp(exe), 0)
                for folder in {SOURCE, os.path.dirname(ZIP)}:
                    self.assertNotIn(folder.encode(), exe)
                # A source file's name, however short the folder it was built
                # in: a relative path to it would be in the file too.
                self.assertNotIn(b".cpp", exe)

    def test_exe_tells_windows_its_version_product_and_licence(self):
        found = pe_resource(self.data[TOP + "penstroke.exe"], 16)  # RT_VERSION
        self.assertIsNotNone(found, "penstroke.exe has no version resource")
        block, stamps = found
        self.assertEqual(stamps, [0, 0, 0], "the resource directories carry a time")
        file_version, product_version, strings = version_info(block)
        numbers = tuple(int(n) for n in VERSION.split(".")) + (0,)
        self.assertEqual(file_version, numbers)
        self.assertEqual(product_version, numbers)
        with open(os.path.join(SOURCE, "LICENSE"), encoding="utf-8") as f:
            copyright_line = re.search(r"^Copyright .*$", f.read(), re.MULTILINE).group(0)
        self.assertEqual(strings["ProductName"], "penstroke")
        self.assertEqual(strings["ProductVersion"], VERSION)
        self.assertEqual(strings["FileVersion"], VERSION)
        self.assertEqual(strings["OriginalFilename"], "penstroke.exe")
        self.assertEqual(strings["LegalCopyright"], copyright_line + ", MIT License")
        self.assertIn("pen strokes", strings["FileDescription"])

    def test_texts_have_cr_lf_line_ends_and_notepad_readable_encodings(self):
        for name in TEXTS:
            with self.subTest(entry=name):
                data = self.data[name]
                self.assertTrue(data.endswith(b"\r\n"))
                self.assertEqual(data.count(b"\n"), data.count(b"\r\n"))
                if name.endswith(("-ja.txt", "CHANGELOG.txt")):
                    self.assertTrue(data.startswith(b"\xef\xbb\xbf"))
                    text = data[3:].decode("utf-8")
                    self.assertTrue(any(ord(c) > 0x3000 for c in text))
                elif name.endswith(".bat"):
                    # Japanese Windows' cmd.exe reads a batch file in code
                    # page 932. No second byte of a character it echoes is
                    # one that cmd.exe reads as a command's "^" or "|" where
                    # the console has another code page.
                    text = data.decode("cp932")
                    self.assertTrue(any(ord(c) > 0x3000 for c in text))
                    for line in ECHOED.findall(text):
                        for c in line:
                            self.assertNotIn(c.encode("cp932")[1:], (b"^", b"|"), line)
                else:
                    data.decode("ascii")

    def test_licence_and_example_are_the_repository_files(self):
        for name, source in [("LICENSE.txt", "LICENSE"),
                             ("examples/JWC_TEMP.TXT", "examples/JWC_TEMP.TXT"),
                             ("penstroke-preview.png", "docs/preview.png")]:
            with open(os.path.join(SOURCE, source), "rb") as f:
                shipped = self.data[TOP + name]
                if not name.endswith(".png"):
                    shipped = shipped.replace(b"\r\n", b"\n")
                self.assertEqual(shipped, f.read())
        self.assertIn(b"MIT License", self.data[TOP + "LICENSE.txt"])
        # The history in English, then in Japanese.
        halves = []
        for source in ("CHANGELOG.md", "packaging/windows/CHANGELOG-ja.md"):
            with open(os.path.join(SOURCE, source), "rb") as f:
                halves.append(f.read())
        self.assertEqual(self.data[TOP + "CHANGELOG.txt"].replace(b"\r\n", b"\n"),
                         b"\xef\xbb\xbf" + b"\n".join(halves))


def read_me(name):
    return read_zip()[1][TOP + name].decode("utf-8-sig").replace("\r\n", "\n")


# A failure's message as a read-me quotes it, up to the file's name.
MESSAGE = r"Cannot \w+ file: JWC_[A-Za-z0-9]+\.[A-Z$]+"


def exit_status_messages():
    """The messages of the README's table of exit statuses, which holds the
    program's own table row for row."""
    text = read_me_text("README.md")
    table = text[text.index("\n## Exit statuses\n"):]
    table = table[:table.index("\n## ", 1)]
    return set(re.findall("`(%s)" % MESSAGE, table))


def ground(text):
    """What a read-me tells in names and numbers, whatever its language."""
    return {
        "options": set(re.findall(r"(?<![\w-])(?:-[msel]N|-[rgb]N|-t[0-3N]|-[wdx]N|--help"
                                  r"|-a(?!\w)|-c(?!\w)|[-/][h?v](?![\w?])|--version"
                                  r"|[-/]help|[-/]version)", text)),
        "files": set(re.findall(r"JWC_[A-Za-z0-9]+\.[A-Z$]+|jwc_temp\.txt|penstroke[\w-]*\.\w+"
                                r"|README[\w-]*\.txt|LICENSE\.txt|CHANGELOG\.txt", text)),
        "statuses": set(re.findall(r"^ *(0|1|-1|255) ", text, re.MULTILINE)),
        "messages": set(re.findall(MESSAGE + r"|illegal Option", text)),
        "sections": len(re.findall(r"^-{4,}$", text, re.MULTILINE)),
    }


# The sections a Windows user looks for, in each read-me of the zip and of
# the repository ("Updating" in every one).
SECTIONS = {
    "README.txt": ["Options at a glance", "Requirements", "What is in this folder", "Install",
                   "Preview", "Updating", "Options", "Help and version", "Exit status and files",
                   "Troubleshooting", "Version history", "Licence and disclaimer"],
    "README-ja.txt": ["オプション早見表", "動作環境", "このフォルダーの中身", "インストール",
                      "プレビュー", "アップデート方法", "オプション", "使い方とバージョンの表示",
                      "終了コードとファイル", "困ったとき", "更新履歴", "ライセンスと免責"],
    "README.md": ["On Windows", "Requirements", "Install", "Options at a glance", "Updating",
                  "When something goes wrong", "Version history, licence and disclaimer"],
    "README.ja.md": ["動作環境", "インストール", "オプション早見表", "アップデート方法", "困ったとき",
                     "更新履歴・ライセンス・免責"],
}
LISTING = {"README.txt": "What is in this folder", "README-ja.txt": "このフォルダーの中身"}

# A Windows path: absolute from C:\, or relative through a folder of the zip.
WINDOWS_PATH = re.compile(r"[A-Za-z]:\\[A-Za-z0-9_.$\\-]*"
                          r"|(?<![A-Za-z0-9_.$%~:\\-])[A-Za-z0-9_.$-]+(?:\\[A-Za-z0-9_.$-]+)+")


def in_zip(path):
    """The entry below the zip's top folder that a read-me's path names ("" for
    the folder itself), or None when it names no place in the unpacked zip.
    The zip is unpacked to C:\, which then holds its top folder."""
    path = path.rstrip(".")  # a sentence's full stop
    if path == "C:\\":
        return ""
    if path.startswith("C:"):
        inside = re.match(r"C:\\penstroke(?:\\|$)(.*)", path)
        if inside is None:
            return None
        path = inside.group(1)
    return path.rstrip("\\").replace("\\", "/")


def read_me_text(name):
    """A read-me of the zip, or of the repository (the .md ones)."""
    if name.endswith(".md"):
        with open(os.path.join(SOURCE, name), encoding="utf-8") as f:
            return f.read()
    return read_me(name)


def section_titles(name, text):
    if name.endswith(".md"):
        return re.findall(r"^#{2,3} (.+)$", text, re.MULTILINE)
    return re.findall(r"^(.+)\n-{4,}$", text, re.MULTILINE)


def section(text, title):
    """The text of one underlined section of a read-me of the zip."""
    start = re.search(r"^%s\n-{4,}\n" % re.escape(title), text, re.MULTILINE).end()
    after = re.search(r"^.+\n-{4,}$", text[start:], re.MULTILINE)
    return text[start:start + after.start()] if after else text[start:]


class ReadMes(unittest.TestCase):
    def test_every_path_a_read_me_names_is_in_the_zip(self):
        entries = {e[len(TOP):].rstrip("/") for e in ENTRIES}
        for name in SECTIONS:
            with self.subTest(read_me=name):
                paths = set(WINDOWS_PATH.findall(read_me_text(name)))
                self.assertIn("C:\\penstroke\\penstroke.exe", paths)
                for path in paths:
                    self.assertIn(in_zip(path), entries, path)

    def test_the_folder_listing_is_the_zip(self):
        files = {e[len(TOP):].replace("/", "\\") for e in ENTRIES if not e.endswith("/")}
        for name, title in LISTING.items():
            with self.subTest(read_me=name):
                listed = re.findall(r"^  (\S+\.\S+)  ", section(read_me(name), title), re.MULTILINE)
                self.assertEqual(sorted(listed), sorted(files))

    def test_each_has_the_sections_a_user_looks_for(self):
        for name, titles in SECTIONS.items():
            with self.subTest(read_me=name):
                found = section_titles(name, read_me_text(name))
                for title in titles:
                    self.assertIn(title, found)

    def test_both_languages_cover_the_same_ground(self):
        english, japanese = ground(read_me("README.txt")), ground(read_me("README-ja.txt"))
        self.assertEqual(english, japanese)
        for letter in "mselrgbtwdxac":
            self.assertTrue(any(o[1] == letter for o in english["options"]), letter)
        for switch in ("-help", "/help", "-h", "/?", "-version", "/version", "-v", "/v"):
            self.assertIn(switch, english["options"])
        self.assertEqual(english["statuses"], {"0", "1", "-1"})
        self.assertEqual(english["messages"], exit_status_messages() | {"illegal Option"})
        for name in SCRIPTS + ["penstroke.exe", "JWC_TEMP.TXT", "JWC_TEMP.$$$", "LICENSE.txt"]:
            self.assertIn(name, english["files"])

    def test_both_name_the_licence_and_this_version(self):
        for name in ("README.txt", "README-ja.txt"):
            with self.subTest(name=name):
                text = read_me(name)
                self.assertIn("MIT", text)
                self.assertIn("penstroke " + VERSION, text)
                self.assertNotIn("@VERSION@", text)
                self.assertNotIn(SOURCE, text)


def wine(args, cwd, stdin=subprocess.DEVNULL):
    """Runs a Windows program as on a Japanese Windows (console code page
    932); CTest has set the prefix, Wine's quiet and the command that starts
    Wine."""
    return subprocess.run(os.environ["PENSTROKE_WINE"].split() + args, cwd=cwd, stdin=stdin,
                          capture_output=True, timeout=120,
                          env=dict(os.environ, LC_ALL="ja_JP.UTF-8"))


def windows_path(path):
    """The Wine drive Z: is the Linux root."""
    return "Z:" + path.replace("/", "\\")


def script_options(script):
    """The options of the script's one penstroke command line."""
    lines = [line for line in script.decode("cp932").splitlines()
             if "penstroke.exe" in line and not line.lower().startswith("rem")]
    assert len(lines) == 1, lines
    options = re.split(r"penstroke\.exe\"?", lines[0], maxsplit=1)[1]
    return options.split(" 2>")[0].split()


def console(data):
    """What a Japanese console shows of a program's bytes."""
    return data.decode("cp932").replace("\r\n", "\n")


def table_rows(text, title, first):
    """The rows of a read-me's table in section `title`: the lines that start
    with two spaces and a word matching `first`, split at runs of two or
    more spaces."""
    return [re.split(r" {2,}", line.strip())
            for line in section(text, title).splitlines()
            if re.match(r"  (?:%s)(?: |$)" % first, line)]


def exit_rows(text, title):
    """The read-me's table of exit statuses: (status, the lines the window
    shows: the message if any, and the reason), N standing for the lines."""
    lines = section(text, title).splitlines()
    rows = []
    for i, line in enumerate(lines):
        match = re.match(r"  (0|1|-1) +(\S.*)$", line)
        if match:
            shown = [match.group(2)]
            if shown[0].startswith("Cannot "):
                shown.append(lines[i + 1].strip())
            rows.append((int(match.group(1)), shown))
    return rows


class ScriptRuns(unittest.TestCase):
    """A walk through the zip as a Japanese user takes it under Wine: unpack,
    the first stroke, each script, each failure and warning, the help
    switches, the options of the tables, and the preview. The console's
    code page is 932; a key waits on each window's standard input."""

    def setUp(self):
        scratch = tempfile.TemporaryDirectory(prefix="penstroke release ")  # a space, as in "Program Files"
        self.addCleanup(scratch.cleanup)
        self.dir = scratch.name
        with zipfile.ZipFile(ZIP) as z:
            z.extractall(os.path.join(self.dir, "unpacked"))
        self.unpacked = os.path.join(self.dir, "unpacked", TOP)
        with open(os.path.join(self.unpacked, "examples", "JWC_TEMP.TXT"), "rb") as f:
            self.example = f.read()
        self.japanese = read_me("README-ja.txt")

    def fresh_dir(self, name, exchange):
        path = os.path.join(self.dir, name)
        os.mkdir(path)
        if exchange is not None:
            with open(os.path.join(path, "JWC_TEMP.TXT"), "wb") as f:
                f.write(exchange)
        return path

    def own_script(self, name, options):
        """A batch file of the user's own, made as the read-mes say: a bundled
        one copied under a new name, its options changed."""
        with open(os.path.join(self.unpacked, "penstroke-round.bat"), "rb") as f:
            text = f.read()
        text = text.replace(b"-m2 -s40 -e10 -l1 2>", options.encode() + b" 2>")
        with open(os.path.join(self.unpacked, name), "wb") as f:
            f.write(text)
        return name

    def linux_result(self, name, options):
        where = self.fresh_dir(name, self.example.replace(b"\r\n", b"\n"))
        run = subprocess.run([os.environ["PENSTROKE"]] + options, cwd=where, capture_output=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(os.path.join(where, "JWC_TEMP.TXT"), "rb") as f:
            return f.read()

    def run_script(self, script, where, *args, keys=b"\r\n"):
        """Runs a script as the CAD program does, with `keys` waiting on its
        standard input; returns the run and how many bytes of them were read,
        which is how a window kept open for a key shows under Wine."""
        with tempfile.TemporaryFile() as stdin:
            stdin.write(keys)
            stdin.seek(0)
            # With arguments in quotes too, "call" keeps cmd /c from taking
            # the first and the last quote away.
            run = wine(["cmd", "/c"] + (["call"] if args else [])
                       + [windows_path(os.path.join(self.unpacked, script))] + list(args),
                       where, stdin=stdin)
            return run, os.lseek(stdin.fileno(), 0, os.SEEK_CUR)

    def reason(self, status, key, lines=None):
        """What the window shows for the Japanese read-me's row of `status`
        that holds `key`: the message and the reason, N replaced by the lines
        found, a message ending in a space as the program prints it."""
        rows = [shown for s, shown in exit_rows(self.japanese, "終了コードとファイル")
                if s == status and key in "".join(shown)]
        self.assertEqual(len(rows), 1, (status, key))
        told = "".join(line + "\n" for line in rows[0])
        told = re.sub(r"^(Cannot \w+ file: \S+)$", r"\1 ", told, flags=re.MULTILINE)
        return told.replace(" N ", " %d " % lines) if lines else told

    def test_each_script_draws_what_the_linux_build_draws(self):
        for script in SCRIPTS:
            with self.subTest(script=script):
                with open(os.path.join(self.unpacked, script), "rb") as f:
                    options = script_options(f.read())
                # The host runs the script in the folder of its exchange file,
                # not in the folder of the script.
                where = self.fresh_dir(script + ".windows", self.example)
                run, keys_read = self.run_script(script, where)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual((run.stdout, run.stderr), (b"", b""))
                self.assertEqual(keys_read, 0, "the window waited for a key after a good run")
                self.assertEqual(os.listdir(where), ["JWC_TEMP.TXT"])
                with open(os.path.join(where, "JWC_TEMP.TXT"), "rb") as f:
                    result = f.read()
                self.assertNotEqual(result, self.example)
                self.assertEqual(result.replace(b"\r\n", b"\n"),
                                 self.linux_result(script + ".linux", options))

    def test_the_window_waits_exactly_when_there_is_something_to_read(self):
        over = b"#\r\n" * 50001
        sixty = b"#\r\n" * 60000
        lower = {"jwc_temp.txt": self.example, "JWC_x2x2.$$": b"# stale\r\n"}
        folder = {"JWC_TEMP.TXT": self.example, "JWC_TEMP.$$$/": b""}
        # (script, case, files before, status, a part of the read-me's row,
        # lines found); an overflow leaves its record in JWC_TEMP.$$$.
        cases = [(script, "no exchange file", {}, -1, "JWC_TEMP.TXT がありません", None)
                 for script in SCRIPTS]
        cases += [
            (SCRIPTS[0], "over the limit", {"JWC_TEMP.TXT": over}, 1, "何も描かず", 50001),
            (SCRIPTS[1], "60000 lines", {"JWC_TEMP.TXT": sixty}, 1, "何も描かず", 60000),
            (SCRIPTS[0], "a leftover transit file under Wine", lower, -1, "JWC_x2x2.$$ を削除", None),
            (self.own_script("penstroke-trace.bat", "-m2 -s40 -e10 -l1 -t1"),
             "a folder named JWC_TEMP.$$$", folder, -1, "トレースの結果", None),
            (SCRIPTS[2], "over the limit beside a folder named JWC_TEMP.$$$",
             {"JWC_TEMP.TXT": over, "JWC_TEMP.$$$/": b""}, -1, "そのメッセージも", 50001),
            # Warnings after a good run.
            (self.own_script("penstroke-typo.bat", "-m2 -q -s40"), "an unknown option",
             {"JWC_TEMP.TXT": self.example}, 0, None, None),
            (self.own_script("penstroke-wide.bat", "-m2 -s600"), "points too close",
             {"JWC_TEMP.TXT": self.example}, 0, "2 点が近すぎて", None),
        ]
        for script, name, files, status, key, lines in cases:
            with self.subTest(script=script, case=name):
                where = self.fresh_dir("%s %s" % (script, name), None)
                for file, data in files.items():
                    if file.endswith("/"):
                        os.mkdir(os.path.join(where, file))
                        continue
                    with open(os.path.join(where, file), "wb") as f:
                        f.write(data)
                run, keys_read = self.run_script(script, where)
                self.assertEqual(run.returncode, status & 0xFF, run.stderr)
                told = "\n illegal Option.\n" if key is None else self.reason(status, key, lines)
                self.assertEqual(console(run.stderr), told)
                self.assertGreater(keys_read, 0, "the window closed without waiting for a key")
                said = console(run.stdout)
                if status == 0:
                    self.assertIn("上の警告があります", said)
                    with open(os.path.join(where, "JWC_TEMP.TXT"), "rb") as f:
                        self.assertNotEqual(f.read(), files["JWC_TEMP.TXT"], "nothing was drawn")
                else:
                    self.assertIn("終了コード %d" % status, said)
                    self.assertIn("exit status %d" % status, said)
                # The script leaves nothing of its own in the CAD program's folder.
                left = {f.rstrip("/") for f in files} | ({"JWC_TEMP.$$$"} if status == 1 else set())
                self.assertEqual(set(os.listdir(where)), left)

    def test_a_read_only_exchange_file_is_replaced_under_wine(self):
        # Windows refuses the replace (the read-me says so); Wine, on Linux's
        # permissions, replaces the file all the same.
        where = self.fresh_dir("read-only", self.example)
        os.chmod(os.path.join(where, "JWC_TEMP.TXT"), 0o444)
        run, keys_read = self.run_script(SCRIPTS[1], where)
        self.assertEqual((run.returncode, run.stderr, keys_read), (0, b"", 0))
        with open(os.path.join(where, "JWC_TEMP.TXT"), "rb") as f:
            self.assertNotEqual(f.read(), self.example)

    def test_the_help_switches_of_the_read_mes_answer_and_touch_no_file(self):
        for name, title in [("README.txt", "Help and version"),
                            ("README-ja.txt", "使い方とバージョンの表示")]:
            rows = table_rows(read_me(name), title, r"--?\w+")
            self.assertEqual(len(rows), 2, rows)
            for row, starts in zip(rows, ["usage: penstroke [options]\n",
                                          "penstroke %s\n" % VERSION]):
                switches = [field for field in row if field[0] in "-/"]
                self.assertEqual(len(switches), len(row) - 1, row)
                for switch in switches + [switches[0].upper(), switches[-1].upper()]:
                    with self.subTest(read_me=name, switch=switch):
                        where = tempfile.mkdtemp(dir=self.dir)  # "?" is no name for Windows
                        with open(os.path.join(where, "JWC_TEMP.TXT"), "wb") as f:
                            f.write(self.example)
                        exe = windows_path(os.path.join(self.unpacked, "penstroke.exe"))
                        run = wine([exe, switch], where)
                        self.assertEqual((run.returncode, run.stderr), (0, b""))
                        self.assertTrue(console(run.stdout).startswith(starts), run.stdout)
                        self.assertEqual(os.listdir(where), ["JWC_TEMP.TXT"])
                        with open(os.path.join(where, "JWC_TEMP.TXT"), "rb") as f:
                            self.assertEqual(f.read(), self.example)

    def stroke_of(self, options):
        """The records between the "# " lines of penstroke.exe's result on
        the example, and its standard error."""
        where = tempfile.mkdtemp(dir=self.dir)
        with open(os.path.join(where, "JWC_TEMP.TXT"), "wb") as f:
            f.write(self.example)
        run = wine([windows_path(os.path.join(self.unpacked, "penstroke.exe"))] + options, where)
        self.assertEqual(run.returncode, 0, run.stderr)
        kept = os.path.join(where, "JWC_TEMP.$$$")
        with open(kept if os.path.exists(kept) else os.path.join(where, "JWC_TEMP.TXT"), "rb") as f:
            result = f.read().decode("cp932").split("\r\n")
        first = result.index("# ")
        return result[first + 1:result.index("# ", first + 1)], run.stderr, os.path.exists(kept)

    def test_the_options_at_a_glance_draw_what_the_read_mes_say(self):
        # The example's points are (0, 0) and (100, 30); its line element
        # runs from (0, 0) to (50, 20).
        for name, title in [("README.txt", "Options at a glance"),
                            ("README-ja.txt", "オプション早見表")]:
            options = [row[0] for row in table_rows(read_me(name), title, r"-\S+")]
            self.assertEqual(options, ["-m1 / -m2 / -m3", "-s40 -e10", "-l1 / -l2 / -l3",
                                       "-r -g -b", "-a", "-c", "-t1"], name)
        lines_only = lambda records: all(re.match(r" \S+ \S+ \S+ \S+$|ci |lc", r) for r in records)
        solids_only = lambda records: all(re.match(r"s[lc] |lc", r) for r in records)
        arcs = lambda records: any(r.startswith(("ci ", "sc ")) for r in records)
        for option in ["-m1", "-m2", "-m3", "-s40", "-e10", "-l1", "-l2", "-l3", "-r255", "-g255",
                       "-b255", "-a", "-c", "-t1"]:
            with self.subTest(option=option):
                records, err, kept = self.stroke_of([option])
                self.assertEqual(err, b"")  # not " illegal Option."
                self.assertTrue(records)
                self.assertEqual(kept, option == "-t1")
        self.assertFalse(arcs(self.stroke_of(["-m1", "-l3"])[0]))
        self.assertTrue(arcs(self.stroke_of(["-m2", "-l3"])[0]))
        self.assertTrue(lines_only(self.stroke_of(["-l1"])[0]))
        self.assertTrue(solids_only(self.stroke_of(["-l2"])[0]))
        both = self.stroke_of(["-l3"])[0]
        self.assertTrue(any(r.startswith("sl ") for r in both) and any(r.startswith(" ") for r in both))
        self.assertIn("lc10 #ff8000", self.stroke_of(["-l2", "-r255", "-g128"])[0])
        # -s40 -e10: radii 4.0 at point 1 and 1.0 at point 2, across the
        # stroke: the square ends' corners are the points plus and minus the
        # radius along the unit normal of (100, 30).
        norm = math.hypot(100, 30)
        nx, ny = -30 / norm, 100 / norm
        corners = {(round(x * r + px, 9), round(y * r + py, 9))
                   for (px, py, r) in [(0, 0, 4.0), (100, 30, 1.0)] for x, y in [(nx, ny), (-nx, -ny)]}
        drawn = set()
        for record in self.stroke_of(["-m1", "-s40", "-e10", "-l1"])[0]:
            if record.startswith(" "):
                x1, y1, x2, y2 = map(float, record.split())
                drawn |= {(round(x1, 9), round(y1, 9)), (round(x2, 9), round(y2, 9))}
        self.assertEqual(drawn, corners)
        # -a and -c: along the line element instead, within the radius of it.
        for option in ("-a", "-c"):
            for record in self.stroke_of([option, "-m1", "-l1"])[0]:
                if record.startswith(" "):
                    for x, y in zip(*[iter(map(float, record.split()))] * 2):
                        self.assertLess(x, 50 + 4.01, option)
        # The full list's claims: -m0 and -m4 draw nothing.
        for option in ("-m0", "-m4"):
            self.assertEqual(self.stroke_of([option])[0], [], option)

    def test_the_preview_shows_any_script_and_changes_no_exchange_file(self):
        opened = os.path.join(self.dir, "opened.txt")
        # The program Windows opens .svg files with: here one that notes
        # which file it was given.
        for key, value in [("HKCR\\.svg", "penstroke.test.svg"),
                           ("HKCR\\penstroke.test.svg\\shell\\open\\command",
                            'C:\\windows\\system32\\cmd.exe /c echo %%1>"%s"' % windows_path(opened))]:
            run = wine(["reg", "add", key, "/ve", "/d", value.replace("%%", "%"), "/f"], self.dir)
            self.assertEqual(run.returncode, 0, run.stderr)
        cases = [
            ("a bundled script, named", [PREVIEW, "penstroke-solid-blue.bat"], self.example,
             b"", "#1e78c8", 0),
            ("chosen from the list", [PREVIEW], self.example, b"5\r\n", "#1e78c8", 0),
            ("a script of one's own, by its path, warning", [
                PREVIEW, windows_path(os.path.join(self.unpacked, self.own_script(
                    "penstroke-typo.bat", "-m2 -q -s40 -l2 -r255")))], self.example, b"\r\n",
             "#ff0000", 1),
            ("no exchange file: the example", [PREVIEW, "penstroke-solid-blue.bat"], None, b"",
             "#1e78c8", 0),
        ]
        for name, args, exchange, keys, colour, waits in cases:
            with self.subTest(case=name):
                if os.path.exists(opened):
                    os.remove(opened)
                where = self.fresh_dir("preview " + name, exchange)
                run, keys_read = self.run_script(args[0], where, *args[1:], keys=keys)
                self.assertEqual(run.returncode, 0, run.stderr)
                # The list reads the number; a warning waits for a key; else
                # the window closes at once, the picture opened.
                if args == [PREVIEW]:
                    self.assertEqual(keys_read, len(keys))
                elif waits:
                    self.assertGreater(keys_read, 0)
                else:
                    self.assertEqual(keys_read, 0)
                for _ in range(100):  # "start" does not wait for the program
                    if os.path.exists(opened) and os.path.getsize(opened) > 0:
                        break
                    time.sleep(0.1)
                with open(opened, "rb") as f:
                    picture = f.read().decode("cp932").strip().strip('"')
                self.assertTrue(picture.endswith("\\penstroke-preview\\penstroke-preview.svg"))
                unix = wine(["winepath", "-u", picture], self.dir).stdout.decode().strip()
                with open(unix, encoding="utf-8") as f:
                    svg = f.read()
                self.assertIn(colour, svg)
                self.assertEqual(os.listdir(where), [] if exchange is None else ["JWC_TEMP.TXT"])
                if exchange is None:
                    self.assertIn("例のファイルで試します", console(run.stdout))
                else:
                    with open(os.path.join(where, "JWC_TEMP.TXT"), "rb") as f:
                        self.assertEqual(f.read(), exchange)

    def test_version_names_the_licence(self):
        run = wine([os.path.join(self.unpacked, "penstroke.exe"), "--version"], self.dir)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn(b"penstroke " + VERSION.encode(), run.stdout)
        self.assertIn(b"MIT License", run.stdout)


def copy_source(target):
    """The source tree without its builds or version control."""
    shutil.copytree(SOURCE, target, ignore=shutil.ignore_patterns(".git", "build", "scratch"))


class Reproducible(unittest.TestCase):
    def build_zip(self, parent, name, umask):
        source = os.path.join(parent, name)
        copy_source(source)
        build = os.path.join(source, "out of tree build")
        configure = ["cmake", "-S", source, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                     "--toolchain", os.path.join(source, "cmake", "mingw-w64.cmake"),
                     "-DBUILD_TESTING=OFF", "-DPENSTROKE_ZIP_DIR=" + build]
        old = os.umask(umask)
        try:
            for command in (configure, ["cmake", "--build", build, "--target", "penstroke_zip",
                                        "-j4"]):
                run = subprocess.run(command, capture_output=True)
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        finally:
            os.umask(old)
        with open(os.path.join(build, os.path.basename(ZIP)), "rb") as f:
            return f.read()

    def test_two_builds_in_other_folders_make_the_release_zip_byte_for_byte(self):
        with tempfile.TemporaryDirectory() as parent:
            first = self.build_zip(parent, "a", 0o022)
            second = self.build_zip(parent, "second copy of the source", 0o077)
        with open(ZIP, "rb") as f:
            released = f.read()
        self.assertEqual(hashlib.sha256(first).hexdigest(), hashlib.sha256(released).hexdigest())
        self.assertEqual(hashlib.sha256(second).hexdigest(),
                         hashlib.sha256(released).hexdigest())


if __name__ == "__main__":
    unittest.main(verbosity=2)
