/*
 * Holds the rules for splitting one goods into several and for bundling several into one. Both
 * document kinds run through the same functions: kindOf() reads the kind from the first two
 * letters of a prefix or number, and sql() puts that kind's table and column names into shared
 * texts. A document is checked, saved as pending and, if asked, audited at once; until it is
 * audited it can be deleted, lose lines or change its date. The header's goods and the lines
 * always move in opposite directions.
 */
#include "stock/rules/cfkb_rules.h"

#include <stdexcept>

#include "core/db/dialect.h"
#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/services/codes.h"
#include "core/services/oplog.h"
#include "core/state/state.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "posting/store/documentstore.h"
#include "posting/kinds/split_posting.h"

namespace stock {

namespace {

struct Kind {
  const documents::TDocKind& k;
  bool split;
  QString col;  // cf, kb
  QString word() const { return split ? QStringLiteral("拆分") : QStringLiteral("捆绑"); }
};

// Takes a bare prefix or a whole document number, as only the first two letters count, and they
// must be capitals. Their lower-case form becomes the column prefix, so KB leads to kb_sl and
// kb_status.
Kind kindOf(const QString& prefixOrNo) {
  const QString p = prefixOrNo.left(2);
  if (p != QLatin1String("CF") && p != QLatin1String("KB"))
    throw std::invalid_argument("not a split or bundle: " + prefixOrNo.toStdString());
  return {*documents::kindByPrefix(p), p == QLatin1String("CF"), p.toLower()};
}

// %1 header, %2 lines, %3 cells, %4 column prefix, %5 date column.
QString sql(const Kind& k, const char* text) {
  // Replaced by name: QString::arg would shift past a marker a text lacks.
  const QString names[] = {db::checkedName(k.k.header.table), db::checkedName(k.k.lines.table),
                           db::checkedName(k.k.sizes.table), k.col, db::checkedName(k.k.header.date)};
  // Only names are spliced in, the values stay bound to question marks. For a bundle, %4_status=1
  // becomes kb_status=1.
  QString out = QString::fromLatin1(text);
  for (int i = 0; i < 5; ++i) out.replace(QLatin1Char('%') + QString::number(i + 1), names[i]);
  return out;
}

// The cells are matched by line id and by number, and the lines by operator too, so another
// operator's working lines under the same number are left out.
constexpr auto kOwnLines = R"(SELECT p.id, p.%4_sl AS sl, p.ck_sn, g.g_name,
  (SELECT sum(m.t_sl) FROM %3 m WHERE m.tid=p.id AND m.gl_djh=p.gl_djh) AS cells
FROM %2 p LEFT JOIN qmx_goods g ON g.g_sn=p.g_sn WHERE p.gl_djh=? AND p.a_name=? ORDER BY p.id)";

// Every line holds its quantity in its cells and names its warehouse: a
// line without cells would post stock the colour-and-size stock never sees.
void checkOwnLines(db::Database& db, const Kind& k, const QString& docNo, const QString& operatorName) {
  const auto r = db.query(sql(k, kOwnLines), {docNo, operatorName});
  for (int i = 0; i < r.size(); ++i) {
    const double qty = r.number(i, "sl");
    // A line of 5 whose cells hold 3 and 1 is refused. The difference is rounded to 6 decimals
    // first, so 0.3 against 0.30000000000000004 still passes. Writing !(qty > 0) refuses NaN as
    // well as zero and negative quantities.
    if (!(qty > 0) || roundTo(qty - r.number(i, "cells"), 6) != 0 || r.text(i, "ck_sn").isEmpty())
      throw UserError(QStringLiteral("商品“") + r.text(i, "g_name") + QStringLiteral("”的颜色尺码数量与") + k.word() +
                      QStringLiteral("数量不符，请修改后再保存！"));
  }
}

}  // namespace

// Gives the sum of the lines' amounts and that sum per bundle: lines of 60 and 40 for 4 bundles
// give 100 and 25. A quantity of zero or less divides by 1, so an unfinished entry shows the full
// sum as its unit cost.
BundleCost bundleCost(db::Database& db, const QString& docNo, double qty) {
  const double q = qty > 0 ? qty : 1;
  const double total = db.scalar("SELECT coalesce(sum(kb_zje),0) FROM qmx_kbsp WHERE gl_djh=?", {docNo}).toDouble();
  return {total, total / q};
}

