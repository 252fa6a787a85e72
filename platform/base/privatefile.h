#pragma once
#include <QString>

// Files that hold password hashes, business rows or protected values are
// readable by their owner only; a shop that wants its group to read them
// grants that itself.
namespace privatefile {

// Makes `path` as an empty file with mode 0600 when it does not exist yet,
// so that what is then written into it never sits readable by others, not
// even for a moment. An existing file is left as it is. False when the
// file could not be made.
bool create(const QString& path);

// Opens `path` for appending, making it with mode 0600 when it is new.
// Returns the descriptor or -1.
int openForAppend(const QString& path);

}  // namespace privatefile
