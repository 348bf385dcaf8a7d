# Unity builds: the .cpp files of one folder are compiled together in small
# batches. Every translation unit otherwise re-reads and re-emits the same Qt,
# standard library and test framework code (with its debug information under
# the sanitizers), which is most of a cold build's time. Batches never mix
# folders, so a change recompiles only neighbours, and a file-local name needs
# to be unique only within its folder.
option(ORVEL_UNITY_BUILD "Compile each folder's sources in small batches" ON)
set(ORVEL_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")

function(orvel_unity_by_folder target)
  if(NOT ORVEL_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(folders)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${source_dir}/${source}")
    endif()
    get_filename_component(folder "${source}" DIRECTORY)
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${folder}")
    string(MAKE_C_IDENTIFIER "${folder}" key)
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
