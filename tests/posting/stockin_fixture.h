/*
 * Prepares audited receipts, writes pending stock-in documents against them and reads back what
 * their audit or cancel moved. A test opens a receipt, asks lineOf for the id2 of a purchase line
 * and hands that id2 to stockIn, so the receipt has to exist first. The document stays pending
 * until checkDj posts it, and unCheck takes it back; both run under the inherited ctx, whose
 * operator a test may change in between. The readers at the end query the tables directly, so they
 * show the stored result and not what the posting reports.
 */
#pragma once
#include <vector>

#include "posting/kinds/stockin_posting.h"
#include "tests/posting/purchase_return_fixture.h"

namespace stockin_rows {
// A stock-in line against one purchase line, known by its id2.
struct Line {
  qint64 purchaseLine;
  std::vector<receipt_rows::Cell> cells;
};
}  // namespace stockin_rows

// Audited receipts taken in by stock-in documents written as rows, the way
// the stock-in window saves them pending.
class StockInTest : public ReturnTest {
 protected:
  using InLine = stockin_rows::Line;

  void SetUp() override {
    ReturnTest::SetUp();
    shirt("G1");
  }

  // An audited receipt nothing of which arrived yet (stock-in in use).
  void openReceipt(const QString& docNo, std::vector<Line> lines) {
    // Has to be cleared before the receipt is written, so that its audit finds nothing taken in
    // yet. The lines are passed by value, so the caller's own stay as they were.
    for (Line& l : lines) l.received = 0;
    receipt(docNo, lines);
    audit(docNo);
  }
  // The id2 of the receipt's n-th line.
  qint64 lineOf(const QString& receiptNo, int n = 0) {
    // Counts from 0 in the order the lines were inserted, which keeps two lines of the same goods
    // apart.
    return db().scalar("SELECT id2 FROM qmx_jhsp WHERE j_sn=? ORDER BY id LIMIT 1 OFFSET ?", {receiptNo, n})
        .toLongLong();
  }

  // The pending stock-in written through the store as the stock-in window
  // saves it (as rows where the store refuses the cells or the number).
  void stockIn(const QString& docNo, const std::vector<InLine>& lines, const QString& warehouse = "100001") {
    const documents::TDocKind& k = kind("RK");
    std::vector<storebuilt::Line> in;
    for (const InLine& l : lines) {
      const auto p = db().query("SELECT j_sn, g_sn FROM qmx_jhsp WHERE id2=?", {l.purchaseLine});
      // The line's quantity is summed from its cells, so the two cannot disagree: M 6 and L 4 make
      // a line of 10.
      double qty = 0;
      for (const Cell& c : l.cells) qty += c.qty;
      // stockInRows reads the first two of these pairs by position, as receipt number and id2, so
      // their order must not change.
      in.push_back(storeLine(p.text(0, "g_sn"), qty, 0, l.cells,
                             {{k.follows.lineColumn, p.text(0, "j_sn")}, {"id2", l.purchaseLine}, {"t_jhrq", "2026-03-11"}}));
    }
    if (!storebuilt::storeTakes(db(), k, docNo, in)) return stockInRows(docNo, in, warehouse);
    storebuilt::Money m;
    m.note = QString();
    throughStore(k, docNo, "2026-03-11", in, m, "小王", warehouse);
  }
  void stockInRows(const QString& docNo, const std::vector<storebuilt::Line>& lines, const QString& warehouse) {
    double total = 0;
    for (const storebuilt::Line& l : lines) {
      const qint64 id = db().scalar("INSERT INTO qmx_rksp (gl_djh, rk_sl, g_sn, a_name, j_sn, id2, t_jhrq) "
                                    "VALUES (?, ?, ?, '小王', ?, ?, '2026-03-11') RETURNING id",
                                    {docNo, l.qty, l.goods, l.extra[0].second, l.extra[1].second})
                            .toLongLong();
      // A line carries its own id as tid, and its cells point to it through the same tid. The id
      // is known only after the insert, hence the second statement.
      db().exec("UPDATE qmx_rksp SET tid=id WHERE id=?", {id});
      for (const posting::CellQty& c : l.cells)
        db().exec("INSERT INTO qmx_rkspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, a_name, tid) "
                  "VALUES (?, ?, ?, ?, ?, '小王', ?)",
                  {docNo, l.goods, c.sizeSn, c.colorSn, c.qty, id});
      total += l.qty;
    }
    db().exec("INSERT INTO qmx_rkd (gl_djh, rk_rq, rk_zsl, ck_sn, ghs_sn, u_sn, rk_note, a_name, rk_status, "
              "rk_checker, rk_chkrq) VALUES (?, '2026-03-11', ?, ?, '100001', '100001', '', '小王', 0, '', '')",
              {docNo, total, warehouse});
  }

  bool checkDj(const QString& docNo) { return posting::checkDj(db(), docNo, ctx); }
  bool unCheck(const QString& docNo) { return posting::unCheck(db(), docNo, ctx); }

  // What the stock-in moves, read in one line for comparisons.
  QString stockState() {
    // Rows are read in id order, so two snapshots are equal as text when nothing moved.
    QStringList out;
    for (const auto& r : db().query("SELECT g_sn, ck_sn, kc_sl, kc_zsl FROM qmx_kcsp ORDER BY id").rows)
      out << r[0].toString() + "@" + r[1].toString() + ":" + r[2].toString() + "/" + r[3].toString();
    // Cells at zero are left out, so a cell row that was created and then emptied does not count
    // as a change.
    for (const auto& r : db().query("SELECT g_sn, color_sn, cm_sn, t_sl FROM qmx_tkc WHERE t_sl<>0 ORDER BY id").rows)
      out << r[0].toString() + r[1].toString() + r[2].toString() + "=" + r[3].toString();
    for (const auto& r : db().query("SELECT g_sn, g_kc FROM qmx_goods ORDER BY id").rows)
      out << r[0].toString() + " kc " + r[1].toString();
    for (const auto& r : db().query("SELECT id2, jh_rksl FROM qmx_jhsp ORDER BY id").rows)
      out << "line " + r[0].toString() + " rk " + r[1].toString();
    for (const auto& r : db().query("SELECT j_sn, j_crk FROM qmx_jhd ORDER BY id").rows)
      out << r[0].toString() + " crk " + r[1].toString();
    return out.join("; ");
  }
  double cell(const QString& goods, const QString& colour, const QString& size, const QString& wh = "100001") {
    return number("SELECT coalesce(sum(t_sl),0) FROM qmx_tkc WHERE g_sn=? AND color_sn=? AND cm_sn=? AND ck_sn=?",
                  {goods, colour, size, wh});
  }
  // Several headers may share a number; the highest status tells whether one of them is audited.
  int status(const QString& docNo) { return count("SELECT max(rk_status) FROM qmx_rkd WHERE gl_djh=?", {docNo}); }
  QString lastLog() { return text("SELECT log_note FROM qmx_log ORDER BY id DESC LIMIT 1"); }
};
