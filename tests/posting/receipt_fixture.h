#pragma once
#include <vector>

#include "core/documents/documents.h"
#include "posting/audit/auditframe.h"
#include "posting/audit/dispatch.h"
#include "core/state/state.h"
#include "tests/posting/ledger_fixture.h"
#include "tests/posting/store_builder.h"
#include "tests/support/ledger_check.h"

namespace receipt_rows {
struct Cell {
  QString colour, size;
  double qty;
};
struct Line {
  QString goods;
  double qty, price;
  std::vector<Cell> cells;
  double received = -1;  // jh_rksl; -1: the line quantity
};
struct Header {
  QString date = "2026-03-05";
  double payable = -1;  // -1: the lines' total
  double paid = -1;     // -1: the payable
  int mode = 1;         // j_jsfs
  QString freightPayer;
  double freight = 0, packing = 0;
  QString operatorName = "小王";
  QString account = "现金";
  double invoiced = 0;
};

}  // namespace receipt_rows

namespace return_rows {
struct Header {
  QString date = "2026-03-07";
  double paid = -1;  // paid back as the window shows it; -1: the whole return
  QString operatorName = "小王";
  QString account = "现金";
  double invoiced = 0;
};
}  // namespace return_rows

// Purchase receipts and registrations written as rows, the way the
// document forms leave them pending.
class ReceiptTest : public LedgerTest {
 protected:
  using Cell = receipt_rows::Cell;
  using Line = receipt_rows::Line;
  using Header = receipt_rows::Header;
  using ReturnHeader = return_rows::Header;

  void SetUp() override {
    LedgerTest::SetUp();
    ctx = {"审核员", "2026-03-10", settings};
  }

  // A goods with colour-and-size stock kept at 0 in every warehouse.
  void shirt(const QString& sn) {
    db().exec("INSERT INTO qmx_goods (g_sn, g_name, g_pjjj, g_kc, g_jj, g_gdcbj, g_cgpl, g_scjj) "
              "VALUES (?, ?, 0, 0, 0, 0, 0, 0)",
              {sn, "衬衫" + sn});
  }

  // Writes the pending receipt through the document store, as the receipt
  // window does; returns its header id. What the store refuses to take (a
  // negative quantity, the placeholder goods, a number another document
  // already holds) is written as the rows an older version or a second
  // workstation left, and so is every receipt of a test whose ledger rows
  // were recorded from such rows (receiptRowsOnly).
  qint64 receipt(const QString& docNo, const std::vector<Line>& lines, Header h = {}) {
    double total = 0;
    for (const Line& l : lines) total += l.price * l.qty;
    const double payable = h.payable < 0 ? total : h.payable;
    const documents::TDocKind& k = kind("CJ");
    std::vector<storebuilt::Line> in;
    for (const Line& l : lines)
      in.push_back(storeLine(l.goods, l.qty, l.price, l.cells, {{"jh_qxsl", 0}, {"id2", 0}, {"g_xlh", ""}}, l.received));
    if (receiptRowsOnly || !storebuilt::storeTakes(db(), k, docNo, in)) return receiptRows(docNo, lines, h, payable);
    storebuilt::Money m = money(h, payable);
    m.paidBack = 0;
    m.invoiceNumber = QString();
    return headerId(k, throughStore(k, docNo, h.date, in, m, h.operatorName));
  }
  bool receiptRowsOnly = false;

