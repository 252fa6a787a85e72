#pragma once
// The password rules moved to core, where the upgrade uses them too.
#include "core/services/password.h"
