/*
 * Carries the sale side of the shared followup posting: a Kind record that moves goods out of the
 * current stock, thin functions that pass it on, and two queries of its own. One query is the
 * guard that the record hands to the shared cancel; the other looks for goods of a sale that are
 * too short to leave. The audit and cancel bodies are registered under CK.
 */
#include "posting/kinds/stockout_posting.h"

#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "posting/kinds/stockin_followup.h"

namespace posting::stockout {

namespace {

// A sale returned whole took its goods back already: cancelling one of its
// stock-outs would put them back twice.
QString returnedWhole(db::Database& db, const QString& docNo) {
  // The lines of one stock-out can name several sales, so min settles on the lowest number among
  // those returned whole and yields null, read as empty text, when there is none. Only audited
  // sales count, and a null ls_th means not returned.
  const QString sale = db::valueText(db.scalar(
      "SELECT min(s.gl_djh2) FROM qmx_cksp s JOIN qmx_lsxsd x ON x.gl_djh=s.gl_djh2 AND x.ls_status=1 "
      "WHERE s.gl_djh=? AND coalesce(x.ls_th,0)=1",
      {docNo}));
  if (sale.isEmpty()) return {};
  return QStringLiteral("出库单：") + docNo + QStringLiteral("的销售单") + sale +
         QStringLiteral("已经整单退货，\r\n\r\n不能取消审核该出库单！");
}

}  // namespace

const followup::Kind& stockOutKind() {
  // Goods can only leave from a stock row that exists, so none is created, and a scanned piece is
  // tested against the stock. The guard takes the database as an argument, so this static record
  // holds no connection and serves any caller.
  static const followup::Kind k{.prefix = QStringLiteral("CK"),
                                .sourcePrefix = QStringLiteral("XS"),
                                .done = QStringLiteral("ls_cksl"),
                                .writtenOff = QStringLiteral("ls_qxsl"),
                                .closed = QStringLiteral("ls_crk"),
                                .remainderLines = QStringLiteral("qmx_xsthsp"),
                                .direction = -1,
                                .createsStockRow = false,
                                .sourceName = QStringLiteral("商品销售单"),
                                .orderWord = QStringLiteral("销售"),
                                .verb = QStringLiteral("出库"),
                                .docWord = QStringLiteral("出库单"),
                                .returnName = QStringLiteral("顾客退货单"),
                                .logName = QStringLiteral("商品出库单"),
                                .scanDone = QStringLiteral("出库已完成"),
                                .scanStockRefusal = QStringLiteral("出库数量不能大于库存数量，请使用\r\n\r\n“商品添加”按钮，调整出库数量！"),
                                .rightModule = QStringLiteral("xsgl"),
                                .cancelRight = 11,
                                .cancelGuard = returnedWhole};
  return k;
}

followup::Scanned scanStockOut(db::Database& db, const QString& operatorName, const QString& barcode,
                               const QString& warehouseSn, const QString& docNo, const QString& date,
                               const QString& today) {
  return followup::scan(db, stockOutKind(), operatorName, barcode, warehouseSn, docNo, date, today);
}

followup::Saved saveStockOut(db::Database& db, const followup::Save& in, const PostingContext& ctx) {
  return followup::save(db, stockOutKind(), in, ctx);
}

void auditStockOut(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  followup::audit(db, stockOutKind(), docNo, ctx);
}

void cancelStockOutPosting(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  followup::cancel(db, stockOutKind(), docNo, ctx);
}

void registerStockOutPostings(PostingRegistry& registry) {
  // The keys repeat the prefix of stockOutKind, and both must change together.
  registry.registerAudit(QStringLiteral("CK"), auditStockOut);
  registry.registerCancel(QStringLiteral("CK"), cancelStockOutPosting);
}

QString shortOfStock(db::Database& db, const QString& saleNo, const QString& warehouseSn) {
  // Open is sold less issued less written off, with nulls as 0. With 10 sold, 4 issued and 1
  // written off, 5 are open: a stock of 5 passes, a stock of 4 returns the goods. The comparison
  // is strict, so a line that uses up the stock exactly is not short. The placeholder goods are
  // left out, and the lowest line id decides which goods is named.
  return db::valueText(db.scalar(
      "SELECT p.g_sn FROM qmx_lsxssp p JOIN qmx_kcsp k ON k.g_sn=p.g_sn AND k.ck_sn=? WHERE p.gl_djh=? AND p.g_sn<>? "
      "AND p.ls_sl-coalesce(p.ls_cksl,0)-coalesce(p.ls_qxsl,0)>coalesce(k.kc_sl,0) ORDER BY p.id LIMIT 1",
      {warehouseSn, saleNo, documents::kPlaceholderGoods}));
}

bool checkDj(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  return followup::checkDj(db, stockOutKind(), docNo, ctx);
}

bool unCheck(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  return followup::unCheck(db, stockOutKind(), docNo, ctx);
}

QString returnOf(db::Database& db, const QString& docNo) { return followup::returnOf(db, stockOutKind(), docNo); }

QString cancelRefusal(db::Database& db, const QString& docNo, const QString& operatorName, bool isAdmin) {
  return followup::cancelRefusal(db, stockOutKind(), docNo, operatorName, isAdmin);
}

int unCheckAll(db::Database& db, const QStringList& docNos, const PostingContext& ctx, bool isAdmin) {
  return followup::unCheckAll(db, stockOutKind(), docNos, ctx, isAdmin);
}

}  // namespace posting::stockout
