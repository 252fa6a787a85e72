#include "posting/kinds/sales_cancel.h"

#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/documents/tillkinds.h"
#include "posting/ledgers/ledgerwriter.h"
#include "posting/kinds/member_posting.h"

namespace posting {

namespace {

const documents::TDocKind& kind(const char* prefix) { return *documents::kindByPrefix(QString::fromLatin1(prefix)); }

// A till document (the sale's ls_dhbz 1, the return's th_qk set) gives its
// member back what it moved, then its till copy goes. The member routine
// reads the till copy, so it runs first.
void undoTill(db::Database& db, const documents::TDocKind& k, const QString& docNo, const char* tillMark,
              const QString& mode, const PostingContext& ctx) {
  const auto h = db.query(QStringLiteral("SELECT coalesce(%2,0), hy_sn FROM %1 WHERE gl_djh=? AND %3=1 ORDER BY id LIMIT 1")
                              .arg(db::checkedName(k.header.table), QString::fromLatin1(tillMark),
                                   db::checkedName(k.header.status)),
                          {docNo});
  if (h.empty() || h.rows[0][0].toInt() == 0) return;
  const QString member = db::valueText(h.rows[0][1]);
  if (!member.isEmpty()) postMemberSale(db, docNo, member, mode, ctx);
  const documents::TDocKind& till = documents::tillSaleKind();
  for (const QString& table : {till.header.table, till.lines.table, till.sizes.table})
    db.exec(QStringLiteral("DELETE FROM %1 WHERE gl_djh=?").arg(db::checkedName(table)), {docNo});
}

}  // namespace

void cancelSalesPosting(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  // The sale left the goods' average cost alone; its cells left the shop
  // only when something was issued at the sale.
  UndoPlan plan{QStringLiteral("ls_cksl"), QStringLiteral("g_xspl"), 1};
  plan.setsGoodsAverage = false;
  db::inTransaction(db, [&] {
    undoTill(db, kind("XS"), docNo, "ls_dhbz", QStringLiteral("unXS"), ctx);
    undoPosting(db, kind("XS"), docNo, plan, ctx.settings);
  });
}

void cancelCustomerReturnPosting(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  // The return raised g_xspl as a sale line does; a remainder return of a
  // sale moved book stock only and reopens the sale.
  UndoPlan plan{QString(), QStringLiteral("g_xspl"), 1};
  plan.linkedBookOnly = true;
  plan.setsGoodsAverage = false;
  const documents::TDocKind& k = kind("XT");
  db::inTransaction(db, [&] {
    refuseUndoShortage(db, k, docNo, plan, ctx.settings);
    const std::vector<qint64> links = remainderLinks(db, docNo);
    undoTill(db, k, docNo, "th_qk", QStringLiteral("unXT"), ctx);
    undoPosting(db, k, docNo, plan, ctx.settings);
    reopenRemainder(db, {kind("XS"), k, QStringLiteral("ls_qxsl"), QStringLiteral("ls_cksl"), QStringLiteral("ls_crk")},
                    docNo, links);
  });
}

void registerSalesCancels(PostingRegistry& registry) {
  registry.registerCancel(QStringLiteral("XS"), cancelSalesPosting);
  registry.registerCancel(QStringLiteral("XT"), cancelCustomerReturnPosting);
}

}  // namespace posting
