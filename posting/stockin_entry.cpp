/*
 * Builds, saves and deletes stock-in documents. Lines live in qmx_rksp and their colour-and-size
 * cells in qmx_rkspmx, where tid holds the line's id; until a header exists in qmx_rkd they are
 * working rows, told apart by number and operator. scanStockIn adds such rows from a barcode, and
 * saveStockIn writes the header for them and can audit at once. The two delete functions accept
 * only a header that is still pending. A number can be taken by someone else meanwhile, so callers
 * have to go on with the docNo that comes back.
 */
#include "posting/stockin_entry.h"

#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/services/codes.h"
#include "core/services/oplog.h"
#include "platform/base/usererror.h"
#include "posting/stockin_posting.h"

namespace posting {

namespace {

// The first open purchase line of the goods in the warehouse whose cell is
// not all taken in by stock-ins, pending or audited.
constexpr auto kOpenLineForCell = R"(SELECT p.id2, p.j_sn FROM qmx_jhsp p
JOIN qmx_jhd h ON h.j_sn=p.j_sn AND h.j_status=1
WHERE h.ck_sn=? AND p.g_sn=? AND p.id2<>0 AND p.jh_sl>coalesce(p.jh_rksl,0)+coalesce(p.jh_qxsl,0)
  AND coalesce((SELECT sum(o.t_sl) FROM qmx_jhspmx o WHERE o.tid=p.id AND o.color_sn=? AND o.cm_sn=?),0)
    > coalesce((SELECT sum(m.t_sl) FROM qmx_rkspmx m JOIN qmx_rksp s ON s.id=m.tid
                WHERE s.id2=p.id2 AND m.color_sn=? AND m.cm_sn=?),0)
ORDER BY p.id LIMIT 1)";

QString nextNumber(db::Database& db, const char* table, const QString& date) {
  return newDocNoForDate(db, QString::fromLatin1(table), QStringLiteral("gl_djh"), QStringLiteral("RK"), date);
}

// Lines and cells both store the number, and later deletes filter both tables by it, so they move
// together. Rows of other operators under the same number stay.
void moveWorking(db::Database& db, const QString& operatorName, const QString& from, const QString& to) {
  for (const char* t : {"qmx_rksp", "qmx_rkspmx"})
    db.exec(QStringLiteral("UPDATE %1 SET gl_djh=? WHERE gl_djh=? AND a_name=?").arg(QString::fromLatin1(t)),
            {to, from, operatorName});
}

// Placeholder goods are left out of the total, though the line counts in this file include them.
const QString kTotal = QStringLiteral("SELECT coalesce(sum(rk_sl),0) FROM qmx_rksp WHERE gl_djh=? AND g_sn<>?");

}  // namespace

