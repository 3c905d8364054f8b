# GoogleTest from Debian's sources, built by each tree with its own compiler,
# and the two helpers every test and benchmark folder uses.
if(CARDIVANE_TESTS)
  enable_testing()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

# cardivane_require_program(VAR PURPOSE NAMES name... [PATHS dir...])
# A program that tests run. With the tests on, configuring stops with a clear
# message when it is missing, instead of leaving out the tests that need it.
# find_program searches again while the cached value is NOTFOUND, so a cache
# from a configure without the program never hides those tests: installing it
# and configuring again registers them.
function(cardivane_require_program var purpose)
  if(NOT CARDIVANE_TESTS)
    return()
  endif()
  cmake_parse_arguments(P "" "" "NAMES;PATHS" ${ARGN})
  if(P_PATHS)
    find_program(${var} NAMES ${P_NAMES} PATHS ${P_PATHS} NO_DEFAULT_PATH)
  else()
    find_program(${var} NAMES ${P_NAMES})
  endif()
  if(NOT ${var})
    message(FATAL_ERROR "${purpose} need ${P_NAMES}, which is not installed "
                        "(scripts/setup.sh installs it; or configure with -DCARDIVANE_TESTS=OFF)")
  endif()
endfunction()

# cardivane_test(NAME n SOURCES ... [LIBS ...] [GUI] [NATIVE_ONLY] [WINDOWS_ONLY] [TIMEOUT s])
# One GoogleTest executable registered as one CTest test; in the 64-bit Windows
# tree CTest runs it through Wine (the tree's wine-run.sh emulator).
function(cardivane_test)
  cmake_parse_arguments(T "GUI;NATIVE_ONLY;WINDOWS_ONLY" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT CARDIVANE_TESTS)
    return()
  endif()
  if((T_NATIVE_ONLY AND CARDIVANE_WINDOWS) OR (T_WINDOWS_ONLY AND NOT CARDIVANE_WINDOWS))
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main GTest::gmock ${T_LIBS})
  if(CARDIVANE_WINDOWS)
    target_sources(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/test-program.rc)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_brief=1)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_GUI)
    # Windows with real input and pixel checks: one at a time on the shared display.
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK display)
  endif()
endfunction()

# cardivane_benchmark(NAME n SOURCES ... [LIBS ...]): native only, run on demand.
function(cardivane_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(CARDIVANE_WINDOWS)
    return()
  endif()
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    message(STATUS "Google Benchmark not found; ${B_NAME} is not built")
    return()
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE benchmark::benchmark ${B_LIBS})
endfunction()

# The 64-bit Windows tree runs its tests under Wine on a private Xvfb display.
if(CARDIVANE_WIN64)
  cardivane_require_program(CARDIVANE_WINE64 "The Windows tests" NAMES wine64 PATHS /usr/lib/wine)
  cardivane_require_program(CARDIVANE_XVFB "The Windows tests" NAMES Xvfb)
endif()
