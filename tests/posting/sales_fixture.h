#pragma once
#include <vector>

#include "posting/kinds/sales_posting.h"
#include "tests/posting/receipt_fixture.h"
#include "tests/till_settle/returnsteps.h"
#include "till/rules/settlement.h"

namespace sales_rows {
struct Line {
  QString goods;
  double qty, price, cost;
  std::vector<receipt_rows::Cell> cells;
  double issued = -1;  // ls_cksl; -1: the line quantity
  QString gift{};      // t_zp
};
}  // namespace sales_rows

// Sales and customer returns written as rows, the way the sales forms and
// the till leave them, on a shop that received 10 pieces of G1 at 5 (red M
// 6, red L 4) on 2026-03-05.
class SalesTest : public ReceiptTest {
 protected:
  using SaleLine = sales_rows::Line;
  // Dated on the receipt's day, after it.
  using SaleHeader = receipt_rows::Header;

  void SetUp() override {
    ReceiptTest::SetUp();
    shirt("G1");
    receipt("CJ2603050001", {{"G1", 10, 5, {{"01", "M", 6}, {"01", "L", 4}}}});
    audit("CJ2603050001");
  }

  // A pending sale written through the store as the sale window writes
  // it (as rows where the store refuses the lines or the number); returns
  // the header's id.
  qint64 sale(const QString& docNo, const std::vector<SaleLine>& lines, SaleHeader h = {}) {
    const documents::TDocKind& k = kind("XS");
    double total = 0;
    std::vector<storebuilt::Line> in;
    for (const SaleLine& l : lines) {
      if (l.goods != documents::kPlaceholderGoods) total += l.price * l.qty;
      in.push_back(storeLine(l.goods, l.qty, l.price, l.cells,
                             {{k.lines.cost, l.cost}, {"ls_cbj2", l.cost}, {"ls_lsj", l.price}, {"ls_qxsl", 7},
                              {"id2", 0}, {k.lines.giftMark, l.gift}, {"g_xlh", ""}},
                             l.issued));
    }
    const double due = h.payable < 0 ? total : h.payable;
    if (receiptRowsOnly || !storebuilt::storeTakes(db(), k, docNo, in)) return saleRows(docNo, lines, h, due);
    storebuilt::Money m = money(h, due);
    m.discount = 0;
    m.invoiceNumber = QStringLiteral("FP1");
    return headerId(k, throughStore(k, docNo, h.date, in, m, h.operatorName));
  }
  qint64 saleRows(const QString& docNo, const std::vector<SaleLine>& lines, const SaleHeader& h, double due) {
    for (const SaleLine& l : lines) {
      const double amount = l.price * l.qty;
      const qint64 id =
          db().scalar("INSERT INTO qmx_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_je, ls_cbj, ls_zcb, ls_cbj2, ls_tax, "
                      "ls_taxdj, ls_taxje, ls_lsj, ls_zje, ls_cksl, ls_qxsl, a_name, ls_dzl, ls_bz, id2, t_zp, "
                      "g_xlh) VALUES (?,?,?,?,?,?,?,?,0,?,0,?,?,?,7,?,1,'',0,?,'') RETURNING id",
                      {docNo, l.goods, l.price, l.qty, amount, l.cost, l.cost * l.qty, l.cost, l.price, l.price,
                       amount, l.issued < 0 ? l.qty : l.issued, h.operatorName, l.gift})
              .toLongLong();
      db().exec("UPDATE qmx_lsxssp SET tid=id WHERE id=?", {id});
      cells("qmx_lsxsspmx", docNo, l.goods, l.cells, id, h.operatorName);
    }
    return db().scalar(
        "INSERT INTO qmx_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, gl_djh2, "
        "ls_yhje, ls_fpno, ls_fpje, ls_yf, ls_bzf, ls_yffs, ls_status, ls_checker, ls_chkrq, ls_jsfs, ls_kmmc) "
        "VALUES (?, '100001', '100001', ?, ?, ?, '100001', '备注', ?, '', 0, 'FP1', ?, ?, ?, ?, 0, '', '', ?, ?) "
        "RETURNING id",
        {docNo, h.date, due, h.paid < 0 ? due : h.paid, h.operatorName, h.invoiced, h.freight,
         h.packing, h.freightPayer, h.mode, h.account})
        .toLongLong();
  }

