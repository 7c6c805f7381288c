# Module walls: one library per source folder, each linked only to the folder below it, so the
# dependency direction is part of the build rather than a convention.

# Links `dep` into `target` keeping every object file: components register themselves from
# static initialisers, which a plain archive link would drop as unreferenced. A placeholder
# (a folder with no sources yet) passes through as it is.
function(qz_link_whole target scope dep)
  get_target_property(type ${dep} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} ${scope} ${dep})
  else()
    target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
  endif()
endfunction()

# A do-nothing program made of every object file of `lib` and of nothing but what `lib` links.
# A call into a library that `lib` does not depend on is left undefined and fails this link,
# which is part of every build. The libraries below are linked plainly here (only the objects
# `lib` needs): their own checks cover the rest of them.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/link_check/main.cpp CONTENT "int main() { return 0; }\n")
function(qz_link_check lib)
  set(check ${lib}_link_check)
  add_executable(${check} ${CMAKE_BINARY_DIR}/link_check/main.cpp)
  qz_link_whole(${check} PRIVATE ${lib})
  get_property(archives GLOBAL PROPERTY QZ_ARCHIVES)
  foreach(below ${archives})
    if(NOT below STREQUAL lib)
      set_property(TARGET ${check} PROPERTY LINK_LIBRARY_OVERRIDE_${below} DEFAULT)
    endif()
  endforeach()
  set_target_properties(${check} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/link_check)
  # Only the link matters: no debug information to write.
  target_link_options(${check} PRIVATE -Wl,--strip-all)
endfunction()

# qz_folder_library(NAME FOLDER [BELOW lib] [EXCLUDE regex]): the library of src/FOLDER, every
# .cpp under it (found again when files move or are added), built on BELOW. With no sources yet
# it is a placeholder that passes BELOW through, so the next folder up needs no change when it
# fills.
function(qz_folder_library name folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "BELOW;EXCLUDE" "")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${QZ_SRC}/${folder}/*.cpp)
  if(arg_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${arg_EXCLUDE}")
  endif()
  if(NOT sources)
    add_library(${name} INTERFACE)
    if(arg_BELOW)
      qz_link_whole(${name} INTERFACE ${arg_BELOW})
    endif()
    return()
  endif()
  add_library(${name} STATIC ${sources})
  set_property(GLOBAL APPEND PROPERTY QZ_ARCHIVES ${name})
  target_compile_options(${name} PRIVATE ${QZ_WARNINGS})
  if(arg_BELOW)
    qz_link_whole(${name} PUBLIC ${arg_BELOW})
  endif()
  qz_link_check(${name})
endfunction()
