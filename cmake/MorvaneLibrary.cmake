# morvane_library(NAME [PUBLIC libs...] [PRIVATE libs...])
# One library per folder: every .cpp file of the calling folder is a source, so adding a file
# needs no edit here. A folder without sources yet gives an interface library.
function(morvane_library name)
  cmake_parse_arguments(L "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${L_PUBLIC})
  endif()
endfunction()