// Stops at the first rule broken, so the order of the tests decides which message the operator
// sees.
void checkCfkbSave(db::Database& db, const CfkbSave& in) {
  const Kind k = kindOf(in.prefix);
  if (!in.mayEnter) throw UserError(QStringLiteral("您没有权限进行商品拆分捆绑！"));
  if (in.handlerSn.isEmpty()) throw UserError(QStringLiteral("请选择经办人！"));
  if (in.warehouseSn.isEmpty()) throw UserError(QStringLiteral("请选择仓库！"));
  if (in.goodsSn.isEmpty())
    throw UserError(k.split ? QStringLiteral("被拆分商品不存在，请选择被拆分商品！")
                            : QStringLiteral("捆绑成的商品不存在，请选择捆绑成的商品！"));
  if (!(in.qty > 0))
    throw UserError(k.split ? QStringLiteral("拆分数量必须大于0！") : QStringLiteral("捆绑数量必须大于0！"));
  // Only a split takes the header's goods out of stock; a bundle brings it in and needs no stock
  // of it.
  if (k.split && in.qty > in.currentStock) throw UserError(QStringLiteral("被拆分商品数量不能大于库存数量！"));
  // The header's goods moves in one cell: without it the ledger and the
  // colour-and-size stock would part.
  if (in.colorSn.isEmpty() || in.sizeSn.isEmpty())
    throw UserError(QStringLiteral("请选择") + (k.split ? QStringLiteral("被拆分商品") : QStringLiteral("捆绑成的商品")) +
                    QStringLiteral("的颜色和尺码！"));
  (void)db;
}

// The save and the audit are separate steps. A refusal by the period test or the audit is returned
// in out.refusal beside the number of the document already saved, so the caller must not treat it
// as a failed save.
CfkbSaved saveCfkb(db::Database& db, const CfkbSave& in, const posting::PostingContext& ctx) {
  const Kind k = kindOf(in.prefix);
  checkCfkbSave(db, in);
  posting::SaveInput s;
  s.proposedNo = in.proposedNo;
  s.date = in.date;
  s.handlerSn = in.handlerSn;
  s.warehouseSn = in.warehouseSn;
  s.fields = {{QStringLiteral("g_sn"), in.goodsSn},
              {k.col + "_cbj", in.cost},
              {k.col + "_sl", in.qty},
              {k.col + "_note", in.note.trimmed()},
              {QStringLiteral("u_sn"), in.handlerSn}};
  // The store keeps the working lines under the logged-in operator's name.
  const QString owner = state::curOperatorName;
  // The callback holds k, in and owner by reference, so the store has to run it before this
  // function returns, as save(s) does below.
  s.after.push_back([&](db::Database& d, const QString& docNo) {
    checkOwnLines(d, k, docNo, owner);
    // The header's own cell goes in under tid 0 with the opposite sign to the lines' cells:
    // splitting 2 pieces writes -2. It follows checkOwnLines, which compares the cells of the
    // lines alone.
    db::insertRow(d, k.k.sizes.table,
                  {{"gl_djh", docNo}, {"g_sn", in.goodsSn}, {"cm_sn", in.sizeSn}, {"color_sn", in.colorSn},
                   {"t_sl", -in.qty}, {"a_name", owner}, {"tid", 0}, {"ck_sn", in.warehouseSn}});
    // Only a document left pending gets this log entry; the count in it is the number of lines,
    // not of pieces.
    if (!in.auditAtOnce) {
      const int lines = d.scalar(sql(k, "SELECT count(*) FROM %2 WHERE gl_djh=?"), {docNo}).toInt();
      writeLogAs(d, owner,
                 QStringLiteral("增加未审核") + k.word() + QStringLiteral("单") + docNo + QStringLiteral("，共") +
                     QString::number(lines) + QStringLiteral("种商品"));
    }
  });
  CfkbSaved out;
  out.docNo = posting::DocumentStore(db, k.k).save(s);
  if (!in.auditAtOnce) return out;
  // Without a period callback the period counts as open. Any answer other than ok is the text of
  // the refusal.
  const QString period = in.period ? in.period(out.docNo, in.date) : QStringLiteral("ok");
  if (period != QLatin1String("ok")) {
    out.refusal = period;
    return out;
  }
  try {
    out.audited = checkCfkb(db, out.docNo, ctx);
  } catch (const UserError& e) {
    out.refusal = e.text();
  }
  return out;
}

