# Integration tests: each runs under tests/integration/run_integration.sh, which gives it a
# private X server, a private session bus, the demo site on a free port and a throw-away HOME.
set(MORVANE_INTEGRATION_DRIVER ${PROJECT_SOURCE_DIR}/tests/integration/run_integration.sh)

# morvane_integration_test(NAME COMMAND command args... [SCREEN WxHxD] [OWN_NETWORK] [DESKTOP]
#                          [COMPOSITOR] [PANEL name] [WM openbox|icewm|i3|weston] [ENV VAR=value...])
# OWN_NETWORK: the test serves the demo site itself on the client's built-in port.
# DESKTOP runs it under a real window manager with a bottom panel reserving 40 pixels; COMPOSITOR
# adds a compositing manager to that desktop; PANEL chooses that desktop's panel (see
# run_integration.sh --panel). Without any of them the X server is bare. WM names another desktop
# (run_integration.sh --wm); ENV sets variables for the test (GDK_SCALE=2).
function(morvane_integration_test name)
  cmake_parse_arguments(T "OWN_NETWORK;DESKTOP;COMPOSITOR" "SCREEN;PANEL;WM" "COMMAND;ENV" ${ARGN})
  set(driver_args)
  if(T_PANEL)
    list(APPEND driver_args --panel ${T_PANEL})
  endif()
  if(T_WM)
    list(APPEND driver_args --wm ${T_WM})
  endif()
  if(T_SCREEN)
    list(APPEND driver_args --screen ${T_SCREEN})
  endif()
  if(T_DESKTOP)
    list(APPEND driver_args --desktop)
  endif()
  if(T_COMPOSITOR)
    list(APPEND driver_args --compositor)
  endif()
  if(T_OWN_NETWORK)
    list(APPEND driver_args --own-network)
  endif()
  add_test(NAME ${name}
           COMMAND ${MORVANE_INTEGRATION_DRIVER} --demo-site $<TARGET_FILE:demo_site> ${driver_args} -- ${T_COMMAND})
  set(environment MORVANE_TEST=1 MORVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR} MORVANE_BINARY_DIR=${PROJECT_BINARY_DIR} ${T_ENV})
  set_tests_properties(${name} PROPERTIES LABELS integration TIMEOUT 300 ENVIRONMENT "${environment}")
endfunction()

# morvane_integration_gtest(TARGET SUITES suite... [VARIANT name] [OWN_NETWORK] [DESKTOP] [COMPOSITOR]
#                           [PANEL name] [SCREEN WxHxD] [WM name] [ENV VAR=value...]):
# one integration test per GoogleTest suite of a test program, each in its own world (the options
# as above), named TARGET.SUITE, or TARGET.VARIANT.SUITE when the same suites run in another world.
function(morvane_integration_gtest target)
  cmake_parse_arguments(T "OWN_NETWORK;DESKTOP;COMPOSITOR" "VARIANT;PANEL;SCREEN;WM" "SUITES;ENV" ${ARGN})
  set(prefix ${target})
  if(T_VARIANT)
    set(prefix ${target}.${T_VARIANT})
  endif()
  set(options)
  if(T_OWN_NETWORK)
    list(APPEND options OWN_NETWORK)
  endif()
  if(T_DESKTOP)
    list(APPEND options DESKTOP)
  endif()
  if(T_COMPOSITOR)
    list(APPEND options COMPOSITOR)
  endif()
  foreach(one PANEL SCREEN WM)
    if(T_${one})
      list(APPEND options ${one} ${T_${one}})
    endif()
  endforeach()
  if(T_ENV)
    list(APPEND options ENV ${T_ENV})
  endif()
  foreach(suite IN LISTS T_SUITES)
    morvane_integration_test(${prefix}.${suite} COMMAND $<TARGET_FILE:${target}> --gtest_filter=${suite}.* ${options})
  endforeach()
endfunction()
