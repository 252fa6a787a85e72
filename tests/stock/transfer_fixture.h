/*
 * Builds the data the transfer tests start from and wraps the calls they repeat. SetUp receives
 * stock into the first warehouse through a real receipt and its audit, while transfer() writes a
 * pending document straight into the tables. checkDj and cancelTransfer then run the posting code
 * on that document number, and cell and stock read back the quantities it leaves.
 */
#pragma once
#include <vector>

#include "core/state/state.h"
#include "posting/kinds/transfer_posting.h"
#include "tests/posting/receipt_fixture.h"


// A shop with two warehouses, A ("100001", 8 pieces of P at 10 received:
// red M 5, red L 3) and B ("100002", none), and transfers written as the
// transfer window leaves them pending.
class TransferTest : public ReceiptTest {
 protected:
  // A transfer's lines and cells have the receipt's shape.
  using TCell = receipt_rows::Cell;
  using TLine = receipt_rows::Line;
  static constexpr auto kA = "100001";
  static constexpr auto kB = "100002";
  // Same text as kB, but bound to color_sn while kB goes to ck_sn, so swapping the two would
  // compile and still look plausible.
  static constexpr auto kRed = "100002";  // 红色
  static constexpr auto kL = "100007";
  static constexpr auto kM = "100008";

  void SetUp() override {
    ReceiptTest::SetUp();
    db().exec("INSERT INTO qmx_ckxx (ck_sn, ck_name, ck_jm, ck_asn) VALUES (?, '二号仓库', 'EHCK', '')", {kB});
    db().exec("INSERT INTO qmx_user (u_sn, u_name, u_kc) VALUES ('200001', '张三', 1)");
    stocked("P", 8, 10, {{kRed, kM, 5}, {kRed, kL, 3}});
    // Global state, so TearDown clears it again to keep the name out of the next test.
    state::curOperatorName = "小王";
  }
  void TearDown() override {
    state::curOperatorName.clear();
    ReceiptTest::TearDown();
  }

  // Goods received into A and audited, so that ledger and cells agree.
  void stocked(const QString& goods, double qty, double price, const std::vector<TCell>& cells) {
    shirt(goods);
    // The count is padded to three digits: the receipt from SetUp gets CJ26030100001, and a test's
    // own first call gets CJ26030100002.
    const QString no = "CJ26030100" + QString::number(++receipts_).rightJustified(3, '0');
    Header h;
    h.date = "2026-03-01";
    receipt(no, {{goods, qty, price, cells}}, h);
    audit(no);
  }

  // A pending transfer; returns its header id.
  qint64 transfer(const QString& docNo, const std::vector<TLine>& lines, const QString& from = kA,
                  const QString& to = kB, const QString& date = "2026-03-05", const QString& operatorName = "小王") {
    for (const TLine& l : lines) {
      const qint64 id = db().scalar(
          "INSERT INTO qmx_dbsp (gl_djh, g_sn, db_sl, db_dj, db_sj, db_zje, a_name) VALUES (?, ?, ?, ?, 0, ?, ?) "
          "RETURNING id",
          {docNo, l.goods, l.qty, l.price, l.qty * l.price, operatorName}).toLongLong();
      // The line's tid must equal its own id, which is known only after the insert; the cells
      // below carry the same id as their link to the line.
      db().exec("UPDATE qmx_dbsp SET tid=id WHERE id=?", {id});
      for (const TCell& c : l.cells)
        db().exec("INSERT INTO qmx_dbspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, a_name, tid) VALUES (?,?,?,?,?,?,?)",
                  {docNo, l.goods, c.size, c.colour, c.qty, operatorName, id});
    }
    return db().scalar(
        "INSERT INTO qmx_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, db_checker, db_chkrq, u_sn, db_note, "
        "a_name) VALUES (?, ?, ?, ?, 0, '', '', '200001', '调货', ?) RETURNING id",
        {docNo, from, to, date, operatorName}).toLongLong();
  }

  bool checkDj(const QString& docNo) { return posting::checkTransfer(db(), docNo, ctx); }
  void cancelTransfer(const QString& docNo) { posting::cancelDocument(db(), kind("DB"), docNo, ctx); }

  double cell(const QString& goods, const QString& wh, const QString& size, const QString& colour = kRed) {
    // No rows also gives 0, so a zero does not tell a missing cell from an emptied one.
    return number("SELECT coalesce(sum(t_sl),0) FROM qmx_tkc WHERE g_sn=? AND ck_sn=? AND cm_sn=? AND color_sn=?",
                  {goods, wh, size, colour});
  }
  double stock(const QString& goods, const QString& wh) {
    return number("SELECT coalesce(sum(kc_sl),0) FROM qmx_kcsp WHERE g_sn=? AND ck_sn=?", {goods, wh});
  }

 private:
  int receipts_ = 0;
};
