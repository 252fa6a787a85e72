#pragma once
#include <QString>
#include <functional>

// Where failures that escape an action end up: one handler for the process
// (the data module's), installed without any window code.
namespace errors {

using Handler = std::function<void(const QString& text)>;

void setHandler(Handler handler);
// Runs the handler, or shows a plain notice when none is set.
void handle(const QString& text);

}  // namespace errors
