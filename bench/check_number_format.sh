#!/usr/bin/env bash
# The long check of the number formatter: COUNT doubles (default 100
# million) of bench/number_format_check.cpp's sequence, each written in
# "%.12f", "%.2f" and "%.1f" and compared with glibc's snprintf, in PARTS
# processes side by side (default 4). With --wine, the Windows build writes
# the same doubles under Wine, and its digest must be the Linux build's.
# First every integer below 10^8 in "%u" (the eight-digit blocks of every
# longer number).
# Prints the count compared and the count differing; exits 1 when any
# differ. A check that takes minutes, not a test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${COUNT:-100000000}
parts=${PARTS:-4}
with_wine=false
[[ ${1:-} == --wine ]] && with_wine=true
source "$root/bench/wine.sh"

(cd "$root" && cmake --preset default -B build/bench -DBUILD_TESTING=OFF >/dev/null &&
  cmake --build build/bench -j4 --target penstroke_number_check >/dev/null)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Runs the parts of COUNT side by side: "$@" is the program and its options.
run_parts() {
  local out=$1
  shift
  local each=$(((count + parts - 1) / parts)) pids=() first
  for ((p = 0; p < parts; p++)); do
    first=$((p * each))
    ((first < count)) || break
    "$@" "$((each < count - first ? each : count - first))" "$first" >"$scratch/$out.$p" &
    pids+=($!)
  done
  local status=0
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  cat "$scratch/$out".*
  return "$status"
}

# The parts' counts and digests added up (the digest modulo 2^64).
total() {
  python3 -c '
import re, sys
rows = [re.search(r"compared (\d+) .*: (\d+) differing; digest ([0-9a-f]+)", l) for l in sys.stdin]
rows = [r for r in rows if r]
print("%d %d %016x" % (sum(int(r[1]) for r in rows), sum(int(r[2]) for r in rows),
                       sum(int(r[3], 16) for r in rows) % (1 << 64)))'
}

status=0
"$root/build/bench/bench/penstroke_number_check" --integers || status=1
run_parts linux "$root/build/bench/bench/penstroke_number_check" >"$scratch/linux" || status=1
grep '^differs' "$scratch/linux" | head -n 20 || true
read -r compared differing digest < <(total <"$scratch/linux")
((compared == count)) || status=1
echo "Linux build: $compared doubles compared with snprintf in %.12f, %.2f and %.1f;" \
  "$differing differing; digest $digest"

if $with_wine; then
  if wine_missing; then
    echo "--wine needs g++-mingw-w64-x86-64 and wine64" >&2
    exit 2
  fi
  bench_exe penstroke_number_check
  wine_start
  trap 'wine_stop; rm -rf "$scratch"' EXIT
  run_parts windows "${wine[@]}" "$root/build/bench-exe/bench/penstroke_number_check.exe" \
    --no-reference >"$scratch/windows" || true
  read -r wine_compared _ wine_digest < <(tr -d '\r' <"$scratch/windows" | total)
  verdict="the same bytes"
  [[ $wine_compared == "$compared" && $wine_digest == "$digest" ]] || { verdict="DIFFERENT bytes"; status=1; }
  echo "Windows build under Wine: $wine_compared doubles; digest $wine_digest: $verdict"
fi
exit "$status"