  // The pending document of the kind written through the store under the
  // operator's name, its money header as the form collected it; returns the
  // number it was saved under.
  QString throughStore(const documents::TDocKind& k, const QString& docNo, const QString& date,
                       std::vector<storebuilt::Line> lines, const storebuilt::Money& m, const QString& operatorName,
                       const QString& warehouse = "100001") {
    storebuilt::Document d = storebuilt::documentOf(k, docNo, date);
    d.warehouseSn = warehouse;
    d.lines = std::move(lines);
    d.operatorName = operatorName;
    storebuilt::putMoney(d, k, m);
    storebuilt::putQuantityTotal(d, k);
    return storebuilt::writeThroughStore(db(), d);
  }
  static storebuilt::Line storeLine(const QString& goods, double qty, double price, const std::vector<Cell>& cells,
                                    db::Row extra, double received = -1) {
    storebuilt::Line line{goods, qty, price, {}, std::move(extra), received};
    for (const Cell& c : cells) line.cells.push_back({c.colour, c.size, c.qty});
    return line;
  }
  // The money header of a receipt or sale as the fixture's header holds it.
  static storebuilt::Money money(const Header& h, double payable) {
    storebuilt::Money m;
    m.payable = payable;
    m.paid = h.paid < 0 ? payable : h.paid;
    m.note = QStringLiteral("备注");
    m.partnerNumber = QString();
    m.invoiced = h.invoiced;
    m.freight = h.freight;
    m.packing = h.packing;
    m.feePayer = h.freightPayer;
    m.settle = h.mode;
    m.account = h.account;
    return m;
  }
  qint64 headerId(const documents::TDocKind& k, const QString& docNo) {
    return db()
        .scalar(QStringLiteral("SELECT id FROM %1 WHERE %2=?").arg(k.header.table, k.header.number), {docNo})
        .toLongLong();
  }

  qint64 receiptRows(const QString& docNo, const std::vector<Line>& lines, const Header& h, double payable) {
    for (const Line& l : lines) {
      const qint64 id = db().scalar(
          "INSERT INTO qmx_jhsp (j_sn, g_sn, jh_dj, jh_sl, jh_je, jh_tax, jh_taxdj, jh_taxje, jh_zje, jh_rksl, "
          "jh_qxsl, jh_dzl, a_name, id2, g_xlh) VALUES (?, ?, ?, ?, ?, 0, ?, 0, ?, ?, 0, 1, ?, 0, '') RETURNING id",
          {docNo, l.goods, l.price, l.qty, l.price * l.qty, l.price, l.price * l.qty,
           l.received < 0 ? l.qty : l.received, h.operatorName}).toLongLong();
      db().exec("UPDATE qmx_jhsp SET tid=id WHERE id=?", {id});
      for (const Cell& c : l.cells)
        db().exec("INSERT INTO qmx_jhspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, a_name, tid) VALUES (?,?,?,?,?,?,?)",
                  {docNo, l.goods, c.size, c.colour, c.qty, h.operatorName, id});
    }
    return db().scalar(
        "INSERT INTO qmx_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, j_note, a_name, j_sn2, j_hkje, "
        "j_fpno, j_fpje, j_yf, j_bzf, j_yffs, j_status, j_checker, j_chkrq, j_jsfs, j_kmmc) "
        "VALUES (?, '100001', '100001', ?, ?, ?, '100001', '备注', ?, '', 0, '', ?, ?, ?, ?, 0, '', '', ?, ?) "
        "RETURNING id",
        {docNo, h.date, payable, h.paid < 0 ? payable : h.paid, h.operatorName, h.invoiced, h.freight, h.packing,
         h.freightPayer, h.mode, h.account}).toLongLong();
  }

