#pragma once
#include <vector>

#include "tests/posting/receipt_fixture.h"

namespace return_rows {
struct Header {
  QString date = "2026-03-07";
  double paid = -1;  // paid back as the window shows it; -1: the whole return
  QString operatorName = "小王";
  QString account = "现金";
  double invoiced = 0;
};
}  // namespace return_rows

// Purchase returns written as rows the way the return window saves them:
// positive lines and cells, the header amounts negated.
class ReturnTest : public ReceiptTest {
 protected:
  using ReturnHeader = return_rows::Header;

  qint64 purchaseReturn(const QString& docNo, const std::vector<Line>& lines, ReturnHeader h = {}) {
    double total = 0;
    for (const Line& l : lines) {
      const qint64 id = db().scalar(
          "INSERT INTO qmx_thsp (gl_djh, g_sn, th_dj, th_sl, th_dzl, th_bz, th_je, th_tax, th_taxdj, th_taxje, "
          "th_zje, a_name, g_xlh) VALUES (?, ?, ?, ?, 1, '', ?, 0, ?, 0, ?, ?, '') RETURNING id",
          {docNo, l.goods, l.price, l.qty, l.price * l.qty, l.price, l.price * l.qty, h.operatorName}).toLongLong();
      db().exec("UPDATE qmx_thsp SET tid=id WHERE id=?", {id});
      for (const Cell& c : l.cells)
        db().exec("INSERT INTO qmx_thspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, a_name, tid) VALUES (?,?,?,?,?,?,?)",
                  {docNo, l.goods, c.size, c.colour, c.qty, h.operatorName, id});
      total += l.price * l.qty;
    }
    return db().scalar(
        "INSERT INTO qmx_thd (gl_djh, ghs_sn, ck_sn, th_thrq, th_yfje, th_sfje, th_hkje, u_sn, th_note, th_status, "
        "th_checker, th_chkrq, th_jsfs, th_kmmc, th_fpno, th_fpje, a_name, th_qk) "
        "VALUES (?, '100001', '100001', ?, ?, ?, 0, '100001', '退回', 0, '', '', 1, ?, 'FP1', ?, ?, 0) RETURNING id",
        {docNo, h.date, -total, -(h.paid < 0 ? total : h.paid), h.account, -h.invoiced, h.operatorName})
        .toLongLong();
  }
  void auditReturn(const QString& docNo) { posting::auditDocument(db(), kind("CT"), docNo, ctx); }
  void cancelReturn(const QString& docNo) { posting::cancelDocument(db(), kind("CT"), docNo, ctx); }

  // 10 pieces of G1 at 5 received and paid: red M 6, red L 4.
  void firstReceipt() {
    receipt("CJ2603050001", {{"G1", 10, 5, {{"01", "M", 6}, {"01", "L", 4}}}});
    audit("CJ2603050001");
  }
};
