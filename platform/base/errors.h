#pragma once
#include <QString>
#include <exception>
#include <functional>

// Where failures that escape an action end up: one handler for the process
// (the data module's), installed without any window code.
namespace errors {

using Handler = std::function<void(const QString& text)>;

void setHandler(Handler handler);
// Runs the handler, or shows a plain notice when none is set.
void handle(const QString& text);

// Failures caught whole (by an action's guard or the application object).
// A UserError shows its text as it stands; anything else goes to the
// exception handler, which can tell error types apart (a database error and
// its statement), or else to the text handler with the error's text.
using ExceptionHandler = std::function<void(std::exception_ptr error)>;
void setExceptionHandler(ExceptionHandler handler);
void handle(std::exception_ptr error);

// The text of an error as the text handler receives it.
QString textOf(std::exception_ptr error);

}  // namespace errors
