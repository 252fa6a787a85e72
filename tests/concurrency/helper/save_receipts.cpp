// save_receipts <database file> <count> <operator> <date>: saves <count>
// receipt headers, each in its own transaction; exit code 1 and the error
// on stderr at the first failure.
#include <QString>
#include <cstdio>
#include <exception>

#include "core/state/state.h"
#include "tests/concurrency/helper/receipt_save.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: save_receipts <database file> <count> <operator> <date>\n");
    return 2;
  }
  const int count = QString::fromUtf8(argv[2]).toInt();
  state::curOperatorName = QString::fromUtf8(argv[3]);
  const QString date = QString::fromUtf8(argv[4]);
  int saved = 0;
  try {
    db::Database db;
    db.open(QString::fromUtf8(argv[1]));
    for (; saved < count; ++saved) saveReceiptHeader(db, date);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "save %d failed: %s\n", saved + 1, e.what());
    return 1;
  }
  return 0;
}
