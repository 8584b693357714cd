# Small helpers shared by every folder of the project.

# Adds a folder of the project; a folder without a CMakeLists.txt is an
# error, never skipped in silence.
function(vln_add_folder dir)
  if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
    message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir} has no CMakeLists.txt")
  endif()
  add_subdirectory(${dir})
endfunction()

# The warnings of the project's own targets; the configure presets set them
# (preset "warnings"). Headers of Qt, GoogleTest and the system come in as
# system headers, so their warnings stay out.
set(VLN_WARNINGS "-Wall;-Wextra;-Wpedantic" CACHE STRING "Warning options for the own C and C++ targets")
set(VLN_CXX_WARNINGS "" CACHE STRING "Warning options for the own C++ sources only")
set(VLN_DEBUG_DEFINITIONS "" CACHE STRING "Definitions for the own targets in Debug builds")

# Warnings on and clean, on our own targets only.
function(vln_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4)
  else()
    target_compile_options(${target} PRIVATE ${VLN_WARNINGS} "$<$<COMPILE_LANGUAGE:CXX>:${VLN_CXX_WARNINGS}>")
  endif()
  target_compile_definitions(${target} PRIVATE "$<$<CONFIG:Debug>:${VLN_DEBUG_DEFINITIONS}>")
endfunction()

# Windows programs are linked statically against the compiler's runtime, so
# that they run under Wine and on Windows without extra DLLs beside them.
function(vln_static_runtime target)
  if(MINGW)
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
  endif()
endfunction()
