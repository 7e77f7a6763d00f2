# The Windows release zip and its SHA256SUMS, from penstroke.exe and the
# files in packaging/windows/ (read-me texts, invocation scripts), with the
# preview program and a picture of what it shows.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

file(GLOB zip_inputs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/windows/*)
add_custom_command(
  OUTPUT ${PENSTROKE_ZIP} ${PENSTROKE_ZIP_DIR}/SHA256SUMS
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/packaging/windows/make_zip.py
    --version ${PROJECT_VERSION} --exe $<TARGET_FILE:penstroke>
    --view-exe $<TARGET_FILE:penstroke-view>
    --source ${PROJECT_SOURCE_DIR} --out ${PENSTROKE_ZIP}
  DEPENDS penstroke penstroke-view ${zip_inputs} ${PROJECT_SOURCE_DIR}/LICENSE
    ${PROJECT_SOURCE_DIR}/docs/preview.png
    ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/examples/JWC_TEMP.TXT
  VERBATIM)
add_custom_target(penstroke_zip ALL DEPENDS ${PENSTROKE_ZIP})
