#pragma once
#include <vector>

#include "posting/audit/cancelaudit.h"
#include "posting/kinds/loan_posting.h"
#include "platform/base/usererror.h"
#include "sales/rules/khjh_store.h"
#include "tests/posting/sales_fixture.h"

// Loans written as rows, the way the loan window leaves them pending, on
// the sales fixture's shop: 10 of G1 at 5 (red M 6, red L 4) received on
// 2026-03-05.
class LoanTest : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    ctx.settings.negativeStockAllowed = false;
  }

  // The pending loan written by the loan window's own store (its lines
  // carry no amounts for the document store); returns the ids of its
  // lines. What that store refuses (a number another operator's loan holds,
  // a loan beyond the stock, a cell not filled) is written as rows.
  std::vector<qint64> loan(const QString& docNo, const std::vector<SaleLine>& lines, const QString& date = "2026-03-08",
                           const QString& operatorName = "小王") {
    std::vector<storebuilt::Line> in;
    for (const SaleLine& l : lines) in.push_back(storeLine(l.goods, l.qty, l.price, l.cells, {}));
    if (receiptRowsOnly || !storebuilt::storeTakes(db(), kind("JH"), docNo, in)) return loanRows(docNo, in, date, operatorName);
    const storebuilt::Entering entering(operatorName);
    std::vector<qint64> ids;
    for (const storebuilt::Line& l : in) ids.push_back(khjh::addLine(db(), docNo, {l.goods, l.price, l.qty, l.cells}, operatorName));
    const khjh::LoanHeader h{docNo, date, "100001", "100001", "100001", "借"};
    try {
      khjh::checkSave(db(), h, operatorName);
    } catch (const UserError&) {
      khjh::discardWorking(db(), docNo, operatorName);
      return loanRows(docNo, in, date, operatorName);
    }
    khjh::saveLoan(db(), h, operatorName);
    return ids;
  }
  std::vector<qint64> loanRows(const QString& docNo, const std::vector<storebuilt::Line>& lines, const QString& date,
                               const QString& operatorName) {
    std::vector<qint64> ids;
    for (const storebuilt::Line& l : lines) {
      const qint64 id = db::insertRow(db(), "qmx_khjhsp",
                                      {{"gl_djh", docNo}, {"g_sn", l.goods}, {"jh_dj", l.price},
                                       {"jh_zje", l.price * l.qty}, {"jh_sl", l.qty}, {"jh_sl2", l.qty},
                                       {"jh_hhsl", 0}, {"jh_xssl", 0}, {"gl_djh2", ""}, {"jh_flag", "借货"},
                                       {"a_name", operatorName}});
      db().exec("UPDATE qmx_khjhsp SET tid=id WHERE id=?", {id});
      for (const posting::CellQty& c : l.cells)
        db::insertRow(db(), "qmx_khjhspmx",
                      {{"gl_djh", docNo}, {"g_sn", l.goods}, {"cm_sn", c.sizeSn}, {"color_sn", c.colorSn},
                       {"t_sl", c.qty}, {"a_name", operatorName}, {"tid", id}});
      ids.push_back(id);
    }
    db::insertRow(db(), "qmx_khjh",
                  {{"gl_djh", docNo}, {"kh_sn", "100001"}, {"ck_sn", "100001"}, {"jh_rq", date}, {"u_sn", "100001"},
                   {"jh_note", "借"}, {"a_name", operatorName}, {"jh_status", 0}, {"jh_checker", ""},
                   {"jh_chkrq", ""}});
    return ids;
  }
  bool auditLoan(const QString& docNo) { return posting::checkLoan(db(), docNo, ctx); }
  QString giveBack(qint64 line, const QString& date = "2026-03-10") {
    return posting::returnLoanLine(db(), {line, date, "100001", "还"}, ctx);
  }
  posting::LoanSaleNumbers sell(qint64 line, double price, double paid, int mode, const QString& date = "2026-03-09") {
    return posting::sellLoanLine(db(), {line, date, "100001", "转", price, paid, mode, "现金", 60}, ctx);
  }
  void cancelAny(const QString& docNo) {
    posting::cancelDocument(db(), kind(docNo.left(2).toLatin1().constData()), docNo, ctx);
  }
  double lineValue(qint64 id, const char* column) {
    return number(QStringLiteral("SELECT %1 FROM qmx_khjhsp WHERE id=?").arg(QString::fromLatin1(column)), {id});
  }
  double monthQty() { return number("SELECT js_sl FROM qmx_kcjs WHERE js_rq='2026-03' AND ck_sn='100001'"); }
};
