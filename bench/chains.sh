#!/usr/bin/env bash
# The -c benchmarks (bench/chains.py runs them and prints the tables):
#   peer   penstroke -c against the polygon library's buffer (bench/peer)
#          on a curve, a scribble, separate two-line chains and a lattice;
#          tapered against constant width; -l3 against -l1
#   scale  the same drawings at 5 000, 20 000 and 50 000 lines
#   wine   the Windows build under Wine against the Linux build
# Give the parts to run (default: all of them). Installs what is missing
# with apt-get (GNU time, python3, cmake, g++, gcc and, for the peer only,
# libgeos-dev), builds penstroke as bench/run.sh does and the peer beside
# it. Environment: PROGRAM (another penstroke build to measure instead of
# this checkout's, e.g. an earlier one for before-and-after figures), EXE
# (the same for the Windows build), SEED,
# PAIRS, TIME_LIMIT (seconds a run, 120), MEMORY_LIMIT (GiB of address space
# a run, 6), BUDGET (seconds a comparison, 30), INPUTS (e.g. curve,lattice).
# A benchmark, not a test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/wine.sh"
parts=("$@")
((${#parts[@]})) || parts=(all)

wants() {
  local part
  for part in "${parts[@]}"; do [[ $part == all || $part == "$1" ]] && return 0; done
  return 1
}

missing=()
[[ -x /usr/bin/time ]] || missing+=(time)
command -v python3 >/dev/null || missing+=(python3)
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
if wants peer; then
  command -v gcc >/dev/null || missing+=(gcc)
  command -v geos-config >/dev/null || missing+=(libgeos-dev)
fi
if ((${#missing[@]})); then
  echo "installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The Release configuration of the default preset, without the test suite.
(cd "$root" && cmake --preset default -B build/bench -DBUILD_TESTING=OFF >/dev/null &&
  cmake --build build/bench -j4 --target penstroke >/dev/null)
program=$root/build/bench/penstroke
[[ -z ${PROGRAM:-} ]] || program=$(realpath "$PROGRAM")
options=(--program "$program" --seed "${SEED:-8}")
if wants peer; then
  # Not a target of the project's build: the program never links the
  # library, and the project builds without it.
  mkdir -p "$root/build/bench-peer"
  # shellcheck disable=SC2046 # geos-config prints one option a word
  gcc -std=c11 -O2 -Wall -Wextra -Werror $(geos-config --cflags) \
    -o "$root/build/bench-peer/buffer_peer" "$root/bench/peer/buffer_peer.c" $(geos-config --clibs) -lm
  options+=(--peer "$root/build/bench-peer/buffer_peer")
fi
[[ -z ${PAIRS:-} ]] || options+=(--pairs "$PAIRS")
[[ -z ${TIME_LIMIT:-} ]] || options+=(--time-limit "$TIME_LIMIT")
[[ -z ${MEMORY_LIMIT:-} ]] || options+=(--memory-limit "$MEMORY_LIMIT")
[[ -z ${BUDGET:-} ]] || options+=(--budget "$BUDGET")
[[ -z ${INPUTS:-} ]] || options+=(--inputs "$INPUTS")
if wants wine; then
  if wine_missing; then
    echo "wine: needs g++-mingw-w64-x86-64 and wine64; that part is left out" >&2
  else
    exe=$root/build/bench-exe/penstroke.exe
    if [[ -n ${EXE:-} ]]; then
      exe=$(realpath "$EXE")
    else
      bench_exe penstroke
    fi
    wine_start
    trap wine_stop EXIT
    options+=(--exe "$exe" --wine "${wine[*]}")
  fi
fi
python3 "$root/bench/chains.py" "${options[@]}" "${parts[@]}"
