#!/usr/bin/env python3
"""The -c benchmarks' runs and tables (bench/chains.sh builds the programs
and starts this): penstroke against the polygon library's buffer (the
peer, bench/peer) on the same files, tapered against constant width, -l3
against -l1, the growth from 5 000 to 50 000 lines, and the Windows build
under Wine against the Linux build.

Two commands are compared run by run: a warm-up of each, then A B, B A, A B ...
and the ratio is the median of the pairs' ratios, so that both sides share
the machine's load of the moment. Wall time is taken around the process
(its start included); peak memory is the maximum resident set that the
kernel reports for the process when it ends (what `/usr/bin/time -f %M`
prints). Every run is under a time limit and an address-space limit (as
`prlimit --as` sets it), so that a quadratic case or the library's memory
use cannot take the machine: a run over the limit is killed and reported.
A benchmark: it prints figures and asserts nothing."""

import argparse
import os
import resource
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PARTS = ("peer", "scale", "wine")
CONSTANT = ["-c", "-m2", "-l1", "-s40", "-e40"]
TAPERED = ["-c", "-m2", "-l1", "-s40", "-e10"]
BOTH = ["-c", "-m2", "-l3", "-s40", "-e40"]
# The drawings of the peer table, at their full size and smaller.
INPUTS = (("curve", 50000, "curve, 50 000 lines"), ("scribble", 5000, "scribble, 5 000 lines"),
          ("pairs", 50000, "25 000 two-line chains"), ("lattice", 50000, "lattice 200 x 125"))


def log(text):
    print(text, file=sys.stderr, flush=True)


def spaced(n):
    return "{:,}".format(n).replace(",", " ")


def ratio_text(ratio):
    return "%.2f" % ratio if ratio >= 0.1 else "%.2g" % ratio


class Run:
    """One process: its wall time (s), peak memory (KiB), how it ended."""

    def __init__(self, seconds, kib, ended, message="", result_bytes=None, output=""):
        self.seconds, self.kib, self.ended, self.message = seconds, kib, ended, message
        self.result_bytes, self.output = result_bytes, output

    @property
    def ok(self):
        return self.ended == "ok"

    def why(self, limit):
        if self.ended == "over":
            return "over %g s" % limit
        return "failed after %.1f s at %s KiB: %s" % (self.seconds, "-" if self.kib is None else self.kib,
                                                      self.message)


