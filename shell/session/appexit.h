#pragma once
#include <functional>

// Ending the program from inside a window, as the login and the exit
// question do. The start-up login runs before the main event loop starts,
// so the request is also queued for that loop, and windows check
// terminating() to skip work that would follow.
namespace appexit {

void terminate();
bool terminating();

// Tests run many windows in one process: a handler replaces the ending
// (nullptr restores it) and reset() forgets an earlier request.
void setHandler(std::function<void()> handler);
void reset();

}  // namespace appexit