bool checkCfkb(db::Database& db, const QString& docNo, const posting::PostingContext& ctx) {
  return kindOf(docNo).split ? posting::checkSplit(db, docNo, ctx) : posting::checkBundle(db, docNo, ctx);
}

void deletePendingCfkb(db::Database& db, const QString& docNo, const QString& operatorName) {
  const Kind k = kindOf(docNo);
  // The status test and the deletes share one transaction, so they stand or fall together.
  // Deleting cells by number also takes the header's cell, which has no line of its own.
  db::inTransaction(db, [&] {
    // An audited copy of the number stays whole: only its cancel undoes it.
    if (!db.query(sql(k, "SELECT id FROM %1 WHERE gl_djh=? AND %4_status=1"), {docNo}).empty())
      throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("已审核，不能删除！"));
    db.exec(sql(k, "DELETE FROM %1 WHERE gl_djh=?"), {docNo});
    db.exec(sql(k, "DELETE FROM %2 WHERE gl_djh=?"), {docNo});
    writeLogAs(db, operatorName,
               (k.split ? QStringLiteral("删除商品拆分单：") : QStringLiteral("删除商品捆绑单：")) + docNo);
    db.exec(sql(k, "DELETE FROM %3 WHERE gl_djh=?"), {docNo});
  });
}

// Brings a pending bundle's unit cost back in line with its lines. If lines worth 90 shrink to 60
// on a document for 3 bundles, the cost goes from 30 to 20. A null status counts as pending.
void setKbdZje2(db::Database& db, const QString& docNo) {
  db::inTransaction(db, [&] {
    const double qty = db.scalar("SELECT coalesce(max(kb_sl),0) FROM qmx_kbd WHERE gl_djh=? AND "
                                 "coalesce(kb_status,0)=0",
                                 {docNo})
                           .toDouble();
    db.exec("UPDATE qmx_kbd SET kb_cbj=? WHERE gl_djh=? AND coalesce(kb_status,0)=0",
            {bundleCost(db, docNo, qty == 0 ? 1 : qty).unitCost, docNo});
  });
}

// Returns true when the last line went and the document with it, so the caller must then stop
// using the number.
bool deletePendingCfkbLine(db::Database& db, const QString& docNo, qint64 lineId) {
  const Kind k = kindOf(docNo);
  bool gone = false;
  db::inTransaction(db, [&] {
    if (!db.query(sql(k, "SELECT id FROM %1 WHERE gl_djh=? AND %4_status=1"), {docNo}).empty())
      throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("已审核，不能修改！"));
    // The number is tested beside the id, so a line id from another document deletes nothing.
    db.exec(sql(k, "DELETE FROM %2 WHERE id=? AND gl_djh=?"), {lineId, docNo});
    db.exec(sql(k, "DELETE FROM %3 WHERE tid=? AND gl_djh=?"), {lineId, docNo});
    if (db.query(sql(k, "SELECT id FROM %2 WHERE gl_djh=? LIMIT 1"), {docNo}).empty()) {
      db.exec(sql(k, "DELETE FROM %1 WHERE gl_djh=?"), {docNo});
      // The header's cell under tid 0 is not reached by the delete per line and would be left
      // behind without this one.
      db.exec(sql(k, "DELETE FROM %3 WHERE gl_djh=?"), {docNo});
      gone = true;
    } else if (!k.split) {
      // A bundle's cost is the sum of its parts and has to follow the deletion; a split's header
      // cost is entered with the document. This runs inside the open transaction, so inTransaction
      // is nested here.
      setKbdZje2(db, docNo);
    }
  });
  return gone;
}

