# The GCC check (ORVEL_GCC_CHECK, on in the test build): GCC, the compiler
# of `make run` and `make bench`, reads every source of the application and
# the bridge without writing code (-fsyntax-only, tools/gcc-syntax-only), so
# code only clang accepts fails `make test` too.
#
# GCC reads a whole folder's files as one unit: most of a unit's time is the
# standard library and Qt headers (seconds a file, with or without a GCC
# precompiled header, which is slow to load), so a unit per file would cost
# more than the rest of the test build together. The files of
# a folder are read in the reverse of the order the builds batch them in, so
# a file that uses a header only its batch neighbours before it include (and
# passes every build until the batches shift) is read ahead of them here and
# fails, unless a file after it in its folder also includes that header.
# File-local names are unique within a folder already (cmake/OrvelUnity.cmake),
# and within the area for src/editor, src/editor/ui, src/app and src/app/ui,
# each read as one unit with its concern folders (below).
# The tests, which only this clang build compiles, are not read.
#
# Each checked target mirrors one of the build's targets as an object
# library of empty objects, so the check runs in the same build as the rest,
# in parallel with it, and again only for what changed.
find_program(ORVEL_GCC NAMES g++ REQUIRED)
set(_orvel_gcc_launcher ${PROJECT_SOURCE_DIR}/tools/gcc-syntax-only ${ORVEL_GCC})

# orvel_gcc_check(TARGET): mirrors TARGET's .cpp sources of the source tree
# with its definitions, include folders, options and libraries, a unit per
# folder (a unit per file where TARGET is not batched). No precompiled
# header.
function(orvel_gcc_check target)
  orvel_cpp_sources(${target} sources)
  get_target_property(batched ${target} UNITY_BUILD)
  set(folders)
  set(units)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${source}")
    if(relative MATCHES "^\\.\\./")
      continue()
    endif()
    get_filename_component(folder "${relative}" DIRECTORY)
    # The concern folders of these areas began as one folder each and keep
    # their file-local names apart across the area: one unit per area (the
    # area's top and its concern folders), as a unit costs seconds of
    # headers whatever it holds.
    string(REGEX REPLACE "^(src/(editor|app)(/ui)?)(/.+)?$" "\\1" folder "${folder}")
    string(MAKE_C_IDENTIFIER "${folder}" key)
    # A file with definitions of its own is read alone, with them, and so
    # is each file of a target the builds do not batch (the bridge).
    get_source_file_property(definitions "${source}" TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
    if(definitions OR NOT batched)
      string(MAKE_C_IDENTIFIER "${relative}" key)
    endif()
    if(definitions)
      set(definitions_${key} "${definitions}")
    endif()
    if(NOT DEFINED files_${key})
      list(APPEND folders ${key})
      set(files_${key})
    endif()
    list(APPEND files_${key} "${source}")
  endforeach()

  set(unit_dir ${CMAKE_BINARY_DIR}/gcc-check/${target})
  foreach(key IN LISTS folders)
    list(REVERSE files_${key})
    set(content "// GCC check of ${target}: this folder's files, last first.\n")
    foreach(source IN LISTS files_${key})
      string(APPEND content "#include \"${source}\"\n")
    endforeach()
    # Written only when it changes, so a new configure reads nothing again.
    file(CONFIGURE OUTPUT ${unit_dir}/${key}.cpp CONTENT "${content}" @ONLY)
    list(APPEND units ${unit_dir}/${key}.cpp)
    if(DEFINED definitions_${key})
      set_source_files_properties(${unit_dir}/${key}.cpp PROPERTIES
          COMPILE_DEFINITIONS "${definitions_${key}}")
    endif()
  endforeach()
  if(NOT units)
    return()
  endif()

  orvel_check_library(gcc_check_${target} ${target} "${_orvel_gcc_launcher}" ${units})
endfunction()

orvel_gcc_check(orvel_core)
orvel_gcc_check(orvel_ui)
orvel_gcc_check(orvel)
orvel_gcc_check(orvel_mcp_lib)
orvel_gcc_check(orvel-mcp)