class Bench:
    def __init__(self, args, scratch):
        self.args, self.scratch = args, scratch
        self.data = os.path.join(scratch, "data")
        self.work = os.path.join(scratch, "work")
        os.makedirs(self.data)
        os.makedirs(self.work)

    # Inputs ------------------------------------------------------------

    def input(self, kind, lines):
        path = os.path.join(self.data, "%s_%d.TXT" % (kind, lines))
        if not os.path.exists(path):
            subprocess.run([sys.executable, os.path.join(ROOT, "bench/gen_exchange.py"), "--lines",
                            str(lines), "--seed", str(self.args.seed), "--" + kind, "--out", path],
                           check=True)
        return path

    # Processes ---------------------------------------------------------

    def run(self, command, input_path, limited=True):
        """Runs command in an empty directory holding a fresh copy of the
        exchange file (penstroke replaces it; the copy is not timed)."""
        for name in os.listdir(self.work):
            os.remove(os.path.join(self.work, name))
        exchange = os.path.join(self.work, "JWC_TEMP.TXT")
        shutil.copyfile(input_path, exchange)
        out_path = os.path.join(self.scratch, "stdout")
        err_path = os.path.join(self.scratch, "stderr")
        rss_path = os.path.join(self.scratch, "rss")
        # The limit is set here and inherited: a function run in the child
        # before the command would make every start slower by a full fork.
        hard = resource.getrlimit(resource.RLIMIT_AS)[1]
        soft = hard
        if limited and (hard == resource.RLIM_INFINITY or self.args.memory_limit << 30 < hard):
            soft = self.args.memory_limit << 30
        resource.setrlimit(resource.RLIMIT_AS, (soft, hard))
        if os.path.exists(rss_path):
            os.remove(rss_path)
        # GNU time starts the command: a process's peak counts the memory of
        # the process it was forked from, and this one's is many times a
        # small run's. Its own session, so that a kill reaches the command.
        with open(out_path, "wb") as out, open(err_path, "wb") as err:
            start = time.perf_counter()
            child = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", rss_path] + command, cwd=self.work,
                                     stdin=subprocess.DEVNULL, stdout=out, stderr=err, start_new_session=True)
            # Waiting on a process descriptor: the process is not reaped until
            # it is waited for, so a kill on the time limit cannot reach another.
            pidfd = os.pidfd_open(child.pid)
            over = not select.select([pidfd], [], [], self.args.time_limit)[0]
            if over:
                os.killpg(child.pid, signal.SIGKILL)
            child.wait()
            seconds = time.perf_counter() - start
            os.close(pidfd)
        output = open(out_path, "rb").read().decode("utf-8", "replace")
        errors = open(err_path, "rb").read().decode("utf-8", "replace")
        peak = open(rss_path).read().split() if os.path.exists(rss_path) else []
        kib = int(peak[-1]) if peak and peak[-1].isdigit() else None
        result_bytes = os.path.getsize(exchange) if os.path.exists(exchange) else None
        if over:
            return Run(seconds, kib, "over", result_bytes=result_bytes)
        if child.returncode != 0:
            # GNU time says how the command ended before its figure.
            how = " ".join(peak[:-1]) if kib is not None else ""
            how = (how.replace("Command exited with non-zero status", "exit")
                   .replace("Command terminated by signal", "signal") or "exit %d" % child.returncode)
            text = " ".join((errors.strip() or output.strip()).split())[-160:]
            return Run(seconds, kib, "failed", how + (": " + text if text else ""))
        return Run(seconds, kib, "ok", result_bytes=result_bytes, output=output + errors)

    def repeat(self, command, input_path, limited=True):
        """Runs of one command until RUNS of them or the budget is spent,
        after a warm-up; [] and the failed run when one fails."""
        first = self.run(command, input_path, limited)
        if not first.ok:
            return [], first
        runs = [first] if first.seconds > 2 else []
        spent = first.seconds
        while len(runs) < self.args.runs and (spent < self.args.budget or not runs):
            run = self.run(command, input_path, limited)
            if not run.ok:
                return [], run
            runs.append(run)
            spent += run.seconds
        return runs, None

    def paired(self, a, b, input_a, input_b, limited=True):
        """A B, B A, A B ... after a warm-up of each: the pairs, or [] and the
        last run of each (None for one not run) when a run fails."""
        warm_a = self.run(a, input_a, limited)
        # B runs even when A failed: the row shows what B takes.
        warm_b = self.run(b, input_b, limited)
        if not warm_a.ok or not warm_b.ok:
            return [], warm_a, warm_b
        each = warm_a.seconds + warm_b.seconds
        count = int(max(self.args.min_pairs, min(self.args.pairs, self.args.budget // max(each, 1e-3))))
        # A long pair is its own warm-up: the start's caches do not count there.
        pairs = [(warm_a, warm_b)] if each > 5 else []
        while len(pairs) < count:
            # A B, then B A: neither always runs in the wake of the other.
            if len(pairs) % 2:
                rb = self.run(b, input_b, limited)
                ra = self.run(a, input_a, limited) if rb.ok else None
            else:
                ra = self.run(a, input_a, limited)
                rb = self.run(b, input_b, limited) if ra.ok else None
            if not (ra and ra.ok and rb and rb.ok):
                return [], ra, rb
            pairs.append((ra, rb))
        return pairs, None, None

    # Tables ------------------------------------------------------------

    def compare(self, rows, label, name_a, a, name_b, b, input_a, input_b=None, limited=True):
        log("  %s: %s against %s" % (label, name_a, name_b))
        pairs, run_a, run_b = self.paired(a, b, input_a, input_b or input_a, limited)
        if not pairs:
            cells = []
            for run in (run_a, run_b):
                cells.append("not run" if run is None else "%.1f (1 run)" % (run.seconds * 1e3) if run.ok
                             else run.why(self.args.time_limit))
            peaks = ["%d" % r.kib if r is not None and r.ok else "-" for r in (run_a, run_b)]
            rows.append("| %s | %s | %s | %s | %s | - | %s | %s | - | - |" % (
                label, name_a, name_b, cells[0], cells[1], peaks[0], peaks[1]))
            return None
        ta = statistics.median(p[0].seconds for p in pairs)
        tb = statistics.median(p[1].seconds for p in pairs)
        ka = statistics.median(p[0].kib for p in pairs)
        kb = statistics.median(p[1].kib for p in pairs)
        ratio = statistics.median(p[0].seconds / p[1].seconds for p in pairs)
        rows.append("| %s | %s | %s | %.1f | %.1f | **%s** | %d | %d | %s | %d |" % (
            label, name_a, name_b, ta * 1e3, tb * 1e3, ratio_text(ratio), ka, kb, ratio_text(ka / kb),
            len(pairs)))
        return pairs

    @staticmethod
    def header(rows):
        rows.append("| input | A | B | A ms | B ms | time A/B | A KiB | B KiB | memory A/B | pairs |")
        rows.append("|---|---|---|---:|---:|---:|---:|---:|---:|---:|")

    def command(self, options):
        return [self.args.program] + options

    def inputs(self):
        wanted = self.args.inputs.split(",") if self.args.inputs else None
        return [i for i in INPUTS if not wanted or i[0] in wanted]

    # Parts -------------------------------------------------------------

    def peer_part(self):
        rows, notes = [], []
        self.header(rows)
        for kind, lines, label in self.inputs():
            path = self.input(kind, lines)
            log("peer: %s" % label)
            peer_each = [self.args.peer, "-each", "4.0", path]
            pairs = self.compare(rows, label, "`%s`" % " ".join(CONSTANT), self.command(CONSTANT),
                                 "peer, each path", peer_each, path)
            if pairs:
                notes.append("%s: penstroke's result %d bytes; peer: %s" % (
                    label, pairs[0][0].result_bytes, pairs[0][1].output.strip()))
            if kind in ("pairs", "lattice"):
                self.compare(rows, label, "`%s`" % " ".join(CONSTANT), self.command(CONSTANT),
                             "peer, one polygon", [self.args.peer, "4.0", path], path)
            self.compare(rows, label, "`-e10` (tapered)", self.command(TAPERED), "`-e40`",
                         self.command(CONSTANT), path)
            self.compare(rows, label, "`-l3`", self.command(BOTH), "`-l1`", self.command(CONSTANT), path)
        self.emit("penstroke against the peer (the polygon library's buffer at radius 4.0, round "
                  "ends and joins, 8 segments a quarter), tapered against constant width, -l3 "
                  "against -l1", rows, notes)

    def scale_part(self):
        sizes = (5000, 20000, 50000)
        rows = ["| input | " + " | ".join("%s lines: ms, KiB" % spaced(n) for n in sizes) +
                " | time 20 000 -> 50 000 | memory 20 000 -> 50 000 |",
                "|---|" + "---:|" * (len(sizes) + 2)]
        for kind, _, _ in self.inputs():
            cells, figures, stopped = [], {}, None
            for n in sizes:
                if stopped:
                    cells.append("not run: %s at %s lines" % (stopped, spaced(sizes[sizes.index(n) - 1])))
                    continue
                log("scale: %s, %d lines" % (kind, n))
                runs, failed = self.repeat(self.command(CONSTANT), self.input(kind, n))
                if not runs:
                    cells.append(failed.why(self.args.time_limit))
                    stopped = "over %g s" % self.args.time_limit if failed.ended == "over" else "failed"
                    continue
                figures[n] = (statistics.median(r.seconds for r in runs),
                              statistics.median(r.kib for r in runs))
                cells.append("%.1f ms, %d KiB (%d run%s)" % (figures[n][0] * 1e3, figures[n][1], len(runs),
                                                            "s" if len(runs) > 1 else ""))
            growth = ["%.2f" % (figures[50000][i] / figures[20000][i]) if 20000 in figures and 50000 in figures
                      else "-" for i in (0, 1)]
            rows.append("| %s | %s | %s | %s |" % (kind, " | ".join(cells), growth[0], growth[1]))
        self.emit("`penstroke %s` at 5 000, 20 000 and 50 000 lines (medians)" % " ".join(CONSTANT), rows)

    def wine_part(self):
        wine = self.args.wine.split()
        exe = self.args.exe
        path = self.input("curve", 50000)
        rows = []
        self.header(rows)
        for options in (CONSTANT, BOTH):
            words = " ".join(options)
            log("wine: %s" % words)
            self.compare(rows, "curve, 50 000 lines", "Windows `%s`" % words, wine + [exe] + options,
                         "Linux", self.command(options), path, limited=False)
        runs, _ = self.repeat(wine + [exe, "--version"], path, limited=False)
        start = "%.1f ms" % (statistics.median(r.seconds for r in runs) * 1e3) if runs else "-"
        self.emit("the Windows build under Wine against the Linux build (Wine's memory is not the "
                  "program's alone)", rows, ["Wine's start and end of a program (`penstroke.exe "
                                             "--version`): %s" % start])

    def emit(self, title, rows, notes=()):
        print("\n### %s\n" % title)
        print("\n".join(rows))
        for note in notes:
            print("\n- %s" % note, end="")
        print(flush=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("parts", nargs="*", choices=PARTS + ("all",), default=["all"])
    ap.add_argument("--program", required=True, help="the penstroke build to measure")
    ap.add_argument("--peer", help="the peer program (bench/peer)")
    ap.add_argument("--exe", help="penstroke.exe, for the part under Wine")
    ap.add_argument("--wine", default="", help="the command that runs a Windows program")
    ap.add_argument("--inputs", help="the drawings of the peer and scale parts, comma-separated "
                    "(curve,scribble,pairs,lattice)")
    ap.add_argument("--seed", type=int, default=8)
    ap.add_argument("--pairs", type=int, default=21, help="pairs of runs at most")
    ap.add_argument("--min-pairs", type=int, default=3, help="pairs of runs at least")
    ap.add_argument("--runs", type=int, default=5, help="runs of one command at most, in the scale table")
    ap.add_argument("--budget", type=float, default=30, help="seconds a comparison may take once it has its"
                    " least number of pairs")
    ap.add_argument("--time-limit", type=float, default=120, help="seconds a run may take")
    ap.add_argument("--memory-limit", type=int, default=6, help="GiB of address space a run may take")
    args = ap.parse_args()
    parts = PARTS if "all" in args.parts else args.parts
    with tempfile.TemporaryDirectory() as scratch:
        bench = Bench(args, scratch)
        floor = statistics.median(bench.run(["true"], os.path.join(ROOT, "bench/README.md")).seconds
                                  for _ in range(21))
        print("cores (nproc): %d; time limit %g s, memory limit %d GiB a run; a run of `true` takes %.1f ms"
              % (os.cpu_count(), args.time_limit, args.memory_limit, floor * 1e3))
        for part in parts:
            if part == "wine" and not args.exe:
                print("\n(wine: not run; it needs Wine and the MinGW-w64 compiler)")
                continue
            started = time.perf_counter()
            getattr(bench, part + "_part")()
            print("\n(%s: %.0f s)" % (part, time.perf_counter() - started), flush=True)


if __name__ == "__main__":
    main()
