# morvane_library(NAME [PUBLIC libs...] [PRIVATE libs...])
# One library per folder: every .cpp file of the calling folder is a source, so adding a file
# needs no edit here.
function(morvane_library name)
  cmake_parse_arguments(L "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "morvane_library(${name}): ${CMAKE_CURRENT_SOURCE_DIR} has no source file")
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
endfunction()
