#pragma once

namespace msg {

// Makes Qt message boxes the default message service of the process.
void installMessageBoxes();

}  // namespace msg
