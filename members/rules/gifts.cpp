/*
 * Runs a gift exchange from the first pick to its revocation. Lines gather in qmx_dhzp under a
 * document number and the operator's name; confirmExchange sums them, checks points and stock,
 * writes the qmx_dhd header, takes the points and hands over to posting. A number counts as
 * confirmed once a qmx_dhd row carries it, which addGift and confirmExchange both test. After that
 * revokeExchangeLine undoes a line together with its header share and points, while
 * setGiftQuantity and deleteGiftLine change the line alone.
 */
#include "members/rules/gifts.h"

#include <stdexcept>

#include "core/db/dialect.h"
#include "core/db/statement.h"
#include "core/services/codes.h"
#include "core/services/oplog.h"
#include "core/state/builtin.h"
#include "platform/base/usererror.h"
#include "posting/kinds/gift_posting.h"

namespace members {

namespace {
// The line table and its number column, as passed to the document number helpers. The SQL texts
// below spell the same names out, so a rename has to change both.
const QString kLines = QStringLiteral("qmx_dhzp");
const QString kDjh = QStringLiteral("gl_djh");

double cellStock(db::Database& db, const QString& goods, const QString& warehouse, const QString& color,
                 const QString& size) {
  if (color.isEmpty() && size.isEmpty())
    return db.scalar(QStringLiteral("select coalesce(kc_sl,0) from qmx_kcsp where g_sn=? and ck_sn=?"), {goods, warehouse})
        .toDouble();
  return db
      .scalar(QStringLiteral("select coalesce(t_sl,0) from qmx_tkc where g_sn=? and ck_sn=? and color_sn=? and cm_sn=?"),
              {goods, warehouse, color, size})
      .toDouble();
}
}  // namespace

std::vector<GiftCell> giftCells(db::Database& db, const QString& goodsSn, const QString& warehouseSn) {
  const db::ResultSet r = db.query(
      QStringLiteral("select color_sn, cm_sn, t_sl from qmx_tkc where g_sn=? and ck_sn=? order by color_sn, cm_sn"),
      {goodsSn, warehouseSn});
  std::vector<GiftCell> out;
  for (int i = 0; i < r.size(); ++i) out.push_back({r.text(i, "color_sn"), r.text(i, "cm_sn"), r.number(i, "t_sl")});
  return out;
}

// The first pick of a gift inserts a line, later picks of the same cell raise it. For a gift of 50
// points the line starts with dh_sl 1 and dh_jf 50, and a second pick makes it 2 and 100.
QString addGift(db::Database& db, const GiftPick& p) {
  if (!p.walkIn && !p.memberChosen) throw UserError(kNoMemberYet);
  db::ScopedTransaction t(db);
  // A pick asks only for one piece in stock. The whole quantity of a line is compared later in
  // confirmExchange, unless negative stock is allowed there.
  if (cellStock(db, p.goodsSn, p.warehouseSn, p.colorSn, p.sizeSn) < 1) throw UserError(kGiftShort);
  const double points = db.scalar(QStringLiteral("select coalesce(g_zpjf,0) from qmx_goods where g_sn=?"), {p.goodsSn}).toDouble();
  if (p.walkIn && points > 0) throw UserError(kWalkInPointsOnly);
  QString docNo = p.docNo;
  // Another operator's lines or a confirmed exchange hold the number: the next free one of the day.
  const bool confirmed =
      db.scalar(QStringLiteral("select count(*) from qmx_dhd where gl_djh=?"), {docNo}).toInt() > 0;
  // The number can change here, so the caller has to go on with the returned one; picks made under
  // the old number would start separate lines.
  if (docNo.isEmpty() || confirmed || docNoTaken(db, kLines, kDjh, docNo))
    docNo = newDocNoForDate(db, kLines, kDjh, QStringLiteral("DH"), p.today);
  // The points grow by the dh_zpjf stored on the line, not by the product's present value, so
  // changing a gift's points leaves lines already begun at their old rate. The coalesce reads a
  // line's null codes as empty text.
  const int bumped = db.exec(
      QStringLiteral("update qmx_dhzp set dh_sl=dh_sl+1, dh_jf=dh_jf+dh_zpjf where gl_djh=? and a_name=? and g_sn=? "
                     "and coalesce(color_sn,'')=? and coalesce(cm_sn,'')=?"),
      {docNo, p.operatorName, p.goodsSn, p.colorSn, p.sizeSn});
  if (bumped == 0)
    db::insertRow(db, kLines,
                  {{"gl_djh", docNo}, {"g_sn", p.goodsSn}, {"dh_zpjf", points}, {"dh_sl", 1.0}, {"dh_jf", points},
                   {"a_name", p.operatorName}, {"color_sn", p.colorSn}, {"cm_sn", p.sizeSn}});
  t.commit();
  return docNo;
}

// The negated test also refuses NaN, which a plain "<= 0" would let through. The points are worked
// out afresh from the line's own rate: 3 pieces at 50 give 150.
void setGiftQuantity(db::Database& db, qlonglong lineId, double quantity) {
  if (!(quantity > 0)) throw UserError(kQuantityNotPositive);
  db.exec(QStringLiteral("update qmx_dhzp set dh_sl=?, dh_jf=dh_zpjf*? where id=?"), {quantity, quantity, lineId});
}

void deleteGiftLine(db::Database& db, qlonglong lineId) {
  db.exec(QStringLiteral("delete from qmx_dhzp where id=?"), {lineId});
}

// The checks throw before the first write. Only lines of this operator under the number are summed
// and checked, so the operator name must be the one the lines were picked with.
int confirmExchange(db::Database& db, const Exchange& in, const posting::PostingContext& ctx) {
  db::ScopedTransaction t(db);
  const db::ResultSet sums = db.query(
      QStringLiteral("select coalesce(sum(dh_jf),0) as p, coalesce(sum(dh_sl),0) as q from qmx_dhzp "
                     "where gl_djh=? and a_name=?"),
      {in.docNo, in.operatorName});
  // A second confirmation would take the points twice. It is a logic_error rather than a UserError
  // because it signals a wrong call, not a mistake in the input.
  if (db.scalar(QStringLiteral("select count(*) from qmx_dhd where gl_djh=?"), {in.docNo}).toInt() > 0)
    throw std::logic_error("gift exchange already confirmed: " + in.docNo.toStdString());
  const double points = sums.number(0, "p");
  const double pieces = sums.number(0, "q");
  if (in.walkIn) {
    if (points != 0) throw UserError(kOnlyZeroPoints);
  } else {
    if (in.memberSn.isEmpty()) throw UserError(kChooseMember);
    // A null balance or an unknown member counts as 0 points. An exact match passes: 150 points
    // cover an exchange of 150, 149 do not.
    const double has =
        db.scalar(QStringLiteral("select coalesce(hy_jf,0) from qmx_hyxx where hy_sn=?"), {in.memberSn}).toDouble();
    if (has < points) throw UserError(kPointsShort);
  }
  if (!in.negativeStockAllowed) {
    const db::ResultSet lines = db.query(
        QStringLiteral("select l.g_sn, l.dh_sl, coalesce(l.color_sn,'') as color_sn, coalesce(l.cm_sn,'') as cm_sn, "
                       "g.g_name from qmx_dhzp l join qmx_goods g on g.g_sn=l.g_sn where l.gl_djh=? and l.a_name=? "
                       "order by l.id"),
        {in.docNo, in.operatorName});
    // Null codes were read as empty text in the query, so cellStock falls back to the product's
    // total for a gift without cells. The first short line stops the exchange and is named in the
    // message.
    for (int i = 0; i < lines.size(); ++i)
      if (lines.number(i, "dh_sl") >
          cellStock(db, lines.text(i, "g_sn"), in.warehouseSn, lines.text(i, "color_sn"), lines.text(i, "cm_sn")))
        throw UserError(kCellShort.arg(lines.text(i, "g_name")));
  }
  // A walk-in exchange is booked on the built-in member. The update of hy_jf below then takes
  // nothing from it, as the points were checked to be 0.
  const QString member = in.walkIn ? kBuiltInCode : in.memberSn;
  db::insertRow(db, QStringLiteral("qmx_dhd"),
                {{"gl_djh", in.docNo}, {"hy_sn", member}, {"dh_dhrq", in.now}, {"dh_sl", pieces}, {"dh_jf", points},
                 {"dh_note", QStringLiteral("兑换")}, {"a_name", in.operatorName}, {"ck_sn", in.warehouseSn}});
  db.exec(QStringLiteral("update qmx_hyxx set hy_jf=coalesce(hy_jf,0)-? where hy_sn=?"), {points, member});
  posting::postGiftExchange(db, in.docNo, ctx);
  // Counted after the posting, from the document's 'dh' rows in qmx_goodslist; the same count goes
  // into the log and back to the caller.
  const int rows = db.scalar(QStringLiteral("select count(*) from qmx_goodslist where gl_djh=? and gl_flag='dh'"),
                             {in.docNo})
                       .toInt();
  writeLogAs(db, in.operatorName, QStringLiteral("增加赠品兑换单%1，共%2种商品").arg(in.docNo).arg(rows));
  t.commit();
  return rows;
}

// The line's values are read first because the header, the member's points and the posting all
// need them before the line is deleted. The join to qmx_dhd makes an unconfirmed or already
// revoked line come back empty, and the call then changes nothing.
void revokeExchangeLine(db::Database& db, qlonglong lineId, const posting::PostingContext& ctx) {
  db::ScopedTransaction t(db);
  const db::ResultSet l = db.query(
      QStringLiteral("select l.*, d.hy_sn, d.ck_sn from qmx_dhzp l join qmx_dhd d on d.gl_djh=l.gl_djh where l.id=?"),
      {lineId});
  if (l.empty()) return;
  const QString docNo = l.text(0, "gl_djh");
  const double n = l.number(0, "dh_sl");
  const double j = l.number(0, "dh_jf");
  db.exec(QStringLiteral("update qmx_dhd set dh_sl=dh_sl-?, dh_jf=dh_jf-? where gl_djh=?"), {n, j, docNo});
  db.exec(QStringLiteral("update qmx_hyxx set hy_jf=coalesce(hy_jf,0)+? where hy_sn=?"), {j, l.text(0, "hy_sn")});
  posting::revokeGiftLine(db, docNo, l.text(0, "g_sn"), l.text(0, "color_sn"), l.text(0, "cm_sn"), ctx);
  db.exec(QStringLiteral("delete from qmx_dhzp where id=?"), {lineId});
  // The header lives as long as pieces are left on it. With lines of 2 and 1 pieces, revoking the
  // first leaves dh_sl at 1 and the header stays; revoking the second brings it to 0, and the
  // header goes with whatever lines the number still has.
  if (db.scalar(QStringLiteral("select count(*) from qmx_dhd where gl_djh=? and dh_sl>0"), {docNo}).toInt() == 0) {
    db.exec(QStringLiteral("delete from qmx_dhzp where gl_djh=?"), {docNo});
    db.exec(QStringLiteral("delete from qmx_dhd where gl_djh=?"), {docNo});
  }
  t.commit();
}

// With putOnList the flag g_sy is set as well; without it only the points change and the flag
// stays as it was.
void setGiftPoints(db::Database& db, const QString& goodsSn, qlonglong points, bool putOnList) {
  if (points < 0) throw UserError(QStringLiteral("积分不能为负数！"));
  db.exec(putOnList ? QStringLiteral("update qmx_goods set g_zpjf=?, g_sy=1 where g_sn=?")
                    : QStringLiteral("update qmx_goods set g_zpjf=? where g_sn=?"),
          {double(points), goodsSn});
}

void removeGift(db::Database& db, const QString& goodsSn) {
  db.exec(QStringLiteral("update qmx_goods set g_zpjf=0, g_sy=0 where g_sn=?"), {goodsSn});
}

// Only builds the statement; the caller runs it. The inner join to the header leaves out lines not
// yet confirmed, while the left joins keep a record whose member, product or warehouse row is
// gone. Such a record has null texts, so a key searching those columns no longer finds it.
db::Statement exchangeRecords(const QString& from, const QString& to, const QString& memberKey, const QString& giftKey) {
  QString sql = QStringLiteral(
      "select l.id, l.gl_djh, m.hy_bh, m.hy_name, l.g_sn, g.g_name, l.dh_sl, l.dh_jf, d.dh_dhrq, c.ck_name, d.a_name "
      "from qmx_dhzp l join qmx_dhd d on d.gl_djh=l.gl_djh left join qmx_hyxx m on m.hy_sn=d.hy_sn "
      "left join qmx_goods g on g.g_sn=l.g_sn left join qmx_ckxx c on c.ck_sn=d.ck_sn "
      "where d.dh_dhrq>=? and d.dh_dhrq<=?");
  // The exchange time is text with a time of day, so the end date is carried to its last second;
  // otherwise exchanges made during the final day would drop out.
  db::Params p{from, to + QStringLiteral(" 23:59:59")};
  if (!memberKey.trimmed().isEmpty()) {
    sql += QStringLiteral(" and (m.hy_bh like ? escape '!' or m.hy_name like ? escape '!')");
    p << db::sql::likeContaining(memberKey.trimmed()) << db::sql::likeContaining(memberKey.trimmed());
  }
  if (!giftKey.trimmed().isEmpty()) {
    sql += QStringLiteral(" and (l.g_sn like ? escape '!' or g.g_name like ? escape '!' or g.g_jm like ? escape '!')");
    // One value for each of the three placeholders just added; values are bound by position, so
    // they must be appended in the order of the conditions.
    for (int i = 0; i < 3; ++i) p << db::sql::likeContaining(giftKey.trimmed());
  }
  return {sql + QStringLiteral(" order by l.id desc"), p};
}

}  // namespace members
