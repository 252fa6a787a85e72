#pragma once
#include <QByteArray>
#include <QDateTime>

#include "tests/support/screentest.h"

// A shop for the till: role 100002 with every right, the cashier "li"
// (code "01") logged in, two warehouses "101" and "102" and the default
// hot keys.
class TillTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  void setRights(const QString& xsgl);
  void addWarehouse(const QString& sn, const QString& name, const QString& asn, int pos = 0);
  // A working line (and its colour-and-size row) of a sale by an operator.
  void addWorkingLine(const QString& number, const QString& operatorName, const QString& goodsSn = "G1");
  qint64 workingRows(const QString& number, const QString& operatorName);
  void setPoscs(int qxjk, int kxjk, const QString& ports);

  const QDateTime now{QDate(2026, 12, 17), QTime(9, 30, 0)};
};

namespace till_test {
// What has arrived on the descriptor, waiting up to 150 ms for more.
QByteArray readAvailable(int fd);
}  // namespace till_test

// A pseudo-terminal pair standing in for a serial port; the test keeps the
// slave open so that the line settings stay for it to read.
struct TillTestPty {
  int master = -1, slave = -1;
  QString path;
  TillTestPty();
  ~TillTestPty();
  TillTestPty(const TillTestPty&) = delete;
  TillTestPty& operator=(const TillTestPty&) = delete;
  QByteArray received() const { return till_test::readAvailable(master); }
};
