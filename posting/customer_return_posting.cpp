/*
 * Posts a customer return to the money side, the goods ledger, the stocks, the log and the month
 * rows. Both entry points read the header and run postReturn inside one transaction; the till
 * variant also posts the member's side and marks the ledger rows. Inside postReturn the ledger
 * rows are inserted first and then read back, so the stock movement works from what was booked.
 * The negated quantities let a return use the same stock routine as a sale.
 */
#include "posting/customer_return_posting.h"

#include <vector>

#include "core/db/statement.h"
#include "core/services/lookups.h"
#include "core/services/oplog.h"
#include "posting/ledgerwriter.h"
#include "posting/member_posting.h"
#include "posting/purchase_posting.h"
#include "posting/sales_posting.h"
#include "posting/tempstock.h"

namespace posting {

namespace {

// Bound once, on the first call. XT must be a registered kind, because the lookup result is
// dereferenced directly.
const documents::TDocKind& returnKind() {
  static const documents::TDocKind& k = *documents::kindByPrefix(QStringLiteral("XT"));
  return k;
}

// One goods-ledger row per line, quantities and amounts negated, linked to
// the line's colour-and-size rows by its tid.
constexpr auto kLedgerRows = R"(INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name,
  gg_name, color_name, gl_dj, gl_sl, gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name,
  gl_sysl, gl_fdmc, gl_dqkc, g_xlh, tid, gl_kc, gl_pjjj, gl_kczje, gl_checker, gl_chkrq, gl_sqsl, gl_sqje, gl_bz,
  gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, gl_lsj, gl_cbj, gl_zcb)
SELECT 'xt', h.gl_djh, h.th_xsrq, p.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, p.th_dj, -p.th_sl,
  -p.th_zje, coalesce(p.th_zcb,0)-coalesce(p.th_je,0), p.th_dzl, u.u_name, p.a_name, c.ck_sn, c.ck_name, k.kh_sn,
  k.kh_name, p.th_sl, '', 0, p.g_xlh, p.tid, 0, g.g_pjjj, 0, ?, ?, 0, 0, p.th_bz, h.th_note, p.th_tax,
  p.th_taxdj, -p.th_taxje, -p.th_je, p.th_lsj, p.th_cbj, -p.th_zcb
FROM qmx_xsthsp p JOIN qmx_xsthd h ON h.gl_djh=p.gl_djh AND h.th_status=1 JOIN qmx_goods g ON g.g_sn=p.g_sn
  JOIN qmx_user u ON u.u_sn=h.u_sn JOIN qmx_ckxx c ON c.ck_sn=h.ck_sn JOIN qmx_khxx k ON k.kh_sn=h.kh_sn
WHERE p.gl_djh=? ORDER BY p.id)";

// The placeholder goods never holds stock.
constexpr auto kStockRows =
    "SELECT id, g_sn, gl_sl, gl_cbj FROM qmx_goodslist WHERE gl_djh=? AND gl_flag='xt' AND g_sn<>? ORDER BY id";

// Opens no transaction of its own, so callers must wrap it; otherwise a failure halfway would
// leave money booked without stock.
void postReturn(db::Database& db, const SalesHeader& h) {
  incUserSalesUse(db, h.handlerSn());
  postSalesMoney(db, h,
                 {.cashKind = QStringLiteral("顾客退货"),
                  .due = h.number("th_yfje"),
                  .paid = h.number("th_sfje"),
                  .invoiced = h.number("th_fpje"),
                  .invoiceNo = h.text("th_fpno"),
                  .account = h.text("th_kmmc"),
                  .note = h.text("th_note")});

  // The header must already have th_status 1 and every joined master row must exist, or the line
  // yields no ledger row. For 2 pieces with th_zje 100, th_je 90 and th_zcb 60 it stores gl_sl -2,
  // gl_zje -100, gl_zcb -60 and gl_lr 60-90 = -30.
  db.exec(kLedgerRows, {h.ctx.operatorName, h.ctx.date, h.docNo});
  copyLedgerDetail(db, h.kind.sizes.table, h.docNo);
  // Has to follow the insert, as it fetches the new rows' ids and their signed quantities.
  const auto rows = db.query(kStockRows, {h.docNo, documents::kPlaceholderGoods});
  std::vector<SoldRow> returned;
  for (const auto& r : rows.rows) {
    const double qty = r[2].toDouble();  // negative: both stocks rise
    returned.push_back({r[0].toLongLong(), r[1].toString(), qty, qty, r[3].toDouble()});
  }
  moveSoldStocks(db, h, returned);
  // The count is of ledger rows without the placeholder: three goods lines plus one placeholder
  // line log 3.
  writeLogAs(db, h.ctx.operatorName,
             QStringLiteral("审核顾客退货单") + h.docNo + QStringLiteral("，共") + QString::number(rows.size()) +
                 QStringLiteral("种商品"));
  tempStockAdd(db, h.kind.sizes.table, h.docNo, h.warehouse());
  refreshMonthRows(db, h.warehouse(), h.date());
}

constexpr auto kTillMark = "UPDATE qmx_goodslist SET gl_fdmc='99' WHERE gl_djh=? AND gl_flag=?";
// The coalesce matters for a member whose balance is null: null plus 30 would stay null, whereas
// this gives 30.
constexpr auto kRefund = "UPDATE qmx_hyxx SET hy_zhje=coalesce(hy_zhje,0)+? WHERE hy_sn=?";

}  // namespace

void auditCustomerReturn(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  db::inTransaction(db, [&] { postReturn(db, readSalesHeader(db, returnKind(), docNo, ctx)); });
}

void postTillReturn(db::Database& db, const QString& docNo, const QString& memberSn, double storedValueRefund,
                    const PostingContext& ctx) {
  db::inTransaction(db, [&] {
    const SalesHeader h = readSalesHeader(db, returnKind(), docNo, ctx);
    // A return without a member skips both the member posting and the refund; a refund of 0 leaves
    // the balance row untouched.
    if (!memberSn.isEmpty()) {
      postMemberSale(db, docNo, memberSn, QStringLiteral("XT"), ctx);
      if (storedValueRefund != 0) db.exec(kRefund, {storedValueRefund, memberSn});
    }
    postReturn(db, h);
    // Must come after postReturn, which inserts these rows with an empty gl_fdmc; run earlier it
    // would find nothing to mark.
    db.exec(kTillMark, {docNo, returnKind().ledgerKind});
  });
}

void registerCustomerReturnPostings(PostingRegistry& registry) {
  registry.registerAudit(QStringLiteral("XT"), auditCustomerReturn);
  // A return is held by the period of the sale it takes back.
  registry.registerCheck(QStringLiteral("XT"), periodCheck(QStringLiteral("XT"), QStringLiteral("th_xsrq")));
}

}  // namespace posting
