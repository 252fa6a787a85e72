# The X damage extension through xcb, for the benchmarks that watch the
# programs' windows from outside (bench/xwatch.h): XCB_DAMAGE_FOUND.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(XCB_DAMAGE QUIET IMPORTED_TARGET xcb xcb-damage)
endif()
