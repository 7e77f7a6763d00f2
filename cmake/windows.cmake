# penstroke.exe, cross-built from this source tree as a build of its own, and
# Wine to run it: the end-to-end suite (tests/) is registered a second time
# with this .exe as the program under test.
include(ExternalProject)

set(PENSTROKE_EXE_DIR ${CMAKE_BINARY_DIR}/exe)
set(PENSTROKE_EXE ${PENSTROKE_EXE_DIR}/penstroke.exe)
set(PENSTROKE_HOLD_FILE_EXE ${PENSTROKE_EXE_DIR}/hold_file.exe)
set(PENSTROKE_OWN_CONSOLE_EXE ${PENSTROKE_EXE_DIR}/own_console.exe)
ExternalProject_Add(penstroke_exe
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${PENSTROKE_EXE_DIR}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
    -DBUILD_TESTING=OFF
    -DPENSTROKE_ZIP_DIR=${PENSTROKE_ZIP_DIR}
    -DPENSTROKE_WINDOWS_HELPERS=ON
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${PENSTROKE_EXE} ${PENSTROKE_HOLD_FILE_EXE} ${PENSTROKE_OWN_CONSOLE_EXE}
)

# Debian keeps the 64-bit loader out of PATH; /usr/bin/wine would pick the
# 32-bit one when that is installed.
find_program(PENSTROKE_WINE NAMES wine64 wine PATHS /usr/lib/wine REQUIRED)
# Wine starts under a fixed address-space layout. With the layout randomised,
# about one start in ten thousand finds the address of Windows' shared user
# data taken ("failed to map the shared user data") and ends with status 1
# before the program runs.
find_program(PENSTROKE_SETARCH setarch REQUIRED)
set(wine_command "${PENSTROKE_SETARCH} -R ${PENSTROKE_WINE}")

# A prefix of our own in the build tree, made once by the fixture's first
# step: making it takes tens of seconds, a run in it a fraction of one. Its
# wineserver runs from that step to the fixture's cleanup (.ci/run stops it
# too; cmake/wine_server.cmake says why it lasts). Wine's messages would mix
# with the program's standard error, and its menu entries have no place in
# the user's home.
find_program(PENSTROKE_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine REQUIRED)
set(PENSTROKE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(PENSTROKE_WINE_ENV
  WINEPREFIX=${PENSTROKE_WINEPREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d)
foreach(action start stop)
  add_test(NAME wine_server_${action}
    COMMAND ${CMAKE_COMMAND} -E env ${PENSTROKE_WINE_ENV}
      ${CMAKE_COMMAND} -DACTION=${action} -DWINESERVER=${PENSTROKE_WINESERVER}
        "-DWINE=${wine_command}" -P ${CMAKE_CURRENT_LIST_DIR}/wine_server.cmake)
endforeach()
set_tests_properties(wine_server_start PROPERTIES FIXTURES_SETUP wine LABELS windows)
set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine LABELS windows)

# The suite's program under test: one command line, environment included.
list(JOIN PENSTROKE_WINE_ENV " " wine_env)
set(PENSTROKE_WINDOWS_PROGRAM "env ${wine_env} ${wine_command} ${PENSTROKE_EXE}")

# The release zip, made by that build, and the tests of what it holds.
if(PENSTROKE_ZIP_DIR)
  include(${CMAKE_CURRENT_LIST_DIR}/release.cmake)
endif()
