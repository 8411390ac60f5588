# Cross builds for Windows run their programs (tests, test discovery) under
# Wine when the toolchain's loader is installed: CMAKE_CROSSCOMPILING_EMULATOR
# is a wrapper that pins a Wine prefix inside the build directory.
find_program(VOCABULOR_WINE_LOADER NAMES ${VOCABULOR_WINE_LOADER_NAMES}
  PATHS /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine /usr/lib/i386-linux-gnu/wine)
find_program(VOCABULOR_WINESERVER NAMES wineserver64 wineserver
  PATHS /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine /usr/lib/i386-linux-gnu/wine)
if(VOCABULOR_WINE_LOADER AND VOCABULOR_WINESERVER)
  set(VOCABULOR_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  set(VOCABULOR_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run.sh)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${VOCABULOR_WINE_RUN}
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE
    @ONLY)
  set(VOCABULOR_WINE_SERVER ${CMAKE_BINARY_DIR}/wine-server.sh)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-server.sh.in ${VOCABULOR_WINE_SERVER}
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE
    @ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VOCABULOR_WINE_RUN})
else()
  message(STATUS "No Wine loader (${VOCABULOR_WINE_LOADER_NAMES}): Windows tests are built, not run")
endif()

# Tests that run under Wine require the fixture "wine": the prefix is made (or
# brought up to date) once before them, and one server serves them all.
function(vocabulor_wine_fixture)
  if(NOT VOCABULOR_WINE_RUN)
    return()
  endif()
  # A server left from an earlier run goes first. This one stays up until
  # wine_stop (-p without a time): one that lapses between two tests shuts
  # Wine's background processes down, and the next test's start brings them
  # up again holding that test's output, which CTest then waits on. The
  # background processes start here, their output going nowhere; wineboot
  # runs without the wrapper, whose tee would wait on them the same way.
  set(server '${VOCABULOR_WINE_SERVER}')
  add_test(NAME wine_start COMMAND sh -c "mkdir -p '${VOCABULOR_WINEPREFIX}' && { ${server} -k; ${server} -w; } >/dev/null 2>&1; ${server} -p >/dev/null 2>&1 </dev/null && WINEDEBUG=-all WINEPREFIX='${VOCABULOR_WINEPREFIX}' '${VOCABULOR_WINE_LOADER}' wineboot --init >/dev/null 2>&1 </dev/null")
  add_test(NAME wine_stop COMMAND sh -c "'${VOCABULOR_WINE_SERVER}' -k || true")
  set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
  set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine)
endfunction()
