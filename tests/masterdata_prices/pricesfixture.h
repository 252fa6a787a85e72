#pragma once
#include <QHash>
#include <QString>
#include <functional>

#include "tests/support/fixture.h"

class QWidget;

// A fresh database with the operator "admin" logged in; windows shown
// modally are activated and handed to the script registered for their
// class instead of blocking.
class PricesTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  struct Goods {
    QString sn, name;
    double jj = 0, sj = 0, dzll = 1;
    QString gcSn = QStringLiteral("1000");
    bool jy = false;
  };
  void addGoods(const Goods& g);
  QString text(const QString& sql, const db::Params& params = {});
  double number(const QString& sql, const db::Params& params = {});

  QHash<QString, std::function<void(QWidget&)>> scripts;
};
