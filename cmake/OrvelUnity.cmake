# Unity builds: the .cpp files of one folder are compiled together in small
# batches. Every translation unit otherwise re-reads and re-emits the same Qt,
# standard library and test framework code (with its debug information under
# the sanitizers), which is most of a cold build's time. Batches never mix
# folders, so a change recompiles only neighbours, and a file-local name needs
# to be unique only within its folder.
#
# Every build batches a file with the same neighbours: the fuzz build, whose
# core holds only what the readers reach, compiles the rest of the headless
# tree in batches of its own (fuzz/CMakeLists.txt). So the files of another
# folder that the readers reach (ORVEL_READER_EXTRA) form batches apart, and
# each folder's other files are batched alike whichever library holds them.
# A file that leans on a header only its neighbours or the precompiled
# header bring then builds, or fails, in every build alike.
option(ORVEL_UNITY_BUILD "Compile each folder's sources in small batches" ON)
set(ORVEL_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")

# orvel_cpp_sources(TARGET OUT): TARGET's .cpp sources, each an absolute path.
function(orvel_cpp_sources target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(found)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${source_dir}/${source}")
    endif()
    list(APPEND found "${source}")
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# orvel_check_library(NAME TARGET LAUNCHER UNITS...): an object library NAME of
# UNITS built with TARGET's definitions, include folders, options and
# libraries through LAUNCHER, outside any unity batch: the GCC check of the
# test build (cmake/OrvelGccCheck.cmake) reads the sources through it in the
# same build as the rest.
function(orvel_check_library name target launcher)
  add_library(${name} OBJECT ${ARGN})
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS LINK_LIBRARIES)
    get_target_property(value ${target} ${property})
    if(value)
      set_property(TARGET ${name} PROPERTY ${property} "${value}")
    endif()
  endforeach()
  set_target_properties(${name} PROPERTIES
      CXX_COMPILER_LAUNCHER "${launcher}"
      AUTOMOC OFF AUTORCC OFF AUTOUIC OFF UNITY_BUILD OFF)
endfunction()

function(orvel_unity_by_folder target)
  if(NOT ORVEL_UNITY_BUILD)
    return()
  endif()
  orvel_cpp_sources(${target} sources)
  foreach(source IN LISTS sources)
    get_filename_component(folder "${source}" DIRECTORY)
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${folder}")
    string(MAKE_C_IDENTIFIER "${folder}" key)
    if(source IN_LIST ORVEL_READER_EXTRA)
      string(APPEND key "_readers")
    endif()
    if(NOT DEFINED count_${key})
      set(count_${key} 0)
    endif()
    math(EXPR batch "${count_${key}} / ${ORVEL_UNITY_BATCH_SIZE}")
    set_source_files_properties("${source}" TARGET_DIRECTORY ${target}
                                PROPERTIES UNITY_GROUP "${key}_${batch}")
    math(EXPR count_${key} "${count_${key}} + 1")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
