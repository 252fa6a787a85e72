/*
 * Writes pending stock documents straight into the tables, so that a test can audit or cancel them
 * without a window. Each writer stores a line, then the line's cells tied to it by tid, and last
 * the header with status 0. The first two letters of the document number pick the document kind,
 * both for the tables correction() fills and in auditAny() and cancelAny(), so a number has to
 * start with the letters of its kind. The writers leave the stock rows alone; only the audit and
 * the cancel are expected to move them.
 */
#pragma once
#include <vector>

#include "posting/kinds/lossoverflow_posting.h"
#include "posting/kinds/stocktake_posting.h"
#include "tests/stock/transfer_fixture.h"

// The transfer's shop with stocktakes, losses and overflows written as
// their windows leave them pending.
class StockControlTest : public TransferTest {
 protected:
  struct Count {
    QString goods;
    std::vector<TCell> cells;  // the counted cells; the line counts their sum
  };

  // A pending stocktake of the warehouse; each line records the book
  // quantity and cost of the warehouse's stock row and each cell its stock,
  // as the count dialog does.
  qint64 stocktake(const QString& docNo, const std::vector<Count>& lines, const QString& wh = kA,
                   const QString& date = "2026-03-06", const QString& operatorName = "小王") {
    // An empty list writes the header alone, which suits lines already stored under the number.
    for (const Count& l : lines) {
      double counted = 0;
      for (const TCell& c : l.cells) counted += c.qty;
      const auto k = db().query("SELECT kc_sl, kc_zsl, kc_cbj FROM qmx_kcsp WHERE g_sn=? AND ck_sn=?", {l.goods, wh});
      // Goods without a stock row in the warehouse get book 0 and cost 0, so their difference is
      // worth 0 whatever was counted. With a row of 10 at 2.5 and 5 counted, pd_zje is (5 - 10) *
      // 2.5 = -12.5.
      const double book = k.empty() ? 0 : k.number(0, "kc_sl"), cost = k.empty() ? 0 : k.number(0, "kc_cbj");
      const qint64 id = db::insertRow(db(), "qmx_kcpdsp",
                                      {{"gl_djh", docNo}, {"g_sn", l.goods}, {"pd_sl", counted}, {"kc_sl", book},
                                       {"kc_zsl", k.empty() ? 0 : k.number(0, "kc_zsl")}, {"pd_dj", cost},
                                       {"pd_zje", (counted - book) * cost}, {"a_name", operatorName}});
      // A line's tid is its own id, known only after the insert; its cells then carry the same
      // value.
      db().exec("UPDATE qmx_kcpdsp SET tid=id WHERE id=?", {id});
      for (const TCell& c : l.cells)
        db::insertRow(db(), "qmx_kcpdspmx",
                      {{"gl_djh", docNo}, {"g_sn", l.goods}, {"cm_sn", c.size}, {"color_sn", c.colour},
                       {"t_sl", c.qty}, {"t_oldsl", cell(l.goods, wh, c.size, c.colour)}, {"a_name", operatorName},
                       {"tid", id}});
    }
    // The header's pd_sl and kc_sl totals are not filled here, so a test that reads them has to
    // set them first.
    return db::insertRow(db(), "qmx_kcpd",
                         {{"gl_djh", docNo}, {"pd_rq", date}, {"pd_status", 0}, {"pd_checker", ""}, {"pd_chkrq", ""},
                          {"ck_sn", wh}, {"u_sn", "200001"}, {"pd_note", "月末盘点"}, {"a_name", operatorName}});
  }

  // A pending loss or overflow (by the number's prefix) of lines at their
  // price.
  void correction(const QString& docNo, const std::vector<TLine>& lines, const QString& wh = kA,
                  const QString& date = "2026-03-06") {
    // The lower-cased letters double as the prefix of the line columns and of the header's note
    // column.
    const QString p = docNo.left(2).toLower();
    const documents::TDocKind& k = kind(docNo.left(2).toLatin1().constData());
    for (const TLine& l : lines) {
      const qint64 id = db::insertRow(db(), k.lines.table,
                                      {{"gl_djh", docNo}, {"g_sn", l.goods}, {p + "_sl", l.qty}, {p + "_dj", l.price},
                                       {p + "_zje", l.qty * l.price}, {p + "_note", "破损"}, {"a_name", "小王"}});
      db().exec(QString("UPDATE %1 SET tid=id WHERE id=?").arg(k.lines.table), {id});
      for (const TCell& c : l.cells)
        db::insertRow(db(), k.sizes.table,
                      {{"gl_djh", docNo}, {"g_sn", l.goods}, {"cm_sn", c.size}, {"color_sn", c.colour},
                       {"t_sl", c.qty}, {"a_name", "小王"}, {"tid", id}});
    }
    db::insertRow(db(), k.header.table,
                  {{"gl_djh", docNo}, {"ck_sn", wh}, {k.header.date, date}, {k.header.status, 0},
                   {k.header.checker, ""}, {k.header.checkDate, ""}, {"u_sn", "200001"}, {p + "_note", "盘点"},
                   {"a_name", "小王"}});
  }

  void auditAny(const QString& docNo) {
    posting::auditDocument(db(), kind(docNo.left(2).toLatin1().constData()), docNo, ctx);
  }
  void cancelAny(const QString& docNo) {
    posting::cancelDocument(db(), kind(docNo.left(2).toLatin1().constData()), docNo, ctx);
  }
  // The goods' total on its own row, kept apart from stock(), which is asked per warehouse.
  double goodsStock(const QString& goods) { return number("SELECT g_kc FROM qmx_goods WHERE g_sn=?", {goods}); }
};
