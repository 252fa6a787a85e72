# garm_library(<target> [DEPS ...]): a static library of every source in the
# calling folder (and its sub-folders without a CMakeLists.txt of their own).
function(garm_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  # Sub-folders with a CMakeLists.txt of their own are other targets.
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(l ${lists})
    get_filename_component(d ${l} DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${d}/")
  endforeach()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# garm_test(<name> [SCREEN <w>x<h>] [LABELS <label>] [FILE_ONLY <case> ...]
#           [PG_ONLY <case> ...] [PG_PENDING <case> ...] DEPS ...): one test
# executable of the sources in the calling folder, its cases registered with
# CTest one by one. SCREEN gives the offscreen platform one screen of that
# size instead of its default 800 x 600. LABELS labels every case; FILE_ONLY,
# PG_ONLY and PG_PENDING take Google Test patterns (Suite.* or Suite.Case)
# whose cases are labelled file-only, pg-only or pg-pending: the SQLite pass
# leaves out pg-only, the PostgreSQL pass file-only and pg-pending.
function(garm_test name)
  cmake_parse_arguments(ARG "" "SCREEN;LABELS" "DEPS;FILE_ONLY;PG_ONLY;PG_PENDING" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  # Sub-folders with a CMakeLists.txt of their own are other targets (helpers).
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(l ${lists})
    get_filename_component(d ${l} DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${d}/")
  endforeach()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE test_support ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(platform offscreen)
  if(ARG_SCREEN)
    string(REPLACE "x" ";" size ${ARG_SCREEN})
    list(GET size 0 width)
    list(GET size 1 height)
    set(config ${CMAKE_BINARY_DIR}/tests/screen-${ARG_SCREEN}.json)
    file(WRITE ${config} "{ \"screens\": [ { \"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": ${width}, \"height\": ${height} } ] }\n")
    set(platform offscreen:configfile=${config})
  endif()
  # One discovery per label group, and one for the other cases.
  set(rest "")
  foreach(group FILE_ONLY PG_ONLY PG_PENDING)
    if(ARG_${group})
      string(TOLOWER ${group} label)
      string(REPLACE "_" "-" label ${label})
      string(REPLACE ";" ":" filter "${ARG_${group}}")
      gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests TEST_FILTER "${filter}"
        PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=${platform} LABELS ${label})
      list(APPEND rest ${ARG_${group}})
    endif()
  endforeach()
  set(labels "")
  if(ARG_LABELS)
    set(labels LABELS ${ARG_LABELS})
  endif()
  set(filter "")
  if(rest)
    string(REPLACE ";" ":" filter "-${rest}")
    set(filter TEST_FILTER "${filter}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests ${filter}
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=${platform} ${labels})
endfunction()

# garm_bench(<name> DEPS ...): a benchmark of the sources in the calling
# folder; built only by the "benchmarks" target, never by the test run.
function(garm_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} EXCLUDE_FROM_ALL ${srcs})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_dependencies(benchmarks ${name})
endfunction()

# garm_require_window_free(<target> ...): core and posting link Qt Core only;
# a target among them that reaches a widget or GUI library stops the
# configuration, naming the chain that brought it in, and a Qt Gui or Widgets
# header included by one of their sources stops the compilation.
function(_garm_window_free_walk target chain)
  if(NOT TARGET ${target})
    return()
  endif()
  get_target_property(_aliased ${target} ALIASED_TARGET)
  if(_aliased)
    set(target ${_aliased})
  endif()
  if(target MATCHES "^Qt6::(Gui|Widgets|PrintSupport|OpenGL)$|^Qt6::(Gui|Widgets|PrintSupport|OpenGL)Private$")
    message(FATAL_ERROR "Window-free target reaches ${target}: ${chain} -> ${target}")
  endif()
  foreach(_prop INTERFACE_LINK_LIBRARIES LINK_LIBRARIES)
    get_target_property(_libs ${target} ${_prop})
    if(_libs)
      foreach(_lib ${_libs})
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _lib "${_lib}")
        if(TARGET ${_lib} AND NOT _lib STREQUAL target)
          string(FIND "${chain}" " ${_lib} " _seen)
          if(_seen EQUAL -1)
            _garm_window_free_walk(${_lib} "${chain} ${_lib} ")
          endif()
        elseif(_lib MATCHES "Qt6(Gui|Widgets)")
          message(FATAL_ERROR "Window-free target reaches ${_lib}: ${chain}")
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()

function(garm_require_window_free)
  foreach(t ${ARGN})
    if(TARGET ${t})
      _garm_window_free_walk(${t} " ${t} ")
      target_include_directories(${t} BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/cmake/window-free)
    endif()
  endforeach()
endfunction()
