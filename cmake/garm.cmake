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
  _garm_library_pch(${target} "${srcs}")
endfunction()

# Every library that uses Qt precompiles the headers of its layer, compiled
# once by a host target and shared (REUSE_FROM): Qt Core and the standard
# library for all of them, and the common Widgets headers too for those whose
# sources include a Widgets header themselves (so a window-free target's
# header stays window-free). A small library parsed all of Qt again for each
# of its sources before.
set(GARM_CORE_PCH <QString> <QStringList> <QVariant> <QDate> <QDateTime> <QList> <QHash> <QMap>
    <QObject> <vector> <string> <map> <set> <memory> <functional> <optional> <stdexcept>)
set(GARM_WIDGETS_PCH <QWidget> <QDialog> <QLabel> <QLineEdit> <QPushButton> <QCheckBox>
    <QComboBox> <QVBoxLayout> <QHBoxLayout> <QGridLayout> <QTableView> <QHeaderView>
    <QTabWidget> <QAction> <QMenu>)

# The host of one layer's header: a source of its own with the same flags as
# the libraries (they share its .gch, which GCC refuses under other flags,
# and -Winvalid-pch with -Werror then stops the build).
function(_garm_pch_host host)
  if(TARGET ${host})
    return()
  endif()
  set(src ${CMAKE_BINARY_DIR}/pch/${host}.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "// Compiles the shared precompiled header only.\n")
  add_library(${host} OBJECT ${src})
  set_target_properties(${host} PROPERTIES AUTOMOC OFF)
  if(host STREQUAL "garm_pch_widgets")
    target_link_libraries(${host} PRIVATE Qt6::Widgets)
    target_precompile_headers(${host} PRIVATE ${GARM_CORE_PCH} ${GARM_WIDGETS_PCH})
  else()
    target_link_libraries(${host} PRIVATE Qt6::Core)
    # The window-free layer's header is built where Gui and Widgets cannot be read.
    target_include_directories(${host} BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/cmake/window-free)
    target_precompile_headers(${host} PRIVATE ${GARM_CORE_PCH})
  endif()
endfunction()

# garm_reuse_pch(<target> core|widgets): <target> compiles with that layer's header.
function(garm_reuse_pch target layer)
  if(NOT GARM_PCH)
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM garm_pch_${layer})
endfunction()

# Made here, in the top folder's scope, before any library asks for them.
if(GARM_PCH)
  _garm_pch_host(garm_pch_core)
  _garm_pch_host(garm_pch_widgets)
endif()

function(_garm_library_pch target srcs)
  set(qt FALSE)
  set(widgets FALSE)
  foreach(src ${srcs})
    if(src MATCHES "\\.(cpp|h)$")
      file(STRINGS ${src} lines REGEX "^#include <Q")
      if(lines)
        set(qt TRUE)
      endif()
      if(lines MATCHES "<Q(Widget|Dialog|Label|LineEdit|PushButton|CheckBox|ComboBox|[VH]BoxLayout|GridLayout|TableView|HeaderView|TabWidget|Menu|MainWindow|Application)>")
        set(widgets TRUE)
        break()
      endif()
    endif()
  endforeach()
  if(widgets)
    garm_reuse_pch(${target} widgets)
  elseif(qt)
    garm_reuse_pch(${target} core)
  endif()
endfunction()

