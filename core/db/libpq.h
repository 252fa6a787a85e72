#pragma once
#include "platform/base/systemlibrary.h"

namespace db {

// The server's client library, opened by the first server connection.
systemlib::Library& libpq();

}  // namespace db
