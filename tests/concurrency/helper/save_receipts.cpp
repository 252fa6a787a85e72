// A second workstation for the concurrency tests:
//
//   save_receipts <where> receipts <count> <operator> <date>
//   save_receipts <where> balance <count> <customer code>
//
// <where> is --file <database file>, or --host <h> --port <p>
// --database <d> --user <u> for a PostgreSQL database. "receipts" saves
// <count> receipt headers, "balance" adds 1.0 to the customer's running
// balance <count> times; each in its own transaction. Exit code 1 and the
// error on stderr at the first failure, 2 for a wrong command line.
#include <QString>
#include <QStringList>
#include <cstdio>
#include <exception>

#include "core/state/state.h"
#include "tests/concurrency/helper/receipt_save.h"
#include "tests/concurrency/helper/workstation.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: save_receipts (--file F | --host H --port P --database D --user U) "
               "(receipts COUNT OPERATOR DATE | balance COUNT CUSTOMER)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QStringList args = workstation::arguments(argc, argv);
  const std::optional<workstation::Where> where = workstation::takeWhere(args);
  if (!where || args.size() < 2) return usage();
  const QString work = args.takeFirst();
  bool countOk = false;
  const int count = args.takeFirst().toInt(&countOk);
  if (!countOk || count < 0) return usage();
  if (!((work == "receipts" && args.size() == 2) || (work == "balance" && args.size() == 1))) return usage();

  int done = 0;
  try {
    db::Database db;
    where->open(db);
    if (work == "receipts") {
      state::curOperatorName = args[0];
      for (; done < count; ++done) saveReceiptHeader(db, args[1]);
    } else {
      for (; done < count; ++done) addToCustomerBalance(db, args[0], 1.0);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s %d failed: %s\n", qPrintable(work), done + 1, e.what());
    return 1;
  }
  return 0;
}
