#pragma once
#include <QStringList>

#include "core/db/database.h"

// "(a like ? or b like ? …)": any of the columns holds the search text
// (trimmed, normalised), ignoring case and with wildcards taken literally;
// the patterns are appended to params.
QString anyColumnContains(const db::Database& db, const QStringList& columns, const QString& text,
                          db::Params& params);
