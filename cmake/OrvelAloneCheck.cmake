# The alone check (ORVEL_ALONE_CHECK, on in the test build): every source of
# src/ read by itself, as the program's own compiler reads it, without the
# precompiled header and outside its unity batch (cmake/OrvelUnity.cmake).
# The fuzz build compiles the layers above the readers' core that way
# (orvel_fuzz_upper, fuzz/CMakeLists.txt), so a file that uses a header only
# its batch neighbours or the precompiled header bring would pass every
# other build and break `make fuzz` alone; here it fails `make test`.
#
# Each file is read once and no code is written (-fsyntax-only,
# tools/syntax-only), which costs about a second a file; the compiler cache
# keeps the result like a compile's, and the build reads a file again only
# when it or a header it includes changes. Each checked target is mirrored
# as an object library of empty objects, so the check runs in the same
# build as the rest, in parallel with it.
set(_orvel_alone_launcher ${PROJECT_SOURCE_DIR}/tools/syntax-only ${CMAKE_CXX_COMPILER_LAUNCHER})

# orvel_alone_check(TARGET): TARGET's .cpp sources under src/, each its own
# unit, with TARGET's definitions, include folders, options and libraries.
function(orvel_alone_check target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(units)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${source_dir}/${source}")
    endif()
    if(NOT source MATCHES "^${PROJECT_SOURCE_DIR}/src/")
      continue()
    endif()
    list(APPEND units "${source}")
  endforeach()
  if(NOT units)
    return()
  endif()

  set(name alone_check_${target})
  add_library(${name} OBJECT ${units})
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS LINK_LIBRARIES)
    get_target_property(value ${target} ${property})
    if(value)
      set_property(TARGET ${name} PROPERTY ${property} "${value}")
    endif()
  endforeach()
  set_target_properties(${name} PROPERTIES
      CXX_COMPILER_LAUNCHER "${_orvel_alone_launcher}"
      AUTOMOC OFF AUTORCC OFF AUTOUIC OFF UNITY_BUILD OFF)
endfunction()

orvel_alone_check(orvel_core)
orvel_alone_check(orvel_ui)