  // A pending customer return of positive lines and negated amounts,
  // through the store like a sale.
  void customerReturn(const QString& docNo, const std::vector<SaleLine>& lines, double refunded, SaleHeader h = {}) {
    const documents::TDocKind& k = kind("XT");
    double total = 0;
    std::vector<storebuilt::Line> in;
    for (const SaleLine& l : lines) {
      total += l.price * l.qty;
      in.push_back(storeLine(l.goods, l.qty, l.price, l.cells,
                             {{k.lines.cost, l.cost}, {"th_lsj", l.price}, {"id2", 0}, {"g_xlh", ""}}));
    }
    if (receiptRowsOnly || !storebuilt::storeTakes(db(), k, docNo, in))
      return customerReturnRows(docNo, lines, refunded, h, total);
    storebuilt::Money m;
    m.payable = total;
    m.paid = refunded;
    m.paidBack = 0;
    m.note = QStringLiteral("退货");
    m.tillMark = 0;
    m.settle = 1;
    m.account = h.account;
    m.invoiceNumber = QString();
    m.invoiced = h.invoiced;
    throughStore(k, docNo, h.date, in, m, h.operatorName);
  }
  void customerReturnRows(const QString& docNo, const std::vector<SaleLine>& lines, double refunded,
                          const SaleHeader& h, double total) {
    for (const SaleLine& l : lines) {
      const double amount = l.price * l.qty;
      const qint64 id = db().scalar("INSERT INTO qmx_xsthsp (gl_djh, g_sn, th_dj, th_cbj, th_zcb, th_sl, id2, th_je, "
                                    "th_tax, th_taxdj, th_taxje, th_zje, th_lsj, a_name, th_dzl, th_bz, g_xlh) "
                                    "VALUES (?,?,?,?,?,?,0,?,0,?,0,?,?,?,1,'','') RETURNING id",
                                    {docNo, l.goods, l.price, l.cost, l.cost * l.qty, l.qty, amount, l.price, amount,
                                     l.price, h.operatorName})
                            .toLongLong();
      db().exec("UPDATE qmx_xsthsp SET tid=id WHERE id=?", {id});
      cells("qmx_xsthspmx", docNo, l.goods, l.cells, id, h.operatorName);
    }
    db().exec("INSERT INTO qmx_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, th_hkje, u_sn, th_note, a_name, "
              "th_qk, th_status, th_checker, th_chkrq, th_jsfs, th_kmmc, th_fpno, th_fpje) "
              "VALUES (?, '100001', '100001', ?, ?, ?, 0, '100001', '退货', ?, 0, 0, '', '', 1, ?, '', ?)",
              {docNo, h.date, -total, -refunded, h.operatorName, h.account, -h.invoiced});
  }

  void cells(const char* table, const QString& docNo, const QString& goods,
             const std::vector<receipt_rows::Cell>& cs, qint64 lineId, const QString& operatorName) {
    for (const auto& c : cs)
      db().exec(QStringLiteral("INSERT INTO %1 (gl_djh, g_sn, cm_sn, color_sn, t_sl, a_name, tid) "
                               "VALUES (?,?,?,?,?,?,?)")
                    .arg(QString::fromLatin1(table)),
                {docNo, goods, c.size, c.colour, c.qty, operatorName, lineId});
  }

