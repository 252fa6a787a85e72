#pragma once
#include <QDate>
#include <QString>
#include <functional>

#include "core/db/database.h"

// The year-end closing: a summary of what goes into qmx_nj, every document
// and journal row up to the cut-off deleted, and the goods, invoice, cash
// and partner ledgers carried forward as one opening row each.
namespace yearend {

inline const QString kCarried = QStringLiteral("数据结算结转");

struct Options {
  QString cutOff;        // D, "yyyy-MM-dd"
  QString today;         // nj_jsrq, "yyyy-MM-dd"
  QString operatorName;  // owner of the scratch rows
  // Called after each step by name; a hook that throws rolls the whole
  // closing back (tests inject failures here).
  std::function<void(const QString& step)> afterStep;
};

// D + " 23:59:59": the stored date texts up to it are closed.
QString endOf(const QString& cutOff);

// True when a closing for D or a later date was made already.
bool closedAlready(db::Database& db, const QString& cutOff);

// Runs the whole closing in one transaction on the caller's connection;
// on any error nothing has changed.
void closeYear(db::Database& db, const Options& options);

// The default cut-off on `today`: 31 December of the year before.
QString defaultCutOff(const QDate& today);

}  // namespace yearend
