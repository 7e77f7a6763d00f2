#!/usr/bin/env bash
# Curve elements under -a and -c, against -c on one curve of 50 000 lines:
# a spiral of 49 990 short arcs meeting end to end (one path), and 49 990
# separate full circles (with a header, the most lines a file may hold), each at -l1 and -l3 with round ends; median wall
# time of three runs and peak memory (GNU time). Radii -s5 -e5 (0.5): every
# arc, 2 units long, has room for its tips. A benchmark: it asserts nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${PROGRAM:-$root/build/bench/penstroke}
if [[ -z ${PROGRAM:-} ]]; then
  (cd "$root" && cmake --preset default -B build/bench -DBUILD_TESTING=OFF >/dev/null &&
    cmake --build build/bench --target penstroke >/dev/null)
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
python3 - "$scratch" <<'PY'
import math, sys
d = sys.argv[1]
head = "lg0\nly1\nlt1\nlc2\n"
with open(d + "/spiral.txt", "w") as f:
    # Arcs of length 2 on circles whose radius grows by 2 for each turn:
    # each starts where the one before ends (its centre moved along the
    # radius by the growth), at printed digits.
    f.write(head)
    a, r = 0.0, 60.0
    for _ in range(49990):
        sweep = 2.0 / r
        cx, cy = 0.0, 0.0
        f.write("ci %.12f %.12f %.12f %.12f %.12f 1 0\n" % (cx, cy, r, math.degrees(a) % 360,
                                                          math.degrees(a + sweep) % 360))
        a += sweep
        r += 2.0 * sweep / (2 * math.pi)
with open(d + "/circles.txt", "w") as f:
    f.write(head)
    for k in range(49990):
        f.write("ci %.3f %.3f %.3f\n" % (25.0 * (k % 250), 25.0 * (k // 250), 5 + (k % 7) * 0.5))
PY
python3 "$root/bench/gen_exchange.py" --lines 50000 --curve --out "$scratch/lines.txt"
run() {  # input, options: "name median_s peak_KiB records"
  local input=$1
  shift
  local times=()
  for _ in 1 2 3; do
    cp "$scratch/$input" "$scratch/JWC_TEMP.TXT"
    local t0 t1
    t0=$(date +%s.%N)
    (cd "$scratch" && "$bin" "$@" >/dev/null)
    t1=$(date +%s.%N)
    times+=("$(echo "$t1 - $t0" | bc)")
  done
  local records
  records=$(wc -l <"$scratch/JWC_TEMP.TXT")
  cp "$scratch/$input" "$scratch/JWC_TEMP.TXT"
  local peak
  peak=$(cd "$scratch" && /usr/bin/time -f %M "$bin" "$@" 2>&1 >/dev/null | tail -1)
  printf '%-12s %-22s median %8.3f s  peak %7s KiB  %9s records\n' "$input" "$*" \
    "$(printf '%s\n' "${times[@]}" | sort -g | sed -n 2p)" "$peak" "$records"
}
for words in "-c -m2 -l1 -s5 -e5" "-c -m2 -l3 -s5 -e5"; do run lines.txt $words; done
for input in spiral.txt circles.txt; do
  for words in "-a -m2 -l1 -s5 -e5" "-a -m2 -l3 -s5 -e5" "-c -m2 -l3 -s5 -e5"; do
    run "$input" $words
  done
done