  // A pending purchase return as the return window saves it: positive
  // lines and cells, the header amounts negated; written through the store
  // unless it refuses the lines or the number (then as rows).
  qint64 purchaseReturn(const QString& docNo, const std::vector<Line>& lines, ReturnHeader h = {}) {
    double total = 0;
    for (const Line& l : lines) total += l.price * l.qty;
    const documents::TDocKind& k = kind("CT");
    std::vector<storebuilt::Line> in;
    for (const Line& l : lines) in.push_back(storeLine(l.goods, l.qty, l.price, l.cells, {{"g_xlh", ""}}));
    if (!storebuilt::storeTakes(db(), k, docNo, in)) return purchaseReturnRows(docNo, lines, h, total);
    storebuilt::Money m;
    m.payable = total;
    m.paid = h.paid < 0 ? total : h.paid;
    m.paidBack = 0;
    m.note = QStringLiteral("退回");
    m.settle = 1;
    m.account = h.account;
    m.invoiceNumber = QStringLiteral("FP1");
    m.invoiced = h.invoiced;
    m.owing = 0;
    return headerId(k, throughStore(k, docNo, h.date, in, m, h.operatorName));
  }
  qint64 purchaseReturnRows(const QString& docNo, const std::vector<Line>& lines, const ReturnHeader& h,
                            double total) {
    for (const Line& l : lines) {
      const qint64 id = db().scalar(
          "INSERT INTO qmx_thsp (gl_djh, g_sn, th_dj, th_sl, th_dzl, th_bz, th_je, th_tax, th_taxdj, th_taxje, "
          "th_zje, a_name, g_xlh) VALUES (?, ?, ?, ?, 1, '', ?, 0, ?, 0, ?, ?, '') RETURNING id",
          {docNo, l.goods, l.price, l.qty, l.price * l.qty, l.price, l.price * l.qty, h.operatorName}).toLongLong();
      db().exec("UPDATE qmx_thsp SET tid=id WHERE id=?", {id});
      for (const Cell& c : l.cells)
        db().exec("INSERT INTO qmx_thspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, a_name, tid) VALUES (?,?,?,?,?,?,?)",
                  {docNo, l.goods, c.size, c.colour, c.qty, h.operatorName, id});
    }
    return db().scalar(
        "INSERT INTO qmx_thd (gl_djh, ghs_sn, ck_sn, th_thrq, th_yfje, th_sfje, th_hkje, u_sn, th_note, th_status, "
        "th_checker, th_chkrq, th_jsfs, th_kmmc, th_fpno, th_fpje, a_name, th_qk) "
        "VALUES (?, '100001', '100001', ?, ?, ?, 0, '100001', '退回', 0, '', '', 1, ?, 'FP1', ?, ?, 0) RETURNING id",
        {docNo, h.date, -total, -(h.paid < 0 ? total : h.paid), h.account, -h.invoiced, h.operatorName})
        .toLongLong();
  }
  // A receipt or payment registration as the finance screens save it.
  void moneyRegistration(const QString& docNo, const QString& kind, double amount, double writtenOff,
                         const QString& date = "2026-03-08", const QString& handler = "100001") {
    const bool receipt = kind == "kh";
    db::insertRow(db(), "qmx_ysyfk_dj",
                  {{"gl_djh", docNo}, {"k_rq", date}, {"k_fkfs", "现金"}, {"k_yfje", 0}, {"k_sfje", amount},
                   {"k_qcje", 0}, {"k_yhje", 0}, {"k_ljje", 0}, {"k_flag", -1}, {"k_type", kind},
                   {"k_djlx", receipt ? "SK" : "FK"}, {"k_djtxt", receipt ? "收款" : "付款"}, {"gl_djh2", ""},
                   {"k_note", "柜台"}, {"u_sn", handler}, {"a_name", "小王"}, {"k_ghskh", "100001"},
                   {"k_mlje", writtenOff}, {"k_check", 0}, {"k_checker", ""}, {"k_chkrq", ""}});
  }

  const documents::TDocKind& kind(const char* prefix) { return *documents::kindByPrefix(prefix); }
  void audit(const QString& docNo) { posting::auditDocument(db(), kind("CJ"), docNo, ctx); }
  void cancel(const QString& docNo) { posting::cancelDocument(db(), kind("CJ"), docNo, ctx); }

  QString text(const QString& sql, const db::Params& params = {}) { return db().scalar(sql, params).toString(); }
  int count(const QString& sql, const db::Params& params = {}) { return db().scalar(sql, params).toInt(); }

  posting::PostingContext ctx;
};