// Returns the number the document ends up with, which need not be the proposed one. If the
// proposed number is the present one, it is kept and just the date changes; if it is taken
// elsewhere, a new one is made for the new date.
QString changePendingCfkbDate(db::Database& db, const QString& docNo, const QString& proposedNo,
                              const QString& newDate) {
  const Kind k = kindOf(docNo);
  QString to = proposedNo;
  db::inTransaction(db, [&] {
    if (!db.query(sql(k, "SELECT id FROM %1 WHERE gl_djh=? AND %4_status=1"), {docNo}).empty())
      throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("已审核，不能更改日期！"));
    const QString& lines = k.k.lines.table;
    // Free of other lines and of other headers.
    if (to != docNo && (docNoTaken(db, lines, "gl_djh", to) ||
                        !db.query(sql(k, "SELECT id FROM %1 WHERE gl_djh=?"), {to}).empty() ||
                        !db.query(sql(k, "SELECT id FROM %2 WHERE gl_djh=?"), {to}).empty()))
      to = newDocNoForDate(db, lines, "gl_djh", k.k.prefix, newDate);
    // Header, lines and cells are tied together by this number alone, so all three must change in
    // the same transaction.
    db.exec(sql(k, "UPDATE %1 SET gl_djh=?, %5=? WHERE gl_djh=?"), {to, newDate, docNo});
    db.exec(sql(k, "UPDATE %2 SET gl_djh=? WHERE gl_djh=?"), {to, docNo});
    db.exec(sql(k, "UPDATE %3 SET gl_djh=? WHERE gl_djh=?"), {to, docNo});
  });
  return to;
}

// Date range, warehouse and handler narrow the audited list only; the search key and the bound
// operator apply to pending documents too. Values are added together with their text, so question
// marks and values stay in the same order.
db::ResultSet cfkbHeaders(db::Database& db, const QString& prefix, bool audited, const CfkbFilter& f) {
  const Kind k = kindOf(prefix);
  db::Statement s;
  s.add(sql(k, "SELECT a.*, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, c.ck_name, u.u_name, "
               "a.%4_cbj*a.%4_sl AS zje FROM %1 a LEFT JOIN qmx_goods g ON g.g_sn=a.g_sn "
               "LEFT JOIN qmx_ckxx c ON c.ck_sn=a.ck_sn LEFT JOIN qmx_user u ON u.u_sn=a.u_sn WHERE "));
  s.add(audited ? sql(k, "a.%4_status=1") : sql(k, "coalesce(a.%4_status,0)=0"));
  if (!f.boundOperatorSn.isEmpty())
    s.add(" AND " + db::sql::listHoldsItem(QStringLiteral("c.ck_asn")), {db::sql::listItemPattern(f.boundOperatorSn)});
  if (!f.key.trimmed().isEmpty()) {
    const QString key = posting::likeContains(f.key.trimmed());
    s.add(" AND (upper(g.g_name) LIKE upper(?) ESCAPE '\\' OR upper(g.g_jm) LIKE upper(?) ESCAPE '\\' OR "
          "upper(a.g_sn) LIKE upper(?) ESCAPE '\\' OR upper(g.gg_name) LIKE upper(?) ESCAPE '\\')",
          {key, key, key, key});
  }
  if (audited) {
    if (!f.from.isEmpty()) s.add(sql(k, " AND a.%5>=?"), {f.from});
    // The end date is stretched to the last second, so a document stamped 10:30 on that day is
    // still included.
    if (!f.to.isEmpty()) s.add(sql(k, " AND a.%5<=?"), {f.to + QStringLiteral(" 23:59:59")});
    if (!f.warehouseSn.isEmpty()) s.add(" AND a.ck_sn=?", {f.warehouseSn});
    if (!f.handlerSn.isEmpty()) s.add(" AND a.u_sn=?", {f.handlerSn});
  }
  // Audited documents come with the highest number first, pending ones with the lowest.
  s.add(audited ? " ORDER BY a.gl_djh DESC, a.id" : " ORDER BY a.gl_djh, a.id");
  return db.query(s);
}

db::ResultSet cfkbLines(db::Database& db, const QString& docNo, const QString& operatorName) {
  const Kind k = kindOf(docNo);
  db::Statement s;
  s.add(sql(k, "SELECT p.*, g.g_name, g.dw_name, g.gg_name, g.color_name, c.ck_name FROM %2 p "
               "LEFT JOIN qmx_goods g ON g.g_sn=p.g_sn LEFT JOIN qmx_ckxx c ON c.ck_sn=p.ck_sn WHERE p.gl_djh=?"),
        {docNo});
  // With an empty operator name the lines of all operators under the number are returned.
  if (!operatorName.isEmpty()) s.add(" AND p.a_name=?", {operatorName});
  s.add(" ORDER BY p.id");
  return db.query(s);
}

