# Integration tests: each runs under tests/integration/run_integration.sh, which gives it a
# private X server, a private session bus, the demo site on a free port and a throw-away HOME.
set(MORVANE_INTEGRATION_DRIVER ${PROJECT_SOURCE_DIR}/tests/integration/run_integration.sh)

# morvane_integration_test(NAME COMMAND command args... [SCREEN WxHxD] [OWN_NETWORK])
# OWN_NETWORK: the test serves the demo site itself on the client's built-in port.
function(morvane_integration_test name)
  cmake_parse_arguments(T "OWN_NETWORK" "SCREEN" "COMMAND" ${ARGN})
  set(screen_args)
  if(T_SCREEN)
    set(screen_args --screen ${T_SCREEN})
  endif()
  if(T_OWN_NETWORK)
    list(APPEND screen_args --own-network)
  endif()
  add_test(NAME ${name}
           COMMAND ${MORVANE_INTEGRATION_DRIVER} --demo-site $<TARGET_FILE:demo_site> ${screen_args} -- ${T_COMMAND})
  set_tests_properties(${name} PROPERTIES LABELS integration TIMEOUT 300
                       ENVIRONMENT "MORVANE_TEST=1;MORVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR};MORVANE_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# morvane_integration_gtest(TARGET SUITES suite... [OWN_NETWORK]): one integration test per GoogleTest suite
# of a test program, each in its own world.
function(morvane_integration_gtest target)
  cmake_parse_arguments(T "OWN_NETWORK" "" "SUITES" ${ARGN})
  set(options)
  if(T_OWN_NETWORK)
    set(options OWN_NETWORK)
  endif()
  foreach(suite IN LISTS T_SUITES)
    morvane_integration_test(${target}.${suite} COMMAND $<TARGET_FILE:${target}> --gtest_filter=${suite}.* ${options})
  endforeach()
endfunction()
