// A workstation for the two-process audit test:
//
//   audit_registrations <where> <folder> <operator> <first number> <count>
//
// <where> as tests/concurrency/helper/workstation.h reads it. Once the
// database is open it writes "ready" into <folder> and waits for "go"
// beside it; then it audits the receivables <first number> … (the serial
// counted up) one after the other, as <operator>. Prints how many of them
// it audited itself and exits 0; 1 with the error on stderr.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <exception>

#include "core/state/state.h"
#include "finance/rules/registrations.h"
#include "tests/concurrency/helper/workstation.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = workstation::arguments(argc, argv);
  const auto where = workstation::takeWhere(args);
  if (!where || args.size() != 4) {
    std::fputs("usage: audit_registrations <where> <folder> <operator> <first number> <count>\n", stderr);
    return 2;
  }
  const QString folder = args[0], first = args[2];
  state::curOperatorName = args[1];
  try {
    db::Database db;
    where->open(db);
    QFile ready(QDir(folder).filePath("ready"));
    if (!ready.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write ready");
    ready.close();
    while (!QFile::exists(QDir(folder).filePath("../go"))) QThread::msleep(2);
    const posting::PostingContext ctx{args[1], QStringLiteral("2026-03-10"), {}};
    const finance::MoneyKind& k = finance::moneyKind(first.left(2));
    const qint64 serial = first.right(5).toLongLong();
    int mine = 0;
    for (int i = 0; i < args[3].toInt(); ++i)
      if (finance::auditRegistration(db, k, first.left(first.size() - 5) + QString::number(serial + i), ctx)) ++mine;
    std::printf("%d\n", mine);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
