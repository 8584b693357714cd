# Small helpers shared by every folder of the project.

# Adds a folder when it holds a CMakeLists.txt, so that parts of the tree can
# grow independently.
function(vln_add_folder dir)
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
    add_subdirectory(${dir})
  endif()
endfunction()

# Warnings on and clean, on our own targets only.
function(vln_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  endif()
endfunction()

# Windows programs are linked statically against the compiler's runtime, so
# that they run under Wine and on Windows without extra DLLs beside them.
function(vln_static_runtime target)
  if(MINGW)
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
  endif()
endfunction()
