#pragma once
#include "tests/reports/reports_fixture.h"

// The reports' shop with a few purchases: two suppliers, two buyers, goods
// in two classes (one under the other) and the warehouses on file.
class PurchaseReportsTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    settings::canSeeCost = true;
    settings::canSeeSalePrice = true;
    settings::csHs = "1";
    supplier("S1", "东方制衣");
    supplier("S2", "西方制衣");
    customer("K1", "张三");
    goodsClass("01", "上衣");
    goodsClass("0101", "衬衫类");
    goodsClass("02", "裤子");
    goods({"G1", "衬衫", "0101", "S1"});
    goods({"G2", "外套", "01", "S1"});
    goods({"G3", "长裤", "02", "S2"});
  }
  // The buyer of a posted row.
  void handledBy(const QString& docNo, const QString& buyer) {
    db().exec("UPDATE qmx_goodslist SET u_name=? WHERE gl_djh=?", {buyer, docNo});
  }
  static stats::Filters may() {
    stats::Filters f;
    f.from = QDate(2021, 5, 1);
    f.to = QDate(2021, 5, 20);
    return f;
  }
  db::ResultSet rows(const db::Statement& s) { return db().query(s); }
  static int find(const db::ResultSet& r, const QString& column, const QString& value) {
    for (int i = 0; i < r.size(); ++i)
      if (r.text(i, column) == value) return i;
    return -1;
  }
  static QStringList texts(const db::ResultSet& r, const QString& column) {
    QStringList out;
    for (int i = 0; i < r.size(); ++i) out << r.text(i, column);
    return out;
  }
};
