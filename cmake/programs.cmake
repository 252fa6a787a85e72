# Link options of the two programs (GARM_PROGRAM_LINK_OPTIONS): only the
# shared libraries a program calls are loaded at its start, and its relative
# relocations are packed (DT_RELR), so the loader reads and applies a few
# kilobytes of them instead of 400 at every start.
include(CheckLinkerFlag)
check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" GARM_HAVE_PACKED_RELOCS)
set(GARM_PROGRAM_LINK_OPTIONS LINKER:--as-needed)
if(GARM_HAVE_PACKED_RELOCS)
  list(APPEND GARM_PROGRAM_LINK_OPTIONS LINKER:-z,pack-relative-relocs)
endif()
