# Sanitizer and fuzzing builds (each in a build folder of its own, see the README).
#
# MORVANE_SANITIZE  a -fsanitize= list for the whole build: "address,undefined" or "thread".
#                   Undefined behaviour always stops the program, so a test cannot pass over it.
# MORVANE_FUZZ      builds the libFuzzer targets of fuzz/ (clang only); every library then carries
#                   the fuzzer's coverage instrumentation.
set(MORVANE_SANITIZE "" CACHE STRING "Sanitizers for the whole build: address,undefined or thread")
option(MORVANE_FUZZ "Build the libFuzzer targets of fuzz/ (needs clang)" OFF)

if(MORVANE_SANITIZE)
  add_compile_options(-fsanitize=${MORVANE_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${MORVANE_SANITIZE})
  if(MORVANE_SANITIZE MATCHES "undefined")
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
endif()

if(MORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "MORVANE_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
