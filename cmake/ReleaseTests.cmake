# Tests of what a player meets before the game starts: the command line, the
# desktop entry and metainfo as desktop tools read them, and the Debian
# package installed into a scratch root and started from elsewhere.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(app_tests ${PROJECT_SOURCE_DIR}/tests/unit/app/options_test.cpp ${PROJECT_SOURCE_DIR}/src/app/options.cpp
                         ${PROJECT_SOURCE_DIR}/tests/support/gtest_main.cpp)
target_include_directories(app_tests PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(app_tests PRIVATE glint_warnings GTest::gtest)
target_compile_definitions(app_tests PRIVATE GLINTMAZE_VERSION="${PROJECT_VERSION}")
gtest_discover_tests(app_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)

# A validator that is not installed skips its test (scripts/install-deps.sh
# installs both).
add_test(NAME packaging.desktop_file_validates
  COMMAND sh -c "command -v desktop-file-validate >/dev/null || exit 77; out=$(desktop-file-validate \"$0\" 2>&1); rc=$?; printf '%s' \"$out\"; [ $rc -eq 0 ] && [ -z \"$out\" ]"
          ${GLINTMAZE_PACKAGING_DIR}/${GLINTMAZE_APP_ID}.desktop)
add_test(NAME packaging.metainfo_validates
  COMMAND sh -c "command -v appstreamcli >/dev/null || exit 77; appstreamcli validate --no-net \"$0\""
          ${GLINTMAZE_PACKAGING_DIR}/${GLINTMAZE_APP_ID}.metainfo.xml)
set_tests_properties(packaging.desktop_file_validates packaging.metainfo_validates PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
# Software centres show the newest release as the version; a bump of the
# project version without release notes would show the old one.
add_test(NAME packaging.metainfo_lists_this_version
  COMMAND grep -q "<release version=\"${PROJECT_VERSION}\"" ${GLINTMAZE_PACKAGING_DIR}/${GLINTMAZE_APP_ID}.metainfo.xml)

# Packing and unpacking is slow under the sanitizers and proves nothing more
# there, so only the plain build runs it.
if(NOT GLINTMAZE_SANITIZE)
  add_test(NAME packaging.deb_installs_and_runs
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/deb_test.sh ${PROJECT_BINARY_DIR} ${PROJECT_VERSION}
            ${GLINTMAZE_APP_ID})
  set_tests_properties(packaging.deb_installs_and_runs PROPERTIES TIMEOUT 180 LABELS package
    ENVIRONMENT "GLINTMAZE_ASSETS_DIR=")
endif()
