// A sales workstation for the two-process test:
//
//   save_sales <where> <folder> <operator> <count> <date>
//
// <where> is --file <database file>, or --host <h> --port <p> --database <d>
// --user <u>. Once the database is open it writes "ready" into <folder> and
// waits for a file "go" beside it; then it enters and saves <count> sales
// of two lines each as <operator>, every one begun under the number the
// entry proposes (the day's next free one), so that the two tills often
// begin under one number before either has saved it.
// Prints "<first> <last> <renumbered>" (ms since the epoch when the first
// save began and the last ended; the sales saved under another number than
// the one proposed) and exits 0; 1 with the error on stderr on a failure, 2
// for a wrong command line.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>
#include <exception>

#include "core/services/codes.h"
#include "core/state/state.h"
#include "posting/store/documentstore.h"
#include "tests/concurrency/helper/workstation.h"

namespace {

posting::LineInput saleLine(const QString& goods, double price, std::vector<posting::CellQty> cells) {
  posting::LineInput l;
  l.goodsSn = goods;
  double qty = 0;
  for (const auto& c : cells) qty += c.qty;
  l.amounts.price = l.amounts.taxedPrice = price;
  l.amounts = posting::withQuantity(l.amounts, qty, {2, 2});
  l.received = qty;
  l.cells = std::move(cells);
  return l;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = workstation::arguments(argc, argv);
  const auto where = workstation::takeWhere(args);
  if (!where || args.size() != 4) {
    std::fputs("usage: save_sales <where> <folder> <operator> <count> <date>\n", stderr);
    return 2;
  }
  const QString folder = args[0], date = args[3];
  const int count = args[2].toInt();
  state::curOperatorName = args[1];
  try {
    db::Database db;
    where->open(db);
    QFile ready(QDir(folder).filePath("ready"));
    if (!ready.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write ready");
    ready.close();
    const QString go = QDir(folder).filePath("../go");
    while (!QFile::exists(go)) QThread::msleep(2);

    posting::DocumentStore store = posting::DocumentStore::forPrefix(db, QStringLiteral("XS"));
    const documents::Header& h = store.kind().header;
    const qint64 first = QDateTime::currentMSecsSinceEpoch();
    int renumbered = 0;  // sales saved under another number than the one proposed
    for (int i = 0; i < count; ++i) {
      // The second line follows the first wherever its number went.
      const QString provisional = newDocNoForDate(db, h.table, h.number, QStringLiteral("XS"), date);
      const QString no = store.addLine(provisional, date, saleLine("G1", 100, {{"01", "M", 1}, {"01", "L", 2}})).docNo;
      const QString lineNo = store.addLine(no, date, saleLine("G2", 50, {{"02", "M", 1}})).docNo;
      posting::SaveInput in;
      in.proposedNo = lineNo;
      in.date = date;
      in.partnerText = QStringLiteral("普通客户");
      in.partnerSn = QStringLiteral("100001");
      in.handlerSn = QStringLiteral("100001");
      in.warehouseSn = QStringLiteral("100001");
      in.fields = {{h.payable, 350.0}, {h.paid, 350.0}, {h.settle, 1}, {QStringLiteral("ls_crk"), 1}};
      if (store.save(in) != provisional) ++renumbered;
      // An operator's pause between two sales; without it SQLite lets one
      // process take the lock again and again while the other waits.
      QThread::usleep(QRandomGenerator::global()->bounded(2000));
    }
    std::printf("%lld %lld %d\n", first, QDateTime::currentMSecsSinceEpoch(), renumbered);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
