#!/usr/bin/env bash
# Curve elements under -a and -c, against -c on one curve of 50 000 lines:
# one chain of short arcs meeting end to end (gen_exchange.py --arc-spiral,
# each arc starting where the one before ends, tangent-continuous), at
# 5 000, 20 000 and 50 000 lines for the growth, and 50 000 lines of
# separate full circles (--circles). Radii -s5 -e5 (0.5), round ends: the
# arcs, about 1 unit long, are too short for tips of their own, so the
# spiral is stroked only as a chain. Median wall time of three runs, peak
# memory (GNU time), records written, and each -c run's time and memory
# over those of the lines at the same output. A benchmark: it asserts
# nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${PROGRAM:-$root/build/bench/penstroke}
if [[ -z ${PROGRAM:-} ]]; then
  (cd "$root" && cmake --preset default -B build/bench -DBUILD_TESTING=OFF >/dev/null &&
    cmake --build build/bench --target penstroke >/dev/null)
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
gen() { python3 "$root/bench/gen_exchange.py" --lines "$1" "--$2" --out "$scratch/$3"; }
gen 50000 curve lines.txt
for n in 5000 20000 50000; do gen "$n" arc-spiral "spiral$n.txt"; done
gen 50000 circles circles.txt
declare -A base_time base_peak
run() {  # input, options: "name median_s peak_KiB records [ratios]"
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
  local records median
  records=$(wc -l <"$scratch/JWC_TEMP.TXT")
  median=$(printf '%s\n' "${times[@]}" | sort -g | sed -n 2p)
  cp "$scratch/$input" "$scratch/JWC_TEMP.TXT"
  local peak
  peak=$(cd "$scratch" && /usr/bin/time -f %M "$bin" "$@" 2>&1 >/dev/null | tail -1)
  local words="$*" ratios=""
  local output=${words##*-l}
  output=${output%% *}
  if [[ $input == lines.txt ]]; then
    base_time[$output]=$median
    base_peak[$output]=$peak
  elif [[ $words == -c* && -n ${base_time[$output]:-} ]]; then
    ratios=$(printf '  time %.2f x  memory %.2f x lines' \
      "$(echo "$median / ${base_time[$output]}" | bc -l)" \
      "$(echo "$peak / ${base_peak[$output]}" | bc -l)")
  fi
  printf '%-17s %-20s median %7.3f s  peak %7s KiB  %9s records%s\n' "$input" "$*" \
    "$median" "$peak" "$records" "$ratios"
}
for words in "-c -m2 -l1 -s5 -e5" "-c -m2 -l3 -s5 -e5"; do run lines.txt $words; done
for n in 5000 20000 50000; do
  for words in "-c -m2 -l1 -s5 -e5" "-c -m2 -l3 -s5 -e5"; do run "spiral$n.txt" $words; done
done
for words in "-a -m2 -l1 -s5 -e5" "-a -m2 -l3 -s5 -e5" "-c -m2 -l3 -s5 -e5"; do
  run circles.txt $words
done
