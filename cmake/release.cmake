# The release zip's tests: what it holds, its scripts run under Wine against
# the Linux build, and the same bytes from a second build elsewhere.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(release_env
  "PENSTROKE=$<TARGET_FILE:penstroke>"
  "PENSTROKE_ZIP=${PENSTROKE_ZIP}"
  "PENSTROKE_VERSION=${PROJECT_VERSION}"
  "PENSTROKE_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
  "PENSTROKE_WINE=${wine_command}"
  ${PENSTROKE_WINE_ENV})
foreach(suite ZipContents ReadMes ScriptRuns Reproducible)
  add_test(NAME release.${suite}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/release_test.py ${suite})
  set_tests_properties(release.${suite} PROPERTIES ENVIRONMENT "${release_env}" LABELS release)
endforeach()
set_tests_properties(release.ScriptRuns PROPERTIES FIXTURES_REQUIRED wine)
set_tests_properties(release.Reproducible PROPERTIES TIMEOUT 600)