# garm_test(<name> AREA <program> [SCREEN <w>x<h>] [LABELS <label>]
#           [FILE_ONLY <case> ...] [PG_ONLY <case> ...] [PG_PENDING <case> ...]
#           DEPS ...): the test sources of the calling folder join the area's
# one test program <program> (created by the first folder that names it), so
# the build links a few programs instead of one per folder; <name> is kept
# as the folder's name in messages. The folder's cases are registered with
# CTest one by one, as before, under the folder's own suites only. SCREEN
# gives the offscreen platform one screen of that size instead of its
# default 800 x 600. LABELS labels every case of the folder; FILE_ONLY,
# PG_ONLY and PG_PENDING take Google Test patterns (Suite.* or Suite.Case)
# whose cases are labelled file-only, pg-only or pg-pending: the SQLite pass
# leaves out pg-only, the PostgreSQL pass file-only and pg-pending.
# GARM_TEST_TARGET is set in the caller to the program, for its own
# target_sources, add_dependencies and links.
function(garm_test name)
  cmake_parse_arguments(ARG "" "AREA;SCREEN;LABELS" "DEPS;FILE_ONLY;PG_ONLY;PG_PENDING" ${ARGN})
  if(NOT ARG_AREA)
    message(FATAL_ERROR "garm_test(${name}): name the area's test program with AREA")
  endif()
  set(program ${ARG_AREA})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  # Sub-folders with a CMakeLists.txt of their own are other targets (helpers).
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(l ${lists})
    get_filename_component(d ${l} DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${d}/")
  endforeach()
  if(NOT TARGET ${program})
    _garm_test_program(${program})
  endif()
  target_sources(${program} PRIVATE ${srcs})
  target_link_libraries(${program} PRIVATE ${ARG_DEPS})
  set(GARM_TEST_TARGET ${program} PARENT_SCOPE)

  # The folder's suites: its cases are those of the program under them.
  set(suites "")
  foreach(src ${srcs})
    if(src MATCHES "\\.cpp$")
      file(STRINGS ${src} decls REGEX "^[ \t]*(TYPED_)?TEST(_F|_P)?[ \t]*\\(")
      foreach(decl ${decls})
        if(decl MATCHES "TEST(_F|_P)?[ \t]*\\([ \t]*([A-Za-z0-9_]+)")
          list(APPEND suites ${CMAKE_MATCH_2})
        endif()
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  if(NOT suites)
    message(FATAL_ERROR "garm_test(${name}): no test suite found in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  get_property(taken GLOBAL PROPERTY GARM_TEST_SUITES_${program})
  set(own "")
  foreach(suite ${suites})
    list(FIND taken ${suite} at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "garm_test(${name}): suite ${suite} is also declared by another folder of ${program}; give it a name of its own")
    endif()
    # Plain, parameterised (Instance/Suite.Case) and typed (Suite/N.Case) cases.
    list(APPEND own "${suite}.*" "*/${suite}.*" "${suite}/*")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY GARM_TEST_SUITES_${program} ${suites})
  string(REPLACE ";" ":" own "${own}")

  set(platform offscreen)
  if(ARG_SCREEN)
    string(REPLACE "x" ";" size ${ARG_SCREEN})
    list(GET size 0 width)
    list(GET size 1 height)
    set(config ${CMAKE_BINARY_DIR}/tests/screen-${ARG_SCREEN}.json)
    file(WRITE ${config} "{ \"screens\": [ { \"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": ${width}, \"height\": ${height} } ] }\n")
    set(platform offscreen:configfile=${config})
  endif()
  set(labels "")
  if(ARG_LABELS)
    set(labels ";${ARG_LABELS}")
  endif()
  # One discovery per label group, and one for the folder's other cases.
  set(rest "")
  foreach(group FILE_ONLY PG_ONLY PG_PENDING)
    if(ARG_${group})
      string(TOLOWER ${group} label)
      string(REPLACE "_" "-" label ${label})
      string(REPLACE ";" ":" filter "${ARG_${group}}")
      gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests TEST_FILTER "${filter}"
        PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=${platform} LABELS "${label}${labels}")
      list(APPEND rest ${ARG_${group}})
    endif()
  endforeach()
  set(filter "${own}")
  if(rest)
    string(REPLACE ";" ":" rest "${rest}")
    set(filter "${own}-${rest}")
  endif()
  set(label_property "")
  if(ARG_LABELS)
    set(label_property LABELS ${ARG_LABELS})
  endif()
  gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests TEST_FILTER "${filter}"
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=${platform} ${label_property})
endfunction()

# One area's test program: unity batches and the tests' precompiled header
# keep the cost of gtest, Qt Widgets and the fixture to a few compilations.
function(_garm_test_program program)
  add_executable(${program})
  target_link_libraries(${program} PRIVATE test_support)
  # Unity batches include test sources into one another: a fixture in an
  # anonymous namespace is then a base "from another file".
  target_compile_options(${program} PRIVATE -Wno-subobject-linkage)
  set_target_properties(${program} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    UNITY_BUILD ${GARM_UNITY}
    UNITY_BUILD_BATCH_SIZE ${GARM_TEST_UNITY_BATCH})
  if(GARM_PCH)
    target_precompile_headers(${program} PRIVATE ${GARM_TEST_PCH})
  endif()
endfunction()

# garm_bench(<name> DEPS ...): a benchmark of the sources in the calling
# folder; built only by the "benchmarks" target, never by the test run.
function(garm_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # modulefolder.cpp: the modules the programs open on first use are found
  # where the build puts them, beside the programs.
  add_executable(${name} EXCLUDE_FROM_ALL ${srcs} ${CMAKE_SOURCE_DIR}/bench/modulefolder.cpp)
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_DEPS} platform_base)
  target_compile_definitions(${name} PRIVATE GARM_APP_DIR="${GARM_APP_DIR}")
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
