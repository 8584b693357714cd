# The window tests of the Windows program Vorlane.exe, run by Wine in a
# fresh prefix on a Linux host with Xvfb and xdotool: the same scripts as for
# the Linux program, told the program by VLN_E2E_PROGRAM. Their helpers are
# Linux programs: the close-box helper is compiled here with the host's C
# compiler; the sample writer and the demo writer come from a Linux build of
# this tree (VLN_E2E_HOST_BUILD, by default build/dev, which the README's test
# command makes). The game stand-in is this build's gamestub.exe.
if(NOT TARGET vorlane_exe OR NOT CMAKE_HOST_UNIX)
  return()
endif()
find_program(VLN_HOST_CC NAMES cc gcc)
find_path(VLN_HOST_X11_INCLUDE X11/Xlib.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT VLN_HOST_CC OR NOT VLN_HOST_X11_INCLUDE)
  message(STATUS "e2e: no host C compiler or X11 files, the window tests of Vorlane.exe are left out")
  return()
endif()
set(VLN_E2E_HOST_BUILD "${PROJECT_SOURCE_DIR}/build/dev" CACHE PATH
  "A Linux build of this tree whose sample writer and demo writer the window tests of Vorlane.exe use")

set(vln_wmclose ${CMAKE_CURRENT_BINARY_DIR}/vln_wmclose)
add_custom_command(OUTPUT ${vln_wmclose}
  COMMAND ${VLN_HOST_CC} -O2 -o ${vln_wmclose} ${CMAKE_CURRENT_SOURCE_DIR}/wmclose.c -lX11
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/wmclose.c
  COMMENT "Compiling the close-box helper for the host"
  VERBATIM)
add_custom_target(vln_wmclose_host ALL DEPENDS ${vln_wmclose})

# vln_add_wine_e2e(<name> <script>): a window test of Vorlane.exe.
function(vln_add_wine_e2e name script)
  add_test(NAME ${name} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/${script})
  set_tests_properties(${name} PROPERTIES
    LABELS "e2e;wine"
    # A fresh prefix takes Wine some 20 s to make.
    TIMEOUT 300
    SKIP_RETURN_CODE 77
    RESOURCE_LOCK vln_x_server
    ENVIRONMENT "VLN_E2E_PROGRAM=$<TARGET_FILE:vorlane_exe>;VLN_WMCLOSE=${vln_wmclose};VLN_E2E_OUT=${CMAKE_BINARY_DIR}/e2e-out;VLN_GAMESTUB=$<TARGET_FILE:gamestub>;VLN_SAMPLE=${VLN_E2E_HOST_BUILD}/tools/sample/vorlane-sample;VLN_DEMOWRITER=${VLN_E2E_HOST_BUILD}/tools/demowriter/demowriter")
endfunction()

# The main flow of each tab: the first run with detection through the
# prefix's registry; profile copy, rename, delete and Play; the demo list,
# a broken demo and playback; cache extraction with the delete option, and of
# 300 entries with the state file's timer running; every
# tab of the sample installation and the About page's mail link; a second
# start that brings the running window to the front; installing downloads
# handed over by a later start and named at the first; package versions on
# the Demo and Cache tabs and putting the cached version in place.
foreach(t detect profiles demo cache manyrows sample instance downloads versions)
  vln_add_wine_e2e(e2e_win_${t} ${t}_test.sh)
endforeach()
# The window at 150 % scale.
vln_add_wine_e2e(e2e_win_scale scale_test.sh)

# The ZIP package unpacked into a fresh prefix and started from there.
add_test(NAME package_zip COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/zip_test.sh --cpack ${PROJECT_BINARY_DIR})
set_tests_properties(package_zip PROPERTIES
  LABELS "e2e;wine;package"
  TIMEOUT 300
  SKIP_RETURN_CODE 77
  RESOURCE_LOCK vln_x_server
  ENVIRONMENT "VLN_WMCLOSE=${vln_wmclose};VLN_E2E_OUT=${CMAKE_BINARY_DIR}/e2e-out")
