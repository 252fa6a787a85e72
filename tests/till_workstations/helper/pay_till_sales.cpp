// A till for the two-process test:
//
//   pay_till_sales <where> <folder> <operator> <count> <member card>
//
// <where> is --file <database file>, or --host <h> --port <p> --database <d>
// --user <u>. Once the database is open it writes "ready" into <folder> and
// waits for a file "go" beside it; then it rings up and pays <count> sales
// of one line of G1 at 10 as <operator>, each begun under the day's next
// number (often the other till's too) and paid from the member's stored
// value. Prints "<paid> <refused>" and exits 0; 1 with the error on stderr
// on a failure, 2 for a wrong command line.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>
#include <exception>

#include "core/db/statement.h"
#include "core/services/codes.h"
#include "core/state/state.h"
#include "platform/base/usererror.h"
#include "tests/concurrency/helper/workstation.h"
#include "till/rules/settlement.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = workstation::arguments(argc, argv);
  const auto where = workstation::takeWhere(args);
  if (!where || args.size() != 4) {
    std::fputs("usage: pay_till_sales <where> <folder> <operator> <count> <member card>\n", stderr);
    return 2;
  }
  const QString folder = args[0], card = args[3];
  const int count = args[2].toInt();
  state::curOperatorName = args[1];
  int paid = 0, refused = 0;
  try {
    db::Database db;
    where->open(db);
    QFile ready(QDir(folder).filePath("ready"));
    if (!ready.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write ready");
    ready.close();
    while (!QFile::exists(QDir(folder).filePath("../go"))) QThread::msleep(2);

    const QDateTime now = QDateTime::currentDateTime();
    const posting::PostingContext ctx{state::curOperatorName, now.toString("yyyy-MM-dd"),
                                      posting::LedgerSettings::current()};
    for (int i = 0; i < count; ++i) {
      const QString n = newDocNo(db, QStringLiteral("qmx_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS"));
      db::inTransaction(db, [&] {
        const qint64 id = db::insertRow(db, "qmx_lsxssp",
                                        {{"gl_djh", n}, {"g_sn", "G1"}, {"ls_dj", 10.0}, {"ls_dzl", 1}, {"ls_sl", 1.0},
                                         {"ls_zje", 10.0}, {"ls_je", 10.0}, {"ls_zhje", 10.0}, {"ls_cbj", 5.0},
                                         {"ls_lsj", 10.0}, {"a_name", state::curOperatorName}, {"t_zp", ""}});
        db.exec("update qmx_lsxssp set tid=id where id=?", {id});
        db::insertRow(db, "qmx_lsxsspmx",
                      {{"gl_djh", n}, {"g_sn", "G1"}, {"cm_sn", "100001"}, {"color_sn", "100001"}, {"t_sl", 1.0},
                       {"a_name", state::curOperatorName}, {"t_kc", 1}, {"tid", id}});
      });
      till::Payment p;
      p.number = n;
      p.warehouseSn = QStringLiteral("100001");
      p.salespersonSn = QStringLiteral("100001");
      p.memberNo = card;
      p.s = till::Settlement::open("10", "2", "10", "0");
      p.now = QDateTime::currentDateTime();
      try {
        till::payTillSale(db, p, ctx);
        ++paid;
      } catch (const UserError&) {
        // The balance ran out: the cashier takes the rest in cash.
        ++refused;
        p.s.tenders[till::StoredValue] = 0;
        p.s.tenders[till::Cash] = till::parseMicros("10");
        till::payTillSale(db, p, ctx);
      }
      QThread::usleep(QRandomGenerator::global()->bounded(2000));
    }
    std::printf("%d %d\n", paid, refused);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
