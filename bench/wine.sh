# Sourced by the bench scripts: penstroke's MinGW-w64 build (bench_exe
# TARGET...) and Wine to run it, in a prefix of the bench's own with one
# wineserver from wine_start to wine_stop (cmake/wine_server.cmake says why).
# The command that runs a Windows program is the array "${wine[@]}".

wine_missing() {
  command -v x86_64-w64-mingw32-g++ >/dev/null && [[ -x /usr/lib/wine/wine64 ]] || return 0
  return 1
}

# The Release build of the given targets, into build/bench-exe.
bench_exe() {
  (cd "$root" && cmake -S . -B build/bench-exe --toolchain cmake/mingw-w64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null &&
    cmake --build build/bench-exe -j4 --target "$@" >/dev/null)
}

wine_start() {
  export WINEPREFIX=$root/build/bench-exe/wineprefix WINEDEBUG=-all
  export WINEDLLOVERRIDES=winemenubuilder.exe=d
  wine=(setarch -R /usr/lib/wine/wine64)
  mkdir -p "$WINEPREFIX"
  /usr/lib/wine/wineserver64 -k 2>/dev/null || true
  /usr/lib/wine/wineserver64 -p </dev/null >"$WINEPREFIX.log" 2>&1
  "${wine[@]}" wineboot --init </dev/null >>"$WINEPREFIX.log" 2>&1
}

wine_stop() { /usr/lib/wine/wineserver64 -k 2>/dev/null || true; }
