# Creates the Wine prefix the tests share (-DPREFIX=...), once: a prefix that
# is already there is reused. Without Wine there is nothing to prepare and the
# tests that need it skip by themselves.
#   cmake -DPREFIX=<folder> -P PrepareWinePrefix.cmake
find_program(WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT WINE64)
  find_program(WINE64 wine64)
endif()
if(NOT WINE64)
  message(STATUS "Wine (wine64) is not installed: no prefix to prepare")
  return()
endif()
if(EXISTS "${PREFIX}/system.reg")
  message(STATUS "Reusing the Wine prefix ${PREFIX}")
  return()
endif()
get_filename_component(parent "${PREFIX}" DIRECTORY)
file(MAKE_DIRECTORY "${parent}/home")
set(ENV{WINEPREFIX} "${PREFIX}")
set(ENV{WINEDEBUG} "-all")
set(ENV{HOME} "${parent}/home")
# Mono and Gecko are not needed by any test; asking for them only costs time and space.
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
message(STATUS "Creating the Wine prefix ${PREFIX}")
execute_process(COMMAND "${WINE64}" wineboot --init RESULT_VARIABLE rc TIMEOUT 500)
find_program(WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT WINESERVER)
  find_program(WINESERVER wineserver)
endif()
if(WINESERVER)
  # The prefix is complete only when the server has written it out.
  execute_process(COMMAND "${WINESERVER}" -w TIMEOUT 300)
endif()
if(NOT rc EQUAL 0 OR NOT EXISTS "${PREFIX}/system.reg")
  file(REMOVE_RECURSE "${PREFIX}")
  message(FATAL_ERROR "Could not create the Wine prefix ${PREFIX} (wineboot: ${rc}); "
                      "the tests that run Windows programs need it. Check that '${WINE64} wineboot' works here.")
endif()
