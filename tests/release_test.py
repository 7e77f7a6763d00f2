"""The Windows release zip as a CAD user gets it: what it holds, its
invocation scripts run under Wine against the Linux build, and the same
bytes from a build of the same source elsewhere."""

import hashlib
import os
import re
import shutil
import struct
import subprocess
import tempfile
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
ENTRIES = ([TOP, TOP + "penstroke.exe", TOP + "README.txt", TOP + "README-ja.txt",
            TOP + "CHANGELOG.txt", TOP + "LICENSE.txt"] + [TOP + s for s in SCRIPTS]
           + [TOP + "examples/", TOP + "examples/JWC_TEMP.TXT"])
TEXTS = [e for e in ENTRIES if not e.endswith(("/", ".exe"))]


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

    def test_exe_carries_no_time_stamp_and_no_build_folder(self):
        exe = self.data[TOP + "penstroke.exe"]
        self.assertEqual(pe_time_stamp(exe), 0)
        for folder in {SOURCE, os.path.dirname(ZIP)}:
            self.assertNotIn(folder.encode(), exe)
        # A source file's name, however short the folder it was built in: a
        # relative path to it would be in the file too.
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
                if name.endswith("-ja.txt"):
                    self.assertTrue(data.startswith(b"\xef\xbb\xbf"))
                    text = data[3:].decode("utf-8")
                    self.assertTrue(any(ord(c) > 0x3000 for c in text))
                else:
                    data.decode("ascii")

    def test_licence_and_example_are_the_repository_files(self):
        for name, source in [("LICENSE.txt", "LICENSE"), ("CHANGELOG.txt", "CHANGELOG.md"),
                             ("examples/JWC_TEMP.TXT", "examples/JWC_TEMP.TXT")]:
            with open(os.path.join(SOURCE, source), "rb") as f:
                self.assertEqual(self.data[TOP + name].replace(b"\r\n", b"\n"), f.read())
        self.assertIn(b"MIT License", self.data[TOP + "LICENSE.txt"])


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
                                  r"|-a(?!\w)|-c(?!\w)|[-/][h?](?![\w?])|--version)", text)),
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
                   "Updating", "Options", "Troubleshooting", "Version history",
                   "Licence and disclaimer"],
    "README-ja.txt": ["オプション早見表", "動作環境", "このフォルダの中身", "インストール",
                      "アップデート方法", "オプション", "困ったとき", "更新履歴", "ライセンスと免責"],
    "README.md": ["On Windows", "Requirements", "Install", "Options at a glance", "Updating",
                  "When something goes wrong", "Version history, licence and disclaimer"],
    "README.ja.md": ["動作環境", "インストール", "オプション早見表", "アップデート方法", "困ったとき",
                     "更新履歴・ライセンス・免責"],
}
LISTING = {"README.txt": "What is in this folder", "README-ja.txt": "このフォルダの中身"}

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
    """Runs a Windows program; CTest has set the prefix, Wine's quiet and
    the command that starts Wine."""
    return subprocess.run(os.environ["PENSTROKE_WINE"].split() + args, cwd=cwd, stdin=stdin,
                          capture_output=True, timeout=120)


def windows_path(path):
    """The Wine drive Z: is the Linux root."""
    return "Z:" + path.replace("/", "\\")


def script_options(script):
    """The options of the script's one penstroke command line."""
    lines = [line for line in script.decode("ascii").splitlines()
             if "penstroke.exe" in line and not line.lower().startswith("rem")]
    assert len(lines) == 1, lines
    return re.split(r"penstroke\.exe\"?", lines[0], maxsplit=1)[1].split()


class ScriptRuns(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory(prefix="penstroke release ")  # a space, as in "Program Files"
        self.addCleanup(scratch.cleanup)
        self.dir = scratch.name
        with zipfile.ZipFile(ZIP) as z:
            z.extractall(os.path.join(self.dir, "unpacked"))
        self.unpacked = os.path.join(self.dir, "unpacked", TOP)
        with open(os.path.join(self.unpacked, "examples", "JWC_TEMP.TXT"), "rb") as f:
            self.example = f.read()

    def fresh_dir(self, name, exchange):
        path = os.path.join(self.dir, name)
        os.mkdir(path)
        with open(os.path.join(path, "JWC_TEMP.TXT"), "wb") as f:
            f.write(exchange)
        return path

    def linux_result(self, name, options):
        where = self.fresh_dir(name, self.example.replace(b"\r\n", b"\n"))
        run = subprocess.run([os.environ["PENSTROKE"]] + options, cwd=where, capture_output=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(os.path.join(where, "JWC_TEMP.TXT"), "rb") as f:
            return f.read()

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
                self.assertEqual(keys_read, 0, "the window waited for a key after a good run")
                self.assertEqual(os.listdir(where), ["JWC_TEMP.TXT"])
                with open(os.path.join(where, "JWC_TEMP.TXT"), "rb") as f:
                    result = f.read()
                self.assertNotEqual(result, self.example)
                self.assertEqual(result.replace(b"\r\n", b"\n"),
                                 self.linux_result(script + ".linux", options))

    def run_script(self, script, where):
        """Runs a script as the CAD program does, with a key waiting on its
        standard input; returns the run and how many bytes of it were read,
        which is how a window kept open for a key shows under Wine."""
        with tempfile.TemporaryFile() as keys:
            keys.write(b"\r\n")
            keys.seek(0)
            run = wine(["cmd", "/c", windows_path(os.path.join(self.unpacked, script))], where,
                       stdin=keys)
            return run, os.lseek(keys.fileno(), 0, os.SEEK_CUR)

    def test_window_stays_open_after_a_failed_run_until_a_key_is_pressed(self):
        over_the_limit = b"#\r\n" * 50001
        cases = [(script, "no exchange file", None, -1, b"Cannot open file: JWC_TEMP.TXT \r\n")
                 for script in SCRIPTS]
        cases.append((SCRIPTS[0], "over the size limit", over_the_limit, 1, b""))
        for script, name, exchange, status, message in cases:
            with self.subTest(script=script, case=name):
                where = os.path.join(self.dir, "%s %s" % (script, name))
                if exchange is None:
                    os.mkdir(where)
                else:
                    self.fresh_dir(os.path.basename(where), exchange)
                run, keys_read = self.run_script(script, where)
                self.assertEqual(run.returncode, status & 0xFF, run.stderr)
                self.assertEqual(run.stderr, message)
                self.assertGreater(keys_read, 0, "the window closed without waiting for a key")
                self.assertIn(b"penstroke: exit status %d\r\n" % status, run.stdout)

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
