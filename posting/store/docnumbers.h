#pragma once
#include <QString>

#include "core/db/database.h"

// Two workstations can save two documents under one number. Before a
// document of a kind that shares numbers (documents::TDocKind) is audited
// the number is left to one document and every other operator's pending
// document moves to a fresh number of its own date.
namespace posting {

// `keeperName` is the operator whose pending document is being audited: it
// keeps the number (unless an audited document already holds it). Empty:
// the first operator by name keeps it. A kind that does not share numbers
// is left alone. Runs in the caller's transaction or one of its own.
void mergeDraftDocNumbers(db::Database& db, const QString& docNo, const QString& prefix,
                          const QString& keeperName = {});

}  // namespace posting
