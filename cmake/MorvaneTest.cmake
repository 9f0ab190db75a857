# morvane_unit_test(NAME SOURCES sources... LIBS libs... [THREADED filter])
# A GoogleTest executable whose cases are registered with ctest one by one.
# Unit tests never need a display: they run on the headless backend.
# THREADED names the cases that run code on more than one thread, as a GoogleTest filter
# (Suite.Case patterns joined by ':'): they carry the ctest label "threads", which selects the
# ThreadSanitizer run (scripts/tsan-tests.sh builds every test program that has such cases).
function(morvane_unit_test name)
  cmake_parse_arguments(T "" "THREADED" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    MORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}" MORVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(T_THREADED)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${T_THREADED}"
                         PROPERTIES ENVIRONMENT "MORVANE_TEST=1" LABELS threads)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${T_THREADED}"
                         PROPERTIES ENVIRONMENT "MORVANE_TEST=1")
    set_property(GLOBAL APPEND PROPERTY MORVANE_THREADED_TEST_PROGRAMS ${name})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "MORVANE_TEST=1")
  endif()
endfunction()

# Writes the names of the test programs with threaded cases, one a line, for the
# ThreadSanitizer run to build.
function(morvane_write_threaded_test_programs file)
  get_property(programs GLOBAL PROPERTY MORVANE_THREADED_TEST_PROGRAMS)
  list(JOIN programs "\n" lines)
  file(WRITE ${file} "${lines}\n")
endfunction()
