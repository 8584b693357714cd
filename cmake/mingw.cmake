# Cross build for Windows with MinGW-w64. VLN_MINGW_TRIPLET names the target
# (x86_64-w64-mingw32 or i686-w64-mingw32); the 64-bit build's tests run under
# Wine, the 32-bit build is only built (the machine has no 32-bit Wine).
set(VLN_MINGW_TRIPLET "x86_64-w64-mingw32" CACHE STRING "MinGW-w64 target triplet")
# try_compile projects read this file again and need the triplet too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VLN_MINGW_TRIPLET)
string(REGEX MATCH "^[^-]+" _vln_processor "${VLN_MINGW_TRIPLET}")
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${_vln_processor})
if(CMAKE_HOST_WIN32)
  # On Windows, in MSYS2's MINGW64 or MINGW32 shell: its own MinGW-w64
  # compilers, and the tests run natively.
  set(CMAKE_C_COMPILER gcc)
  set(CMAKE_CXX_COMPILER g++)
  set(CMAKE_RC_COMPILER windres)
  return()
endif()
set(CMAKE_C_COMPILER ${VLN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VLN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VLN_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VLN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
if(_vln_processor STREQUAL "x86_64")
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run")
endif()
