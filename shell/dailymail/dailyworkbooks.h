#pragma once
#include <vector>

#include "shell/rules/sendmail.h"

// The daily mail's workbooks in the order of their switches, each the
// export of a report screen's grid for the day, filled by that screen's
// own statement (a fresh, unshown copy of the screen, so an open one keeps
// what its operator sees).
namespace dailymail {

std::vector<DailyWorkbook> workbooks();

}  // namespace dailymail
