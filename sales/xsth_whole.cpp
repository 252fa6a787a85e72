/*
 * Copies an audited sale line by line into a customer return, after refusing sales that cannot be
 * taken back whole. The checks and the writing share one transaction that is committed last, so an
 * error on a line leaves no partial return behind. The mark ls_th is read here but not set; that
 * belongs to saving the return.
 */
#include "sales/xsth_whole.h"

#include "core/documents/documents.h"
#include "platform/base/usererror.h"
#include "posting/store/documentstore.h"

void checkWholeSaleReturn(db::Database& db, const QString& saleNo) {
  if (!saleNo.startsWith(QLatin1String("XS"), Qt::CaseInsensitive))
    throw UserError(QStringLiteral("单据") + saleNo + QStringLiteral("不能退货，只有“XS”开头的单据才能退货！"));
  // A number without an audited sale yields no mark and passes here; copySaleIntoReturn refuses it
  // with its own query.
  const QVariant mark = db.scalar(QStringLiteral("SELECT ls_th FROM qmx_lsxsd WHERE gl_djh=? AND ls_status=1"), {saleNo});
  if (mark.isValid() && mark.toInt() == 1)
    throw UserError(QStringLiteral("该单据已经进行过整单退货，不能重复退货！"));
}

QString copySaleIntoReturn(db::Database& db, const QString& saleNo, const QString& returnNo, const QString& date,
                           bool stockOut) {
  db::ScopedTransaction tx(db);
  checkWholeSaleReturn(db, saleNo);
  if (db.query(QStringLiteral("SELECT id FROM qmx_lsxsd WHERE gl_djh=? AND ls_status=1"), {saleNo}).empty())
    throw UserError(QStringLiteral("销售单") + saleNo + QStringLiteral("不存在或尚未审核！"));
  if (stockOut) {
    // Counts lines delivered short, with a missing delivered quantity taken as 0: sold 5 and
    // delivered 3 blocks the return. The placeholder product is left out.
    const QVariant open = db.scalar(
        QStringLiteral("SELECT count(*) FROM qmx_lsxssp WHERE gl_djh=? AND g_sn<>? AND coalesce(ls_cksl,0)<ls_sl"),
        {saleNo, documents::kPlaceholderGoods});
    if (open.toInt() > 0)
      throw UserError(QStringLiteral("销售单") + saleNo +
                      QStringLiteral("尚未全部出库，不能整单退货！\r\n\r\n请通过“添加商品(F2)”退回已出库的商品。"));
  }

  posting::DocumentStore store = posting::DocumentStore::forPrefix(db, QStringLiteral("XT"));
  const posting::DocumentStore sales = posting::DocumentStore::forPrefix(db, QStringLiteral("XS"));
  QString docNo = returnNo;
  const auto lines = db.query(QStringLiteral("SELECT * FROM qmx_lsxssp WHERE gl_djh=? ORDER BY id"), {saleNo});
  for (int i = 0; i < lines.size(); ++i) {
    posting::LineInput line;
    line.goodsSn = lines.text(i, "g_sn");
    line.note = lines.text(i, "ls_bz");
    line.amounts = *sales.lineAmounts(lines.value(i, "id").toLongLong());
    // The goods come back at what they cost when sold.
    line.extra = {{"th_cbj", lines.number(i, "ls_cbj")},
                  {"th_lsj", lines.number(i, "ls_lsj")},
                  {"th_zhje", lines.number(i, "ls_zje")}};
    // The colour and size rows hang on the line's tid, or on its own id when tid is null.
    const QVariant link = lines.value(i, "tid").isNull() ? lines.value(i, "id") : lines.value(i, "tid");
    for (const auto& c : db.query(QStringLiteral("SELECT color_sn, cm_sn, t_sl FROM qmx_lsxsspmx WHERE tid=? AND "
                                                 "gl_djh=? ORDER BY id"),
                                  {link, saleNo})
                             .rows)
      line.cells.push_back({db::valueText(c[0]), db::valueText(c[1]), c[2].toDouble()});
    const posting::LineWritten w = store.addLine(docNo, date, line);
    // addLine may file the line under another number; carrying it forward keeps the following
    // lines in the same return. A sale without lines gives returnNo back unchanged.
    docNo = w.docNo;
    // The sale's stored total cost replaces the one addLine wrote, so the return takes back the
    // very sum the sale booked.
    db.exec(QStringLiteral("UPDATE qmx_xsthsp SET th_zcb=? WHERE id=?"), {lines.number(i, "ls_zcb"), w.lineId});
  }
  tx.commit();
  return docNo;
}
