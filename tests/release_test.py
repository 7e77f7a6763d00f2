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
TOP = "penstroke-%s/" % VERSION
SCRIPTS = ["penstroke-square.bat", "penstroke-round.bat", "penstroke-pointed.bat",
           "penstroke-solid-blue.bat", "penstroke-lines.bat"]
ENTRIES = ([TOP, TOP + "penstroke.exe", TOP + "README.txt", TOP + "README-ja.txt",
            TOP + "LICENSE.txt"] + [TOP + s for s in SCRIPTS]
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
        for name, source in [("LICENSE.txt", "LICENSE"),
                             ("examples/JWC_TEMP.TXT", "examples/JWC_TEMP.TXT")]:
            with open(os.path.join(SOURCE, source), "rb") as f:
                self.assertEqual(self.data[TOP + name].replace(b"\r\n", b"\n"), f.read())
        self.assertIn(b"MIT License", self.data[TOP + "LICENSE.txt"])


def read_me(name):
    return read_zip()[1][TOP + name].decode("utf-8-sig")


def ground(text):
    """What a read-me tells in names and numbers, whatever its language."""
    return {
        "options": set(re.findall(r"(?<![\w-])(?:-[msel]N|-[rgb]N|-t[0-3N]|-[wdx]N|--help"
                                  r"|-a(?!\w)|--version)", text)),
        "files": set(re.findall(r"JWC_[A-Za-z0-9]+\.[A-Z$]+|jwc_temp\.txt|penstroke[\w-]*\.\w+"
                                r"|README[\w-]*\.txt|LICENSE\.txt", text)),
        "statuses": set(re.findall(r"^ *(0|1|-1|255) ", text, re.MULTILINE)),
        "messages": set(re.findall(r"Cannot \w+ file: JWC_TEMP\.[A-Z$]+|illegal Option", text)),
        "sections": len(re.findall(r"^-{4,}$", text, re.MULTILINE)),
    }


class ReadMes(unittest.TestCase):
    def test_both_languages_cover_the_same_ground(self):
        english, japanese = ground(read_me("README.txt")), ground(read_me("README-ja.txt"))
        self.assertEqual(english, japanese)
        for letter in "mselrgbtwdxa":
            self.assertTrue(any(o[1] == letter for o in english["options"]), letter)
        self.assertEqual(english["statuses"], {"0", "1", "-1"})
        self.assertEqual(len(english["messages"]), 6)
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


def wine(args, cwd):
    """Runs a Windows program; CTest has set the prefix, Wine's quiet and
    the command that starts Wine."""
    return subprocess.run(os.environ["PENSTROKE_WINE"].split() + args, cwd=cwd, capture_output=True,
                          timeout=120)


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
                run = wine(["cmd", "/c", windows_path(os.path.join(self.unpacked, script))],
                           where)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(os.listdir(where), ["JWC_TEMP.TXT"])
                with open(os.path.join(where, "JWC_TEMP.TXT"), "rb") as f:
                    result = f.read()
                self.assertNotEqual(result, self.example)
                self.assertEqual(result.replace(b"\r\n", b"\n"),
                                 self.linux_result(script + ".linux", options))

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
