#!/usr/bin/env bash
# The long check of the numbers' text and reading: COUNT doubles (default
# 100 million) of bench/number_format_check.cpp's sequence, each written in
# "%.12f", "%.2f" and "%.1f" and compared with glibc's snprintf, in PARTS
# processes side by side (default 4); before them every integer below 10^8
# in "%u" (the eight-digit blocks of every longer number); after them TEXTS
# number spellings (default 20 million) read as a record's numbers and
# compared with strtod. With --wine, the Windows build writes the same
# doubles and reads the same texts under Wine, and its digests must be the
# Linux build's. Prints the counts compared and differing; exits 1 when any
# differ. A check that takes minutes, not a test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${COUNT:-100000000}
texts=${TEXTS:-20000000}
parts=${PARTS:-4}
with_wine=false
[[ ${1:-} == --wine ]] && with_wine=true
source "$root/bench/wine.sh"

(cd "$root" && cmake --preset default -B build/bench -DBUILD_TESTING=OFF >/dev/null &&
  cmake --build build/bench -j4 --target penstroke_number_check >/dev/null)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Runs the parts of N items side by side: "$@" is the program and its
# options, before the count and the first item.
run_parts() {
  local out=$1 count=$2
  shift 2
  local each=$(((count + parts - 1) / parts)) pids=() first
  for ((p = 0; p < parts; p++)); do
    first=$((p * each))
    ((first < count)) || break
    "$@" "$((each < count - first ? each : count - first))" "$first" "${after[@]}" \
      >"$scratch/$out.$p" &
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
lines = [l for l in sys.stdin if l.startswith("compared")]
rows = [re.search(r"compared (\d+) .*: (\d+) differing; digest ([0-9a-f]+)", l) for l in lines]
left = [re.search(r"(\d+) with nan\( left out", l) for l in lines]
print("%d %d %016x %d" % (sum(int(r[1]) for r in rows), sum(int(r[2]) for r in rows),
                          sum(int(r[3], 16) for r in rows) % (1 << 64),
                          sum(int(r[1]) for r in left if r)))'
}

status=0
check=$root/build/bench/bench/penstroke_number_check
"$check" --integers || status=1
after=()
# One check on Linux: what it compares, its name, the count, the program.
linux_check() {
  local name=$1 what=$2 n=$3
  shift 3
  run_parts "$name" "$n" "$@" >"$scratch/$name" || status=1
  grep '^differs' "$scratch/$name" | head -n 20 || true
  read -r compared differing digest left_out < <(total <"$scratch/$name")
  ((compared == n)) || status=1
  echo "Linux build: $compared $what; $differing differing; digest $digest" \
    "$( ((left_out == 0)) || echo "($left_out with \"nan(\" left out of the digest)")"
  eval "${name}_digest=$digest ${name}_compared=$compared"
}
linux_check doubles "doubles compared with snprintf in %.12f, %.2f and %.1f" "$count" "$check"
linux_check texts "texts read as a record's numbers and compared with strtod" "$texts" \
  "$check" --reading

if $with_wine; then
  if wine_missing; then
    echo "--wine needs g++-mingw-w64-x86-64 and wine64" >&2
    exit 2
  fi
  bench_exe penstroke_number_check
  wine_start
  trap 'wine_stop; rm -rf "$scratch"' EXIT
  exe=$root/build/bench-exe/bench/penstroke_number_check.exe
  after=(--no-reference)
  for name in doubles texts; do
    n=$count mode=()
    [[ $name == texts ]] && n=$texts mode=(--reading)
    run_parts "wine_$name" "$n" "${wine[@]}" "$exe" "${mode[@]}" >"$scratch/wine_$name" || true
    read -r wine_compared _ wine_digest _ < <(tr -d '\r' <"$scratch/wine_$name" | total)
    linux_digest=${name}_digest
    verdict="the same as the Linux build's"
    if [[ $wine_compared != "$n" || $wine_digest != "${!linux_digest}" ]]; then
      verdict="NOT the Linux build's"
      status=1
    fi
    echo "Windows build under Wine: $wine_compared $name; digest $wine_digest: $verdict"
  done
fi
exit "$status"