// Fills the operator's preview rows anew and returns them, the header's goods first and then the
// lines. Nothing here changes the real stock; the rows only show what it would become.
db::ResultSet writeCfkbPreview(db::Database& db, const QString& prefix, const QString& docNo, const QString& goodsSn,
                               double qty, double amount, double currentStock) {
  const Kind k = kindOf(prefix);
  const bool split = k.split;
  const QString op = state::curOperatorName;
  const auto name = [&](const QString& goods) {
    return db::valueText(db.scalar("SELECT g_name FROM qmx_goods WHERE g_sn=?", {goods}));
  };
  // A split's header goods leaves and its lines arrive; a bundle the other way.
  const auto row = [&](const QString& goods, double q, double value, double stock, bool leaves) {
    // Splitting 2 pieces out of a stock of 10 gives an outgoing 2 and a stock after of 8; a part
    // arriving with 4 on a stock of 1 gives an incoming 4 and 5 after.
    db.exec("INSERT INTO qmx_cfsptmp (g_sn, g_name, tmp_cksl, tmp_ckje, tmp_rksl, tmp_rkje, tmp_currkc, tmp_kc, a_name) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {goods, name(goods), leaves ? q : 0.0, leaves ? value : 0.0, leaves ? 0.0 : q, leaves ? 0.0 : value, stock,
             leaves ? stock - q : stock + q, op});
  };
  db::ScopedTransaction tx(db);
  // Rows are kept apart by operator name, so this clears the last preview of this operator and
  // leaves those of others.
  db.exec("DELETE FROM qmx_cfsptmp WHERE a_name=?", {op});
  row(goodsSn, qty, amount, currentStock, split);
  const db::ResultSet lines = cfkbLines(db, docNo, op);
  const QString& c = k.col;
  for (int i = 0; i < lines.size(); ++i) {
    const QString goods = lines.text(i, "g_sn");
    // Each line may name its own warehouse, so its stock is looked up there; the header's stock is
    // handed in by the caller.
    const double stock = db::valueText(db.scalar("SELECT kc_sl FROM qmx_kcsp WHERE g_sn=? AND ck_sn=?",
                                                 {goods, lines.text(i, "ck_sn")}))
                             .toDouble();
    row(goods, lines.number(i, c + "_sl"), lines.number(i, c + "_zje"), stock, !split);
  }
  tx.commit();
  return db.query("SELECT * FROM qmx_cfsptmp WHERE a_name=? ORDER BY id", {op});
}

db::ResultSet cfkbHeaderGoods(db::Database& db, const QString& prefix, const QString& docNo, const QString& warehouseSn) {
  const Kind k = kindOf(prefix);
  db::Statement s;
  // Goods to be split need a stock row in the chosen warehouse. The product of a bundle may not be
  // in stock yet, so goods are offered without that condition, warehouseSn goes unused and kc_sl
  // carries the goods' own g_kc figure.
  if (k.split)
    s.add("SELECT DISTINCT g.g_sn, g.g_name, g.g_jm, g.g_jj, k.kc_sl, g.dw_name, g.gg_name, k.kc_cbj, g.color_name "
          "FROM qmx_goods g JOIN qmx_kcsp k ON k.g_sn=g.g_sn AND k.ck_sn=? WHERE ",
          {warehouseSn});
  else
    s.add("SELECT g.g_sn, g.g_name, g.g_jm, g.g_jj, g.g_kc AS kc_sl, g.dw_name, g.gg_name, g.color_name "
          "FROM qmx_goods g WHERE ");
  // Goods already on the document's lines are left out, so a product cannot be offered as a part
  // of itself.
  s.add(sql(k, "coalesce(g.g_jy,0)=0 AND g.g_sn<>? AND NOT EXISTS (SELECT 1 FROM %2 p WHERE p.gl_djh=? AND "
               "p.g_sn=g.g_sn) ORDER BY g.g_sn"),
        {documents::kPlaceholderGoods, docNo});
  return db.query(s);
}

}  // namespace stock