  // A till sale as the till's payment takes it: the cashier's working
  // lines, every one issued, and the payment of `received` (the rest of
  // the lines' total rounded off) into "现金", `storedValue` of it from the
  // card of the member whose card number is `member`.
  till::Payment tillSale(const QString& docNo, const std::vector<SaleLine>& lines, double received,
                         const QString& member = {}, double storedValue = 0) {
    double total = 0;
    for (const SaleLine& l : lines) {
      const double amount = l.price * l.qty;
      total += amount;
      const qint64 id = db::insertRow(
          db(), "qmx_lsxssp",
          {{"gl_djh", docNo}, {"g_sn", l.goods}, {"ls_dj", l.price}, {"ls_dzl", 1}, {"ls_sl", l.qty},
           {"ls_zje", amount}, {"ls_je", amount}, {"ls_zhje", amount}, {"ls_cksl", l.qty}, {"ls_tax", 0},
           {"ls_taxje", 0}, {"ls_taxdj", l.price}, {"ls_lsj", l.price}, {"ls_cbj", l.cost}, {"ls_cbj2", l.cost},
           {"ls_zcb", l.cost * l.qty}, {"a_name", ctx.operatorName}, {"t_zp", l.gift}});
      db().exec("UPDATE qmx_lsxssp SET tid=id WHERE id=?", {id});
      cells("qmx_lsxsspmx", docNo, l.goods, l.cells, id, ctx.operatorName);
    }
    till::Payment p;
    p.number = docNo;
    p.warehouseSn = "100001";
    p.salespersonSn = "100001";
    p.memberNo = member;
    p.now = QDateTime(QDate(2026, 3, 8), QTime(10, 15));
    p.s.due = till::toMicros(total);
    p.s.rounding = p.s.limit = p.s.due - till::toMicros(received);
    p.s.tenders[till::StoredValue] = till::toMicros(storedValue);
    p.s.tenders[till::Cash] = till::toMicros(received - storedValue);
    return p;
  }
  // Paid by the logged-in cashier, whose working lines these are.
  void payTill(db::Database& d, const till::Payment& p) {
    storebuilt::Entering cashier(ctx.operatorName);
    till::payTillSale(d, p, ctx);
  }
  void payTill(const till::Payment& p) { payTill(db(), p); }
  // One piece of the goods of a till sale taken back through the till's own
  // return by the logged-in cashier at `at`, the refund rounded up to whole
  // yuan, `toCard` of it onto the member's card and the rest in cash; the
  // return's number.
  QString tillReturn(const QString& saleNo, const QString& goods, const QDateTime& at, double toCard = 0) {
    storebuilt::Entering cashier(ctx.operatorName);
    const till::LoadedSale l = return_steps::onePieceOf(db(), ctx.operatorName, saleNo, goods);
    till::ReturnInput in = return_steps::openedInput(db(), ctx.operatorName, l, "0", ctx.operatorName, at);
    in.refund.tenders[till::StoredValue] = till::toMicros(toCard);
    in.refund.tenders[till::Cash] = in.refund.due - till::toMicros(toCard);
    return till::confirmReturn(db(), in, ctx);
  }

  void auditSale(const QString& docNo) { posting::auditDocument(db(), kind("XS"), docNo, ctx); }
  void auditReturn(const QString& docNo) { posting::auditDocument(db(), kind("XT"), docNo, ctx); }

  // The stock of G1 (or another goods) in the warehouse.
  struct Stock {
    double current, book, sold, cost, goodsTotal;
  };
  Stock stock(const QString& goods = "G1") {
    const auto r = db().query("SELECT kc_sl, kc_zsl, kc_xssl, kc_cbj FROM qmx_kcsp WHERE g_sn=? AND ck_sn='100001'",
                              {goods});
    const double total = number("SELECT g_kc FROM qmx_goods WHERE g_sn=?", {goods});
    if (r.empty()) return {0, 0, 0, 0, total};
    return {r.number(0, "kc_sl"), r.number(0, "kc_zsl"), r.number(0, "kc_xssl"), r.number(0, "kc_cbj"), total};
  }
  double cell(const QString& goods, const QString& size) {
    return number("SELECT coalesce(sum(t_sl),0) FROM qmx_tkc WHERE g_sn=? AND cm_sn=? AND color_sn='01'",
                  {goods, size});
  }
  double customerBalance() { return number("SELECT kh_lwje FROM qmx_khxx WHERE kh_sn='100001'"); }
  QString lastLog() { return text("SELECT log_note FROM qmx_log ORDER BY id DESC LIMIT 1"); }
};
