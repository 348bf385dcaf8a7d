# The alone check (ORVEL_ALONE_CHECK, on in the test build): the sources the
# fuzz build compiles one at a time read by themselves here, as the
# program's own compiler reads them, without the precompiled header and
# outside their unity batch (cmake/OrvelUnity.cmake). The fuzz build
# compiles the layers above the readers' core that way (orvel_fuzz_upper,
# fuzz/CMakeLists.txt), so a file there that uses a header only its batch
# neighbours or the precompiled header bring would pass every other build
# and break `make fuzz` alone; here it fails `make test`.
#
# Those are the headless sources outside the readers' folders. The
# readers' folders are batched alike in both builds, with the same
# precompiled header, and the views are in no build that compiles a file
# alone; reading each of them alone as well would cost a cold two-core
# `make test` about ten minutes more.
#
# Each file is read once and no code is written (-fsyntax-only,
# tools/syntax-only), which costs about a second a file; the compiler cache
# keeps the result like a compile's, and the build reads a file again only
# when it or a header it includes changes. The checked files are mirrored
# as an object library of empty objects, so the check runs in the same
# build as the rest, in parallel with it.
set(_orvel_alone_launcher ${PROJECT_SOURCE_DIR}/tools/syntax-only ${CMAKE_CXX_COMPILER_LAUNCHER})

# orvel_alone_check(TARGET [EXCLUDE REGEX]): TARGET's .cpp sources under
# src/ that REGEX does not match, each its own unit, with TARGET's
# definitions, include folders, options and libraries.
function(orvel_alone_check target)
  cmake_parse_arguments(PARSE_ARGV 1 _alone "" "EXCLUDE" "")
  orvel_cpp_sources(${target} sources)
  set(units)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "^${PROJECT_SOURCE_DIR}/src/")
      continue()
    endif()
    if(_alone_EXCLUDE AND source MATCHES "${_alone_EXCLUDE}")
      continue()
    endif()
    list(APPEND units "${source}")
  endforeach()
  if(units)
    orvel_check_library(alone_check_${target} ${target} "${_orvel_alone_launcher}" ${units})
  endif()
endfunction()

orvel_alone_check(orvel_core EXCLUDE "/src/(${ORVEL_READER_FOLDERS})/")
