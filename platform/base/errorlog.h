#pragma once
#include <QString>

// The diagnostic log beside the database (data/error.log): what the
// operator was told and the technical details behind it, with a time stamp.
// Kept to a bounded size: a full log moves to error.log.1, replacing the
// older one. Writing it never fails the caller.
namespace errorlog {

QString path();
void append(const QString& shown, const QString& details);

// Size at which the log is rotated; tests lower it.
qint64 limit();
void setLimit(qint64 bytes);

}  // namespace errorlog
