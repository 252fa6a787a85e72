// garmcheck DB: proves that a database's stocks, costs and balances agree
// with its ledgers. Prints each disagreement; exits 1 when there is one,
// 2 when the database cannot be read, 0 when all agree.
#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include "core/db/database.h"
#include "posting/invariants.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  const QStringList args = app.arguments();
  if (args.size() != 2 || args[1].startsWith('-')) {
    err << "usage: garmcheck DB\n";
    return 2;
  }
  try {
    db::Database db;
    db.open(args[1]);
    const posting::LedgerCheck check = posting::checkLedgers(db);
    for (const QString& fault : check.faults) out << fault << "\n";
    out << QStringLiteral("%1 goods-ledger rows, %2 journal rows, %3 invoice rows checked: %4\n")
               .arg(check.goodsLedgerRows)
               .arg(check.journalRows)
               .arg(check.invoiceRows)
               .arg(check.clean() ? QStringLiteral("all agree")
                                  : QStringLiteral("%1 disagreements").arg(check.faults.size()));
    return check.clean() ? 0 : 1;
  } catch (const std::exception& e) {
    err << "garmcheck: " << QString::fromUtf8(e.what()) << "\n";
    return 2;
  }
}
