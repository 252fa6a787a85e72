#pragma once
#include <vector>

#include "core/db/statement.h"
#include "posting/kinds/stockout_posting.h"
#include "tests/posting/sales_fixture.h"
#include "tests/support/ledger_check.h"

struct OutLine {
  qint64 salesLine;
  std::vector<receipt_rows::Cell> cells;
};

// Audited sales nothing of which left yet (the stock-out in use), ending
// each test with the ledger checker.
class StockOutTest : public SalesTest {
 protected:
  void TearDown() override {
    testsupport::expectLedgersAgree(db());
    SalesTest::TearDown();
  }
  void undeliveredSale(const QString& docNo, std::vector<SaleLine> lines) {
    for (SaleLine& l : lines) l.issued = 0;
    SaleHeader h;
    h.date = "2026-03-06";
    sale(docNo, lines, h);
    // Goods the shop never stocked are sold too: the sale is audited as
    // zero stock allowed.
    const bool allowed = ctx.settings.negativeStockAllowed;
    ctx.settings.negativeStockAllowed = true;
    auditSale(docNo);
    ctx.settings.negativeStockAllowed = allowed;
  }
  // The pending stock-out written through the store as the stock-out
  // window saves it (as rows where the store refuses the cells or the
  // number); with an auditor, audited and marked as that auditor's.
  void stockOut(const QString& docNo, const std::vector<OutLine>& lines, const QString& auditor = {}) {
    const documents::TDocKind& k = kind("CK");
    std::vector<storebuilt::Line> in;
    for (const OutLine& l : lines) {
      const auto s = db().query("SELECT gl_djh, g_sn FROM qmx_lsxssp WHERE id2=?", {l.salesLine});
      double qty = 0;
      for (const auto& c : l.cells) qty += c.qty;
      in.push_back(storeLine(s.text(0, "g_sn"), qty, 0, l.cells,
                             {{k.follows.lineColumn, s.text(0, "gl_djh")}, {"id2", l.salesLine}, {"t_jhrq", "2026-03-07"}}));
    }
    if (storebuilt::storeTakes(db(), k, docNo, in)) {
      storebuilt::Money m;
      m.note = QString();
      throughStore(k, docNo, "2026-03-07", in, m, "小王");
    } else {
      stockOutRows(docNo, in);
    }
    if (!auditor.isEmpty()) {
      ASSERT_TRUE(checkDj(docNo));
      db().exec("UPDATE qmx_ckd SET ck_checker=? WHERE gl_djh=?", {auditor, docNo});
    }
  }
  void stockOutRows(const QString& docNo, const std::vector<storebuilt::Line>& lines) {
    double total = 0;
    for (const storebuilt::Line& l : lines) {
      const qint64 id = db::insertRow(db(), "qmx_cksp",
                                      {{"gl_djh", docNo}, {"ck_sl", l.qty}, {"g_sn", l.goods}, {"a_name", "小王"},
                                       {"gl_djh2", l.extra[0].second}, {"id2", l.extra[1].second},
                                       {"t_jhrq", "2026-03-07"}});
      db().exec("UPDATE qmx_cksp SET tid=id WHERE id=?", {id});
      for (const posting::CellQty& c : l.cells)
        db::insertRow(db(), "qmx_ckspmx",
                      {{"gl_djh", docNo}, {"g_sn", l.goods}, {"cm_sn", c.sizeSn}, {"color_sn", c.colorSn},
                       {"t_sl", c.qty}, {"a_name", "小王"}, {"tid", id}});
      total += l.qty;
    }
    db::insertRow(db(), "qmx_ckd",
                  {{"gl_djh", docNo}, {"ck_rq", "2026-03-07"}, {"ck_zsl", total}, {"ck_sn", "100001"},
                   {"kh_sn", "100001"}, {"u_sn", "100001"}, {"ck_note", ""}, {"a_name", "小王"},
                   {"ck_status", 0}, {"ck_checker", ""}, {"ck_chkrq", ""}});
  }
  bool checkDj(const QString& docNo) { return posting::stockout::checkDj(db(), docNo, ctx); }
  bool unCheck(const QString& docNo) { return posting::stockout::unCheck(db(), docNo, ctx); }
  // The id2 of the sale's n-th line.
  qint64 lineOf(int n, const QString& saleNo = "XS2603060001") {
    return db().scalar("SELECT id2 FROM qmx_lsxssp WHERE gl_djh=? ORDER BY id LIMIT 1 OFFSET ?", {saleNo, n})
        .toLongLong();
  }
};

// Sold 5 G1 (red M 3, red L 2) and 5 G2 (red M 5) at 100, nothing issued
// yet; both in stock.
class SaleOfTwoLines : public StockOutTest {
 protected:
  void SetUp() override {
    StockOutTest::SetUp();
    shirt("G2");
    receipt("CJ2603050002", {{"G2", 10, 5, {{"01", "M", 10}}}});
    audit("CJ2603050002");
    SaleLine p{"G1", 5, 100, 5, {{"01", "M", 3}, {"01", "L", 2}}};
    SaleLine q{"G2", 5, 100, 5, {{"01", "M", 5}}};
    undeliveredSale("XS2603060001", {p, q});
    first = lineOf(0);
    second = lineOf(1);
  }
  // Current/book stock, cells, goods totals, issued quantities, the sale's mark.
  QString state() {
    QStringList out;
    for (const auto& r : db().query("SELECT g_sn, kc_sl, kc_zsl FROM qmx_kcsp ORDER BY id").rows)
      out << r[0].toString() + ":" + r[1].toString() + "/" + r[2].toString();
    for (const auto& r : db().query("SELECT g_sn, color_sn, cm_sn, t_sl FROM qmx_tkc WHERE t_sl<>0 ORDER BY id").rows)
      out << r[0].toString() + r[1].toString() + r[2].toString() + "=" + r[3].toString();
    for (const auto& r : db().query("SELECT g_sn, g_kc FROM qmx_goods ORDER BY id").rows)
      out << r[0].toString() + " kc " + r[1].toString();
    for (const auto& r : db().query("SELECT id2, ls_cksl FROM qmx_lsxssp ORDER BY id").rows)
      out << "line " + r[0].toString() + " ck " + r[1].toString();
    out << "crk " + text("SELECT coalesce(ls_crk,0) FROM qmx_lsxsd WHERE gl_djh='XS2603060001'");
    return out.join("; ");
  }
  qint64 first = 0, second = 0;
};
