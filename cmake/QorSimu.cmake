# The simulator tree (qor_simu/*) is the first tree's sources built a second
# time with QOR_SIMU defined. Its classes carry the first tree's names with
# other layouts (the string's 64-bit count), so a target of the simulator tree
# must never meet a library of the first or second tree: the two would clash
# at link time or, worse, silently mix two layouts of one class.
#
#   qor_simu_guard(DIRS dir ...)
#
# checks, once every folder has been read, the whole link closure of every
# target defined in the given folders and refuses the build when it reaches a
# vorn1_* or vorn2_* library.

function(_qor_simu_link_names out target)
  set(_names)
  foreach(_prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(_libs ${target} ${_prop})
    if(NOT _libs)
      continue()
    endif()
    foreach(_lib IN LISTS _libs)
      # Names inside generator expressions ($<LINK_LIBRARY:WHOLE_ARCHIVE,x>,
      # $<LINK_ONLY:x>) count as well.
      string(REGEX REPLACE "^\\$<[A-Z_]+:([A-Z_]+,)?" "" _lib "${_lib}")
      string(REGEX REPLACE ">$" "" _lib "${_lib}")
      list(APPEND _names ${_lib})
    endforeach()
  endforeach()
  set(${out} ${_names} PARENT_SCOPE)
endfunction()

function(_qor_simu_check_closure)
  get_property(_dirs GLOBAL PROPERTY QOR_SIMU_GUARDED_DIRS)
  while(_dirs)
    list(POP_FRONT _dirs _dir)
    if(NOT EXISTS ${_dir}/CMakeLists.txt)
      continue()
    endif()
    get_property(_subdirs DIRECTORY ${_dir} PROPERTY SUBDIRECTORIES)
    list(APPEND _dirs ${_subdirs})
    get_property(_targets DIRECTORY ${_dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_root IN LISTS _targets)
      set(_seen)
      set(_todo ${_root})
      while(_todo)
        list(POP_FRONT _todo _t)
        if(_t IN_LIST _seen)
          continue()
        endif()
        list(APPEND _seen ${_t})
        if(_t MATCHES "^vorn[12]_")
          message(FATAL_ERROR
            "${_root} (simulator tree) links ${_t}: the simulator tree is never linked "
            "with a library of the first or second tree")
        endif()
        if(TARGET ${_t})
          get_target_property(_aliased ${_t} ALIASED_TARGET)
          if(_aliased)
            list(APPEND _todo ${_aliased})
          endif()
          get_target_property(_imported ${_t} IMPORTED)
          if(NOT _imported)
            _qor_simu_link_names(_next ${_t})
            list(APPEND _todo ${_next})
          endif()
        endif()
      endwhile()
    endforeach()
  endwhile()
endfunction()

function(qor_simu_guard)
  cmake_parse_arguments(G "" "" "DIRS" ${ARGN})
  foreach(_d IN LISTS G_DIRS)
    set_property(GLOBAL APPEND PROPERTY QOR_SIMU_GUARDED_DIRS ${CMAKE_SOURCE_DIR}/${_d})
  endforeach()
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _qor_simu_check_closure)
endfunction()
