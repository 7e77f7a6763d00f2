#!/usr/bin/env bash
# A full penstroke run against cp of the same exchange file, side by side:
# median wall time (hyperfine), peak memory (GNU time) and instructions per
# input line (callgrind), at 1 000, 10 000 and 50 000 lines; then -a on
# 50 000 lines of line elements, every one a stroke, against cp of the result
# it writes; with --wine (or WINE=1) that case again for penstroke.exe under
# Wine. BEFORE=program (and BEFORE_EXE=program.exe) adds an earlier build to
# the -a runs, timed in the same hyperfine run, with its peak memory. Then
# -c on one curve of 50 000 short lines, against -a on the same file; -a
# and -c on a selection of every kind of record on eight layers.
# A benchmark, not a test: it reports figures and asserts nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sizes=(1000 10000 50000)
seed=${SEED:-8}
with_wine=${WINE:-0}
[[ ${1:-} == --wine ]] && with_wine=1
source "$root/bench/wine.sh"

install_missing() {
  local missing=()
  command -v hyperfine >/dev/null || missing+=(hyperfine)
  [[ -x /usr/bin/time ]] || missing+=(time)
  command -v valgrind >/dev/null || missing+=(valgrind)
  command -v python3 >/dev/null || missing+=(python3)
  command -v cmake >/dev/null || missing+=(cmake)
  command -v g++ >/dev/null || missing+=(g++)
  ((${#missing[@]})) || return 0
  echo "installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
}

# The Release configuration of the default preset, without the test suite.
build_program() {
  (cd "$root" && cmake --preset default -B build/bench -DBUILD_TESTING=OFF >/dev/null &&
    cmake --build build/bench --target penstroke >/dev/null)
}

# Peak resident set in KiB: the median of five runs.
peak_kib() {
  local input=$1
  shift
  for _ in 1 2 3 4 5; do
    cp "$input" JWC_TEMP.TXT
    rm -f copy.TXT
    /usr/bin/time -f %M -o "$scratch/rss" "$@" >/dev/null
    cat "$scratch/rss"
  done | sort -n | sed -n 3p
}

instructions() {
  cp "$1" JWC_TEMP.TXT
  valgrind --tool=callgrind --callgrind-out-file="$scratch/callgrind.out" "$bin" >/dev/null 2>&1
  sed -n 's/^summary: *//p' "$scratch/callgrind.out"
}

install_missing
build_program
bin=$root/build/bench/penstroke
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/data" "$scratch/run"
cd "$scratch/run"

for n in "${sizes[@]}"; do
  input=$scratch/data/JWC_$n.TXT
  python3 "$root/bench/gen_exchange.py" --lines "$n" --seed "$seed" --out "$input"
  cp "$input" JWC_TEMP.TXT
  "$bin" >/dev/null || { echo "penstroke failed on $n lines" >&2; exit 1; }
  # Every timed run starts from a fresh copy of the host's file, and cp
  # always writes a new file, as penstroke does.
  earlier=()
  [[ -z ${BEFORE:-} ]] || earlier=(--prepare "cp '$input' JWC_TEMP.TXT" -n before "'$BEFORE'")
  hyperfine -N --style none --warmup 20 --min-runs 300 --export-json "$scratch/time_$n.json" \
    --prepare "cp '$input' JWC_TEMP.TXT" -n penstroke "'$bin'" "${earlier[@]}" \
    --prepare "sh -c \"cp '$input' JWC_TEMP.TXT && rm -f copy.TXT\"" -n cp \
    "cp JWC_TEMP.TXT copy.TXT" >/dev/null
  echo "$n $(stat -c %s "$input") $(peak_kib "$input" "$bin") \
$(peak_kib "$input" cp JWC_TEMP.TXT copy.TXT) $(instructions "$input")" >>"$scratch/figures"
done

# -a: the same limit, all of it line elements; the result is many times the
# input, so fewer timed runs, and the floor is cp of the result: the bytes the
# run must write. The lightest and the heaviest strokes.
input=$scratch/data/JWC_lines.TXT
python3 "$root/bench/gen_exchange.py" --lines 50000 --seed "$seed" --line-elements --out "$input"
# The peak with -a at fewer lines: what grows is the list of line elements.
for n in 1000 10000; do
  python3 "$root/bench/gen_exchange.py" --lines "$n" --seed "$seed" --line-elements \
    --out "$scratch/data/JWC_lines_$n.TXT"
  echo "$n $(peak_kib "$scratch/data/JWC_lines_$n.TXT" "$bin" -a -m2 -l3)" >>"$scratch/peaks_all"
done
# Times one -a case against cp of its result, and against the earlier
# build `before` (a command, or empty): the program as "$@".
time_all() {
  local name=$1 words=$2 before=$3
  shift 3
  read -ra options <<<"$words"
  cp "$input" JWC_TEMP.TXT
  "$@" "${options[@]}" >/dev/null || { echo "$name ${options[*]} failed" >&2; exit 1; }
  mv JWC_TEMP.TXT "$scratch/result.TXT"
  local earlier=()
  [[ -z $before ]] || earlier=(--prepare "cp '$input' JWC_TEMP.TXT" -n before "$before ${options[*]}")
  hyperfine -N --style none --warmup 3 --min-runs 20 --export-json "$scratch/time_all_$name.json" \
    --prepare "cp '$input' JWC_TEMP.TXT" -n penstroke "$* ${options[*]}" "${earlier[@]}" \
    --prepare "rm -f copy.TXT" -n cp "cp '$scratch/result.TXT' copy.TXT" >/dev/null
}
for words in "-a -m1 -l1" "-a -m2 -l3"; do
  time_all "linux${words// /}" "$words" "${BEFORE:-}" "$bin"
  before_peak=-
  [[ -z ${BEFORE:-} ]] || before_peak=$(peak_kib "$input" "$BEFORE" $words)
  echo "linux${words// /} $words|$(stat -c %s "$input") $(stat -c %s "$scratch/result.TXT") \
$(peak_kib "$input" "$bin" $words) $(peak_kib "$scratch/result.TXT" cp JWC_TEMP.TXT copy.TXT) \
$before_peak" >>"$scratch/figures_all"
done
# -c: the same limit as one long curve of short lines (each about 1 unit,
# an eighth of the default width), drawn as one stroke, against -a drawing a
# stroke along each of the same lines; with a profile (-p3, -p4) too, which
# must stay within twice the time of the straight taper.
lines_input=$input
input=$scratch/data/JWC_curve.TXT
python3 "$root/bench/gen_exchange.py" --lines 50000 --seed "$seed" --curve --out "$input"
for words in "-a -m1 -l3" "-c -m1 -l3" "-c -m2 -l3" "-c -m3 -l1" "-c -m2 -l3 -p3" "-c -m3 -l1 -p3" "-c -m1 -l3 -p4"; do
  time_all "curve${words// /}" "$words" "" "$bin"
  echo "curve${words// /} $words|$(stat -c %s "$input") $(stat -c %s "$scratch/result.TXT") \
$(peak_kib "$input" "$bin" $words) $(peak_kib "$scratch/result.TXT" cp JWC_TEMP.TXT copy.TXT) -" \
    >>"$scratch/figures_curve"
done
# -a with a profile on lines far shorter than the stroke is wide: the first
# 300 lines of a curve of 2 000 (each about 1 unit, the stroke 8 wide), one
# stroke each, its radius changing up to twelve times faster than the length.
input=$scratch/data/JWC_short.TXT
python3 "$root/bench/gen_exchange.py" --lines 2000 --seed "$seed" --curve --out "$scratch/data/curve2000.TXT"
awk '/^ /{if (++n <= 300) print; next} /^hp/{print; next} n == 0 {print}' \
  "$scratch/data/curve2000.TXT" >"$input"
words="-a -m1 -l3 -s40 -e10 -p2"
time_all "short${words// /}" "$words" "" "$bin"
echo "short${words// /} $words|$(stat -c %s "$input") $(stat -c %s "$scratch/result.TXT") \
$(peak_kib "$input" "$bin" $words) $(peak_kib "$scratch/result.TXT" cp JWC_TEMP.TXT copy.TXT) -" \
  >>"$scratch/figures_short"
# -a and -c on a selection out of a finished drawing: paths on eight layers
# among every other kind of record, which the result keeps where it stood.
input=$scratch/data/JWC_selection.TXT
python3 "$root/bench/gen_exchange.py" --lines 50000 --seed "$seed" --selection --out "$input"
for words in "-a -m2 -l3" "-c -m2 -l3"; do
  time_all "selection${words// /}" "$words" "${BEFORE:-}" "$bin"
  before_peak=-
  [[ -z ${BEFORE:-} ]] || before_peak=$(peak_kib "$input" "$BEFORE" $words)
  echo "selection${words// /} $words|$(stat -c %s "$input") $(stat -c %s "$scratch/result.TXT") \
$(peak_kib "$input" "$bin" $words) $(peak_kib "$scratch/result.TXT" cp JWC_TEMP.TXT copy.TXT) \
$before_peak" >>"$scratch/figures_selection"
done
input=$lines_input

if ((with_wine)); then
  if wine_missing; then
    echo "--wine needs g++-mingw-w64-x86-64 and wine64" >&2
    exit 2
  fi
  bench_exe penstroke
  wine_start
  trap 'wine_stop; rm -rf "$scratch"' EXIT
  exe=$root/build/bench-exe/penstroke.exe
  for words in "-a -m1 -l1" "-a -m2 -l3"; do
    before=
    [[ -z ${BEFORE_EXE:-} ]] || before="${wine[*]} $BEFORE_EXE"
    time_all "wine${words// /}" "$words" "$before" "${wine[@]}" "$exe"
    echo "wine${words// /} $words|$(stat -c %s "$input") $(stat -c %s "$scratch/result.TXT") - - -" \
      >>"$scratch/figures_all"
  done
  # What Wine itself takes to start a program and end it.
  hyperfine -N --style none --warmup 3 --min-runs 20 --export-json "$scratch/wine_start.json" \
    -n start "${wine[*]} $exe --version" >/dev/null
fi

python3 - "$scratch" "$(nproc)" <<'EOF'
import json, sys
scratch, cores = sys.argv[1], sys.argv[2]
rows = [line.split() for line in open(scratch + "/figures")]
print("cores (nproc): %s" % cores)
print("%7s %9s %11s %8s %7s %11s %8s %8s" % (
    "lines", "bytes", "penstroke", "cp", "ratio", "peak KiB", "cp KiB", "instr/ln"))
ratio_at = {}
for n, size, rss, rss_cp, ir in rows:
    times = {r["command"]: r["median"] for r in json.load(open("%s/time_%s.json" % (scratch, n)))["results"]}
    ratio = times["penstroke"] / times["cp"]
    ratio_at[int(n)] = (ratio, times["penstroke"], times["cp"])
    before = ("  before %.3f ms, ratio %.2f" % (times["before"] * 1e3, times["before"] / times["cp"])
              if "before" in times else "")
    print("%7s %9s %8.3f ms %5.3f ms %7.2f %11s %8s %8.1f%s" % (
        n, size, times["penstroke"] * 1e3, times["cp"] * 1e3, ratio, rss, rss_cp, int(ir) / int(n),
        before))
by_n = {int(r[0]): int(r[4]) for r in rows}
print("extra peak memory at 50000 lines: %.2f MiB" % ((int(rows[-1][2]) - int(rows[-1][3])) / 1024))
print("instructions per line, 50000 against 10000: %+.1f %%; per added line: %.1f" % (
    100 * (by_n[50000] / 50000 / (by_n[10000] / 10000) - 1), (by_n[50000] - by_n[10000]) / 40000))
ratio, p, c = ratio_at[50000]
print("ratio penstroke / cp at 50000 lines: %.2f (median %.3f ms against %.3f ms)" % (ratio, p * 1e3, c * 1e3))
print()
for title, figures in (("-a on 50000 lines of line elements, against cp of the result:",
                         "figures_all"),
                        ("-a and -c on one curve of 50000 short lines, against cp of the result:",
                         "figures_curve"),
                        ("-a with a profile on the first 300 lines of a curve of 2000, against cp of the result:",
                         "figures_short"),
                        ("-a and -c on a selection of 50000 records on eight layers, against cp of the result:",
                         "figures_selection")):
    print(title)
    print("%-7s %-12s %9s %10s %11s %9s %7s %11s %8s %13s %8s %10s" % (
        "build", "options", "bytes", "result", "penstroke", "cp", "ratio", "peak KiB", "cp KiB",
        "before", "ratio", "before KiB"))
    for line in open(scratch + "/" + figures):
        head, rest = line.rstrip("\n").split("|")
        name, options = head.split(" ", 1)
        size, result, rss, rss_cp, rss_before = rest.split()
        times = {r["command"]: r["median"] for r in json.load(open("%s/time_all_%s.json" % (scratch, name)))["results"]}
        before = ("%10.1f ms %8.2f" % (times["before"] * 1e3, times["before"] / times["cp"])
                  if "before" in times else "%13s %8s" % ("-", "-"))
        print("%-7s %-12s %9s %10s %8.1f ms %6.1f ms %7.2f %11s %8s %s %10s" % (
            "wine" if name.startswith("wine") else "linux", options, size, result,
            times["penstroke"] * 1e3, times["cp"] * 1e3, times["penstroke"] / times["cp"], rss, rss_cp,
            before, rss_before))
    print()
peaks = [line.split() for line in open(scratch + "/peaks_all")]
print("peak KiB of -a -m2 -l3 at 1000 and 10000 lines: %s" % " and ".join(p[1] for p in peaks))
try:
    start = json.load(open(scratch + "/wine_start.json"))["results"][0]["median"]
    print("Wine's start and end of a program (penstroke.exe --version): %.1f ms" % (start * 1e3))
except FileNotFoundError:
    pass
EOF
