# Shared build settings for every target of the project.
function(sarvel_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra)
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS_FIX QT_USE_QSTRINGBUILDER)
endfunction()

# sarvel_add_library(name SOURCES ... LIBS ...)
function(sarvel_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  sarvel_warnings(${name})
endfunction()

# The tests carry their own scripts in tests/fixtures/. A wider corpus of real
# installer scripts is used in addition when present: $SARVEL_CORPUS at run time,
# or the folder found here (the option, $SARVEL_CORPUS at configure time, or
# ../shared/corpus beside the checkout).
set(SARVEL_CORPUS_DIR "" CACHE PATH "Optional folder of sample installer scripts used by the tests in addition to their own")
if(NOT SARVEL_CORPUS_DIR)
  foreach(c "$ENV{SARVEL_CORPUS}" "${PROJECT_SOURCE_DIR}/../shared/corpus")
    if(c AND EXISTS "${c}")
      get_filename_component(c "${c}" ABSOLUTE)
      set(SARVEL_CORPUS_DIR "${c}" CACHE PATH "" FORCE)
      break()
    endif()
  endforeach()
endif()

# One Wine prefix for the whole test run, created once by the wineprefix test
# and reused by every test that runs a Windows program (sarvel_test_uses_wine).
# Under testhome/ like the tests' other state, never the user's own prefix.
set(SARVEL_TEST_WINEPREFIX "${CMAKE_BINARY_DIR}/testhome/wineprefix")

# Installed libraries only the program uses (its own QScintilla), relative to the prefix.
set(SARVEL_PRIVATE_LIBDIR lib/sarvel)

# sarvel_add_test(name SOURCES ... LIBS ... [GUI])
# One Qt Test program, registered with CTest. Every test gets its own
# XDG_CONFIG_HOME so it never touches the real user's files.
function(sarvel_add_test name)
  cmake_parse_arguments(A "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${A_LIBS})
  target_compile_definitions(${name} PRIVATE
    SARVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SARVEL_BINARY_DIR="${PROJECT_BINARY_DIR}"
    SARVEL_CORPUS_DIR="${SARVEL_CORPUS_DIR}"
    SARVEL_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fixtures)
  sarvel_warnings(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set(env "QT_QPA_PLATFORM=offscreen" "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/testhome/${name}/config"
          "WINEDEBUG=-all" "WINEPREFIX=${SARVEL_TEST_WINEPREFIX}" ${SARVEL_SANITIZER_ENV})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
endfunction()

# Tests that start Windows programs under Wine wait for the shared prefix.
function(sarvel_test_uses_wine)
  set_tests_properties(${ARGN} PROPERTIES FIXTURES_REQUIRED wineprefix)
endfunction()

# QScintilla for Qt 6 ships no CMake package on Debian; import it by hand.
# scripts/build-qscintilla.sh builds one without its slow accessibility
# notifications into third_party/qscintilla; prefer that one when present.
set(_qsci_local "${PROJECT_SOURCE_DIR}/third_party/qscintilla")
if(EXISTS "${_qsci_local}/build/libqscintilla2_qt6.so" AND EXISTS "${_qsci_local}/include/Qsci/qsciscintilla.h")
  set(QSCINTILLA_INCLUDE_DIR "${_qsci_local}/include" CACHE PATH "" FORCE)
  set(QSCINTILLA_LIBRARY "${_qsci_local}/build/libqscintilla2_qt6.so" CACHE FILEPATH "" FORCE)
endif()
find_path(QSCINTILLA_INCLUDE_DIR Qsci/qsciscintilla.h
  HINTS ${Qt6Core_INCLUDE_DIRS}/.. /usr/include/x86_64-linux-gnu/qt6 /usr/include/qt6)
find_library(QSCINTILLA_LIBRARY NAMES qscintilla2_qt6)
message(STATUS "QScintilla: ${QSCINTILLA_LIBRARY}")
if(QSCINTILLA_INCLUDE_DIR AND QSCINTILLA_LIBRARY AND NOT TARGET QScintilla::QScintilla)
  add_library(QScintilla::QScintilla UNKNOWN IMPORTED)
  set_target_properties(QScintilla::QScintilla PROPERTIES
    IMPORTED_LOCATION ${QSCINTILLA_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${QSCINTILLA_INCLUDE_DIR}
    INTERFACE_LINK_LIBRARIES "Qt6::Widgets")
endif()
