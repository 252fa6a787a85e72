// A workstation for the two-process settlement test:
//
//   settle_documents <where> <folder> <operator> <first number> <count> <cap> <audit>
//
// <where> as tests/concurrency/helper/workstation.h reads it. Once the
// database is open it writes "ready" into <folder> and waits for "go"
// beside it; then, for the customer documents <first number> … (the serial
// counted up) one after the other, it reads what is still open and settles
// it as the dialog would (at most <cap> when <cap> is above 0), the audit at
// save when <audit> is 1. Prints "<settled> <refused> <amount>" and exits 0;
// 1 with the error on stderr.
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <exception>

#include "core/state/state.h"
#include "finance/rules/ledgers.h"
#include "platform/base/usererror.h"
#include "tests/concurrency/helper/workstation.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = workstation::arguments(argc, argv);
  const auto where = workstation::takeWhere(args);
  if (!where || args.size() != 6) {
    std::fputs("usage: settle_documents <where> <folder> <operator> <first number> <count> <cap> <audit>\n", stderr);
    return 2;
  }
  const QString first = args[2];
  const double cap = args[4].toDouble();
  state::curOperatorName = args[1];
  const finance::LedgerSide& side = finance::ledgerSide(true);
  try {
    db::Database db;
    where->open(db);
    workstation::awaitGo(args[0]);
    posting::PostingContext ctx{args[1], QStringLiteral("2026-03-10"), {}};
    ctx.settings.amountDecimals = 2;
    ctx.settings.valueDecimals = 2;
    const qint64 serial = first.right(5).toLongLong();
    int settled = 0, refused = 0;
    double amount = 0;
    for (int i = 0; i < args[3].toInt(); ++i) {
      const QString no = first.left(first.size() - 5) + QString::number(serial + i);
      const finance::SettleDoc d = finance::readSettleDoc(db, side, no);
      if (!d.owes()) continue;
      const double take = cap > 0 ? std::min(cap, d.open()) : d.open();
      try {
        finance::settleDocument(db, side,
                                {.docNo = no,
                                 .date = QStringLiteral("2026-03-10"),
                                 .amount = take,
                                 .handlerSn = QStringLiteral("100001"),
                                 .account = QStringLiteral("现金"),
                                 .expectedOpen = d.open(),
                                 .operatorName = args[1],
                                 .saveAlsoAudits = args[5] == "1",
                                 .holdsAuditRight = true},
                                ctx);
        ++settled;
        amount += take;
      } catch (const UserError& e) {
        if (e.text() != side.changedMeanwhile) throw;
        ++refused;
      }
    }
    std::printf("%d %d %.2f\n", settled, refused, amount);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
