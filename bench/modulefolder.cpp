// Benchmarks run from the build's bench folder; the modules the programs
// open on first use (the workbook reader, the camera) are beside the
// programs. Set before main, so no benchmark can open one first.
#include "platform/base/systemlibrary.h"

namespace {

const bool modulesFound = (systemlib::setModuleFolder(QStringLiteral(GARM_APP_DIR)), true);

}  // namespace