ScannedLine scanStockIn(db::Database& db, const QString& operatorName, const QString& barcode,
                        const QString& warehouseSn, const QString& docNo, const QString& date,
                        const QString& today) {
  ScannedLine out{docNo, 0};
  db::inTransaction(db, [&] {
    const auto tm = db.query("SELECT g_sn, cm_sn, color_sn FROM qmx_tm WHERE tm_tm=? ORDER BY id LIMIT 1", {barcode});
    if (tm.empty()) throw UserError(QStringLiteral("没有找到与该条码匹配的商品，请检查！"));
    const QVariant goods = tm.value(0, "g_sn"), size = tm.value(0, "cm_sn"), colour = tm.value(0, "color_sn");
    // Colour and size are bound twice, for the ordered and the taken-in sum. If 3 were ordered in
    // the cell and this document holds 1, a second scan finds the same purchase line and is
    // refused below as already added. If only 1 was ordered, that line no longer qualifies and the
    // next open one is taken.
    const auto line = db.query(kOpenLineForCell, {warehouseSn, goods, colour, size, colour, size});
    if (line.empty())
      throw UserError(QStringLiteral("没有找到与该条码匹配的商品，\r\n\r\n或收货已完成。请检查！"));
    const QVariant id2 = line.value(0, "id2");
    if (db.scalar("SELECT count(*) FROM qmx_rksp WHERE gl_djh=? AND id2=?", {docNo, id2}).toInt() > 0)
      throw UserError(QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
    // A NULL a_name needs its own test because a_name<>? is not true for NULL; such rows count as
    // someone else's.
    if (db.scalar("SELECT count(*) FROM qmx_rksp WHERE gl_djh=? AND (a_name IS NULL OR a_name<>?)",
                  {docNo, operatorName})
            .toInt() > 0) {
      out.docNo = nextNumber(db, "qmx_rksp", date);
      moveWorking(db, operatorName, docNo, out.docNo);
    }
    out.lineId = db.scalar("INSERT INTO qmx_rksp (gl_djh, rk_sl, g_sn, a_name, j_sn, id2, t_jhrq) "
                           "VALUES (?, 1, ?, ?, ?, ?, ?) RETURNING id",
                           {out.docNo, goods, operatorName, line.value(0, "j_sn"), id2, today})
                     .toLongLong();
    // tid repeats the line's own id, which is known only after the insert.
    db.exec("UPDATE qmx_rksp SET tid=id WHERE id=?", {out.lineId});
    db.exec("INSERT INTO qmx_rkspmx (gl_djh, g_sn, t_sl, cm_sn, color_sn, a_name, tid) VALUES (?, ?, 1, ?, ?, ?, ?)",
            {out.docNo, goods, size, colour, operatorName, out.lineId});
  });
  return out;
}

SavedStockIn saveStockIn(db::Database& db, const StockInSave& in, const PostingContext& ctx) {
  SavedStockIn out{in.docNo, {}};
  db::inTransaction(db, [&] {
    // Both counts look under in.docNo, so they come before moveWorking, which can leave none of
    // the operator's rows there.
    const int rows = db.scalar("SELECT count(*) FROM qmx_rkspmx WHERE gl_djh=? AND a_name=?", {in.docNo, ctx.operatorName})
                         .toInt();
    const int lines =
        db.scalar("SELECT count(*) FROM qmx_rksp WHERE gl_djh=? AND a_name=?", {in.docNo, ctx.operatorName}).toInt();
    if (lines == 0) throw UserError(QStringLiteral("单据中没有业务发生，不能保存！"));
    if (in.handlerSn.isEmpty()) throw UserError(QStringLiteral("请选择经办人！"));
    if (in.warehouseSn.isEmpty()) throw UserError(QStringLiteral("请选择仓库！"));
    // A number some saved header holds already goes to the next free one.
    if (db.scalar("SELECT count(*) FROM qmx_rkd WHERE gl_djh=?", {in.docNo}).toInt() > 0) {
      out.docNo = nextNumber(db, "qmx_rkd", in.date);
      // A number free among the headers may already be used by unsaved working rows. Moving onto
      // it would mix two documents, so the next number is then asked for on qmx_rksp.
      if (db.scalar("SELECT count(*) FROM qmx_rksp WHERE gl_djh=?", {out.docNo}).toInt() > 0)
        out.docNo = nextNumber(db, "qmx_rksp", in.date);
      moveWorking(db, ctx.operatorName, in.docNo, out.docNo);
    }
    db::insertRow(db, "qmx_rkd",
                  {{"gl_djh", out.docNo},
                   {"ck_sn", in.warehouseSn},
                   {"ghs_sn", in.supplierSn},
                   {"rk_zsl", db.scalar(kTotal, {out.docNo, documents::kPlaceholderGoods})},
                   {"rk_rq", in.date},
                   {"u_sn", in.handlerSn},
                   {"rk_note", in.note.trimmed()},
                   {"a_name", ctx.operatorName},
                   {"rk_status", 0},
                   {"rk_checker", QString()},
                   {"rk_chkrq", QString()}});
    if (!in.auditOnSave) {
      writeLogAs(db, ctx.operatorName,
                 QStringLiteral("增加未审核入库单") + out.docNo + QStringLiteral("，共") + QString::number(rows) +
                     QStringLiteral("种商品"));
      // Leaves only the lambda: the header stays written and the caller still gets out.
      return;
    }
    // A refused audit leaves the document saved and pending.
    try {
      checkDj(db, out.docNo, ctx);
    } catch (const UserError& e) {
      out.auditRefusal = e.text();
    }
  });
  return out;
}

// A NULL rk_status counts as pending. The header is deleted first so that the count after it sees
// only other headers with the same number.
void deletePendingStockIn(db::Database& db, qint64 headerId) {
  db::inTransaction(db, [&] {
    const auto h = db.query("SELECT gl_djh FROM qmx_rkd WHERE id=? AND coalesce(rk_status,0)=0", {headerId});
    if (h.empty()) throw UserError(QStringLiteral("单据不存在或已审核，不能删除！"));
    const QString docNo = h.text(0, "gl_djh");
    db.exec("DELETE FROM qmx_rkd WHERE id=?", {headerId});
    // Lines go with the last header of their number only.
    if (db.scalar("SELECT count(*) FROM qmx_rkd WHERE gl_djh=?", {docNo}).toInt() > 0) return;
    db.exec("DELETE FROM qmx_rkspmx WHERE gl_djh=?", {docNo});
    db.exec("DELETE FROM qmx_rksp WHERE gl_djh=?", {docNo});
  });
}

// Returns true when the last line took the whole document with it. A lineId that is not in this
// document changes nothing and gives false.
bool deletePendingStockInLine(db::Database& db, qint64 headerId, qint64 lineId) {
  bool gone = false;
  db::inTransaction(db, [&] {
    const auto h = db.query("SELECT gl_djh FROM qmx_rkd WHERE id=? AND coalesce(rk_status,0)=0", {headerId});
    if (h.empty()) throw UserError(QStringLiteral("单据不存在或已审核，不能删除！"));
    const QString docNo = h.text(0, "gl_djh");
    if (db.exec("DELETE FROM qmx_rksp WHERE id=? AND gl_djh=?", {lineId, docNo}) == 0) return;
    db.exec("DELETE FROM qmx_rkspmx WHERE tid=? AND gl_djh=?", {lineId, docNo});
    if (db.scalar("SELECT count(*) FROM qmx_rksp WHERE gl_djh=?", {docNo}).toInt() > 0) {
      db::updateRow(db, "qmx_rkd", {{"rk_zsl", db.scalar(kTotal, {docNo, documents::kPlaceholderGoods})}}, "id",
                    headerId);
      return;
    }
    // The header is still present and pending at this point, so the status check in that function
    // passes again.
    deletePendingStockIn(db, headerId);
    gone = true;
  });
  return gone;
}

}  // namespace posting
