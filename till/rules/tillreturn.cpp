#include "till/rules/tillreturn.h"

#include <cmath>

#include "core/db/dialect.h"
#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/documents/tillkinds.h"
#include "core/services/codes.h"
#include "core/services/oplog.h"
#include "core/services/text.h"
#include "platform/base/usererror.h"
#include "posting/kinds/member_posting.h"
#include "posting/ledgers/ledgerwriter.h"
#include "posting/store/documentstore.h"

namespace till {

namespace {

constexpr Micros kUnit = 1000000;
const QString kCash = QStringLiteral("现金");
const QString kNoSale = QStringLiteral("该销售单不存在！");
const QString kTooMany = QStringLiteral("退货数量不能大于销售数量！");

const documents::TDocKind& returnKind() { return *documents::kindByPrefix(QStringLiteral("XT")); }

Micros micros(const QVariant& v) { return v.isNull() ? 0 : toMicros(v.toDouble()); }

// What earlier audited returns took back of one sale line.
struct Taken {
  double qty = 0;
  Micros amount = 0;
};

Taken takenBefore(db::Database& db, qint64 saleLineId, const QString& exceptNo) {
  const db::ResultSet r = db.query(
      QStringLiteral("select coalesce(sum(s.th_sl),0), coalesce(sum(s.th_zje),0) from qmx_xsthsp s "
                     "join qmx_xsthd d on d.gl_djh=s.gl_djh and d.th_status=1 "
                     "where s.th_xsid=? and s.gl_djh<>?"),
      {saleLineId, exceptNo});
  return {r.rows[0][0].toDouble(), micros(r.rows[0][1])};
}

// One line of the sale, as the return prices it.
struct SaleLine {
  qint64 id = 0;
  QString goods;
  double sold = 0;
  Micros total = 0, amount = 0, tax = 0;  // ls_zje, ls_je, ls_taxje
  bool placeholder() const { return goods == documents::kPlaceholderGoods; }
};

constexpr auto kSaleLineColumns = "id, g_sn, coalesce(ls_sl,0), ls_zje, ls_je, ls_taxje";

SaleLine saleLineOf(const db::ResultSet& r, int i) {
  const auto& row = r.rows[i];
  return {row[0].toLongLong(), db::valueText(row[1]), row[2].toDouble(), micros(row[3]), micros(row[4]),
          micros(row[5])};
}

// The part of a line's paid amount that q of it refund: the rest of it when
// q is all that is left, so that the returns of a sale add up to its lines.
Micros shareOf(Micros whole, Micros takenAmount, double sold, double takenQty, double q) {
  if (sold <= 0) return 0;
  if (std::fabs(q - (sold - takenQty)) < 1e-9) return whole - takenAmount;
  return std::llround(double(whole) * q / sold);
}

struct Amounts {
  Micros total = 0, amount = 0, tax = 0;
};

Amounts amountsFor(db::Database& db, const SaleLine& l, const QString& returnNo, double q) {
  const Taken t = takenBefore(db, l.id, returnNo);
  // Only the total has a running share; amount and tax follow it.
  const Micros total = shareOf(l.total, t.amount, l.sold, t.qty, q);
  const double part = l.total != 0 ? double(total) / double(l.total) : q / l.sold;
  return {total, std::llround(double(l.amount) * part), std::llround(double(l.tax) * part)};
}

// The amount-only line (rounding, discount) goes back in proportion to the
// goods refunded so far, the rest of it with the last of the goods.
void refreshPlaceholder(db::Database& db, const QString& op, const QString& returnNo) {
  const db::ResultSet lines = db.query(
      QStringLiteral("select r.id, r.g_sn, r.th_zje, s.id, s.ls_zje from qmx_xsthsp r "
                     "join qmx_lsxssp s on s.id=r.th_xsid where r.gl_djh=? and r.a_name=? order by r.id"),
      {returnNo, op});
  qint64 placeholderId = 0, saleLineId = 0;
  Micros now = 0;
  for (const auto& row : lines.rows) {
    if (db::valueText(row[1]) == documents::kPlaceholderGoods) {
      placeholderId = row[0].toLongLong();
      saleLineId = row[3].toLongLong();
    } else {
      now += micros(row[2]);
    }
  }
  if (placeholderId == 0) return;
  const QString saleNo =
      db::valueText(db.scalar(QStringLiteral("select gl_djh from qmx_lsxssp where id=?"), {saleLineId}));
  const db::ResultSet sale = db.query(
      QStringLiteral("select id, g_sn, ls_zje from qmx_lsxssp where gl_djh=? order by id"), {saleNo});
  Micros goods = 0, before = 0, placeholder = 0, placeholderBefore = 0;
  for (const auto& row : sale.rows) {
    const qint64 id = row[0].toLongLong();
    const Taken t = takenBefore(db, id, returnNo);
    if (db::valueText(row[1]) == documents::kPlaceholderGoods) {
      if (id != saleLineId) continue;
      placeholder = micros(row[2]);
      placeholderBefore = t.amount;
    } else {
      goods += micros(row[2]);
      before += t.amount;
    }
  }
  const Micros share = goods == 0 ? 0
                       : before + now == goods
                           ? placeholder - placeholderBefore
                           : std::llround(double(placeholder) * double(before + now) / double(goods)) -
                                 placeholderBefore;
  db.exec(QStringLiteral("update qmx_xsthsp set th_zje=?, th_je=? where id=?"),
          {fromMicros(share), fromMicros(share), placeholderId});
}

void deleteOwnRows(db::Database& db, const QString& op, const QString& returnNo) {
  for (const char* t : {"qmx_xsthspmx", "qmx_xsthsp"})
    db.exec(QStringLiteral("delete from %1 where gl_djh=? and a_name=?").arg(QLatin1String(t)), {returnNo, op});
}

}  // namespace

Micros refundDue(Micros total, const QString& decimals) {
  bool ok = false;
  int n = decimals.trimmed().toInt(&ok);
  if (!ok || n < 0) n = 0;
  if (n > 6) n = 6;
  Micros unit = kUnit;
  for (int i = 0; i < n; ++i) unit /= 10;
  // Cut toward zero, then one unit of the last kept decimal when the cut
  // lost something: a refund is never less than the goods' total.
  const Micros cut = total - total % unit;
  if (cut == total) return total;
  return total > 0 ? cut + unit : cut;
}

QString startReturn(db::Database& db, const QString& op) {
  QString n;
  db::inTransaction(db, [&] {
    n = newDocNo(db, QStringLiteral("qmx_xsthd"), QStringLiteral("gl_djh"), QStringLiteral("XT"));
    deleteOwnRows(db, op, n);
  });
  return n;
}

LoadedSale loadSale(db::Database& db, const QString& op, const QString& returnNo, const QString& typed) {
  const QString saleNo = sanitizeText(typed.trimmed());
  LoadedSale out{returnNo, {}};
  db::ScopedTransaction tx(db);
  // A paid sale: a held sale, a return or a sale cancelled in the back
  // office has no audited sales document behind its till header.
  const db::ResultSet h = db.query(
      QStringLiteral("select p.gl_djh, p.u_sn, p.ck_sn, p.kh_sn, p.hy_sn, p.pos_xsrq, p.pos_zftype, m.hy_bh "
                     "from qmx_posxsd p left join qmx_hyxx m on m.hy_sn=p.hy_sn "
                     "where p.gl_djh=? and coalesce(p.pos_note,'')<>? "
                     "and exists (select 1 from qmx_lsxsd s where s.gl_djh=p.gl_djh and s.ls_status=1) "
                     "order by p.id limit 1"),
      {saleNo, documents::kHeldNote});
  if (saleNo.isEmpty() || h.empty()) throw UserError(kNoSale);
  if (db::valueText(h.rows[0][6]).trimmed() == QLatin1String("1"))
    throw UserError(QStringLiteral("该销售单使用了消费赠送金额，不能退货！"));
  out.sale = {h.text(0, "gl_djh"),  h.text(0, "pos_xsrq"), h.text(0, "u_sn"), h.text(0, "ck_sn"),
              h.text(0, "kh_sn"),   h.text(0, "hy_sn"),    h.text(0, "hy_bh")};

  if (docNoTaken(db, QStringLiteral("qmx_xsthsp"), QStringLiteral("gl_djh"), out.returnNo) ||
      !db.query(QStringLiteral("select id from qmx_xsthd where gl_djh=? limit 1"), {out.returnNo}).empty())
    out.returnNo = newDocNo(db, QStringLiteral("qmx_xsthsp"), QStringLiteral("gl_djh"), QStringLiteral("XT"));
  deleteOwnRows(db, op, out.returnNo);

  const db::ResultSet lines = db.query(
      QStringLiteral("select %1, ls_dj, ls_dzl, ls_tax, ls_taxdj, ls_lsj, ls_cbj from qmx_lsxssp "
                     "where gl_djh=? order by id")
          .arg(QLatin1String(kSaleLineColumns)),
      {saleNo});
  int goodsLines = 0;
  for (int i = 0; i < lines.size(); ++i) {
    const SaleLine l = saleLineOf(lines, i);
    double q = l.sold;
    if (!l.placeholder()) {
      q = l.sold - takenBefore(db, l.id, out.returnNo).qty;
      if (q <= 1e-9) continue;
      ++goodsLines;
    }
    const Amounts a = l.placeholder() ? Amounts{} : amountsFor(db, l, out.returnNo, q);
    const double cost = lines.number(i, "ls_cbj");
    const qint64 id = db::insertRow(db, QStringLiteral("qmx_xsthsp"),
                                    {{"gl_djh", out.returnNo},
                                     {"g_sn", l.goods},
                                     {"th_dj", lines.rows[i][6]},
                                     {"th_sl", q},
                                     {"th_zhje", l.sold},
                                     {"th_zje", fromMicros(a.total)},
                                     {"th_je", fromMicros(a.amount)},
                                     {"th_dzl", lines.rows[i][7]},
                                     {"th_tax", lines.rows[i][8]},
                                     {"th_taxdj", lines.rows[i][9]},
                                     {"th_taxje", fromMicros(a.tax)},
                                     {"th_lsj", lines.rows[i][10]},
                                     {"th_cbj", cost},
                                     {"th_zcb", cost * q},
                                     {"a_name", op},
                                     {"th_xsid", l.id},
                                     {"tid", 0}});
    // A till line has one colour-and-size row; should it have more, the
    // quantity is taken from them in order.
    double left = q;
    const db::ResultSet cells = db.query(
        QStringLiteral("select g_sn, cm_sn, color_sn, t_sl, a_name from qmx_lsxsspmx where gl_djh=? and tid=? "
                       "order by id"),
        {saleNo, l.id});
    for (int c = 0; c < cells.size() && left > 1e-9; ++c) {
      const double take = std::min(cells.number(c, "t_sl"), left);
      left -= take;
      db::insertRow(db, QStringLiteral("qmx_xsthspmx"),
                    {{"gl_djh", out.returnNo},
                     {"g_sn", cells.rows[c][0]},
                     {"cm_sn", cells.rows[c][1]},
                     {"color_sn", cells.rows[c][2]},
                     {"t_sl", take},
                     {"a_name", cells.rows[c][4]},
                     {"tid", id}});
    }
    db.exec(QStringLiteral("update qmx_xsthsp set tid=id where id=?"), {id});
  }
  if (goodsLines == 0) throw UserError(QStringLiteral("该销售单的商品已全部退货！"));
  refreshPlaceholder(db, op, out.returnNo);
  tx.commit();
  return out;
}

db::ResultSet returnRows(db::Database& db, const QString& op, const QString& returnNo) {
  return db.query(
      QStringLiteral("select a.id, a.gl_djh, a.a_name, a.g_sn, g.g_name, g.dw_name, g.gg_name, g.g_jm, a.th_dj, "
                     "a.th_zhje, a.th_sl, a.th_zje, a.th_tax, a.th_taxdj, a.th_taxje, a.th_dzl, a.th_lsj, a.th_cbj, "
                     "a.th_zcb, d.cm_name, e.color_name from qmx_xsthsp a "
                     "join qmx_xsthspmx c on c.tid=a.id and c.gl_djh=a.gl_djh "
                     "left join qmx_goods g on g.g_sn=a.g_sn left join qmx_cm d on d.cm_sn=c.cm_sn "
                     "left join qmx_color e on e.color_sn=c.color_sn "
                     "where a.gl_djh=? and a.a_name=? order by a.id, c.id"),
      {returnNo, op});
}

Micros returnTotal(db::Database& db, const QString& op, const QString& returnNo) {
  Micros t = 0;
  for (const auto& row :
       db.query(QStringLiteral("select th_zje from qmx_xsthsp where gl_djh=? and a_name=?"), {returnNo, op}).rows)
    t += micros(row[0]);
  return t;
}

void setReturnQuantity(db::Database& db, const QString& op, qint64 lineId, const QString& typed) {
  bool ok = false;
  const double q = typed.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(q) || q <= 0) throw UserError(QStringLiteral("数量必须大于0！"));
  db::inTransaction(db, [&] {
    const db::ResultSet r = db.query(
        QStringLiteral("select r.gl_djh, r.th_sl, r.th_cbj, r.th_dj, r.th_dzl, s.id, s.g_sn, coalesce(s.ls_sl,0), "
                       "s.ls_zje, s.ls_je, s.ls_taxje from qmx_xsthsp r left join qmx_lsxssp s on s.id=r.th_xsid "
                       "where r.id=? and r.a_name=?"),
        {lineId, op});
    if (r.empty()) return;
    if (q > r.number(0, "th_sl") + 1e-9) throw UserError(kTooMany);
    const QString returnNo = r.text(0, "gl_djh");
    Amounts a;
    if (!r.rows[0][5].isNull()) {
      const SaleLine l{r.rows[0][5].toLongLong(), db::valueText(r.rows[0][6]), r.rows[0][7].toDouble(),
                       micros(r.rows[0][8]), micros(r.rows[0][9]), micros(r.rows[0][10])};
      a = amountsFor(db, l, returnNo, q);
    } else {
      a.total = a.amount = toMicros(r.number(0, "th_dj") * r.number(0, "th_dzl") * q);
    }
    db.exec(QStringLiteral("update qmx_xsthsp set th_sl=?, th_zje=?, th_je=?, th_taxje=?, th_zcb=? where id=?"),
            {q, fromMicros(a.total), fromMicros(a.amount), fromMicros(a.tax), r.number(0, "th_cbj") * q, lineId});
    db.exec(QStringLiteral("update qmx_xsthspmx set t_sl=? where tid=? and gl_djh=?"), {q, lineId, returnNo});
    refreshPlaceholder(db, op, returnNo);
  });
}

void deleteReturnLine(db::Database& db, const QString& op, qint64 lineId) {
  db::inTransaction(db, [&] {
    const QString returnNo = db::valueText(
        db.scalar(QStringLiteral("select gl_djh from qmx_xsthsp where id=? and a_name=?"), {lineId, op}));
    if (returnNo.isEmpty()) return;
    db.exec(QStringLiteral("delete from qmx_xsthspmx where tid=? and gl_djh=?"), {lineId, returnNo});
    db.exec(QStringLiteral("delete from qmx_xsthsp where id=?"), {lineId});
    refreshPlaceholder(db, op, returnNo);
  });
}

void discardReturn(db::Database& db, const QString& op, const QString& returnNo) {
  db::inTransaction(db, [&] { deleteOwnRows(db, op, returnNo); });
}

Refund Refund::open(Micros due, bool withMember) {
  Refund r;
  r.due = due;
  r.tenders[Cash] = due;
  r.storedValueEnabled = withMember;
  return r;
}

Micros Refund::change() const {
  Micros sum = 0;
  for (const Micros t : tenders) sum += t;
  return sum - due;
}

void Refund::capStoredValue() {
  if (!storedValueEnabled) tenders[StoredValue] = 0;
  if (tenders[StoredValue] > due) tenders[StoredValue] = due;
}

QString checkRefund(const Refund& r) {
  for (const Micros t : r.tenders)
    if (t < 0) return QStringLiteral("付款金额不能为负数，不能保存！");
  if (r.change() < 0) return QStringLiteral("付款金额不足，不能保存！");
  return {};
}

QString confirmReturn(db::Database& db, const ReturnInput& in, const posting::PostingContext& ctx) {
  const QString op = ctx.operatorName;
  Refund refund = in.refund;
  refund.storedValueEnabled = refund.storedValueEnabled && !in.sale.memberSn.isEmpty();
  refund.capStoredValue();
  if (const QString refusal = checkRefund(refund); !refusal.isEmpty()) throw UserError(refusal);

  db::ScopedTransaction tx(db);
  QString n = in.returnNo;
  // A second confirmation of a return already written writes nothing.
  if (!db.query(QStringLiteral("select id from qmx_xsthd where gl_djh=? and a_name=? limit 1"), {n, op}).empty()) {
    tx.commit();
    return n;
  }
  const documents::TDocKind& kind = returnKind();
  posting::DocumentStore store(db, kind);
  const QString date = in.now.toString(QStringLiteral("yyyy-MM-dd"));
  // Another till may have saved a return under the number meanwhile.
  const QString free = takeDocNo(db, kind.numberPlace(), QStringLiteral("XT"), date, n);
  if (free != n) {
    store.renumber(n, free);
    n = free;
  }
  const db::Params key{n, op};
  const db::ResultSet lines = db.query(
      QStringLiteral("select r.id, r.th_sl, r.th_xsid, coalesce(s.ls_sl,0), s.g_sn from qmx_xsthsp r "
                     "left join qmx_lsxssp s on s.id=r.th_xsid where r.gl_djh=? and r.a_name=? order by r.id"),
      key);
  if (lines.empty()) throw UserError(QStringLiteral("列表中没有退货商品！"));
  // Checked again inside the write: another till may have returned the
  // same goods since they were loaded.
  for (const auto& row : lines.rows) {
    if (row[2].isNull() || db::valueText(row[4]) == documents::kPlaceholderGoods) continue;
    if (row[1].toDouble() > row[3].toDouble() - takenBefore(db, row[2].toLongLong(), n).qty + 1e-9)
      throw UserError(kTooMany);
  }
  const Micros total = returnTotal(db, op, n);
  const Micros due = refundDue(total, in.decimals);
  if (due != refund.due) {
    // The dialog was opened on other lines; its tenders must still cover R.
    refund.due = due;
    refund.capStoredValue();
    if (const QString refusal = checkRefund(refund); !refusal.isEmpty()) throw UserError(refusal);
  }
  const QString nowText = in.now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  const auto& t = refund.tenders;

  for (const char* table : {"qmx_posxsspmx", "qmx_posxssp", "qmx_posxsd"})
    db.exec(QStringLiteral("delete from %1 where gl_djh=? and a_name=?").arg(QLatin1String(table)), key);
  db.exec(QStringLiteral("insert into qmx_posxssp (gl_djh, g_sn, pos_dj, pos_sl, pos_zje, pos_dzl, pos_zhje, a_name, "
                         "t_zp, pos_cbj, pos_zcb, pos_lsj, tid) select gl_djh, g_sn, th_dj, -th_sl, -th_zje, th_dzl, "
                         "-th_zje, a_name, '', th_cbj, -th_zcb, th_lsj, id from qmx_xsthsp "
                         "where gl_djh=? and a_name=? order by id"),
          key);
  db.exec(QStringLiteral("insert into qmx_posxsspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, a_name, tid) "
                         "select m.gl_djh, m.g_sn, m.cm_sn, m.color_sn, m.t_sl, m.a_name, p.id from qmx_xsthspmx m "
                         "join qmx_posxssp p on p.gl_djh=m.gl_djh and p.tid=m.tid "
                         "where m.gl_djh=? and p.a_name=? order by p.id, m.id"),
          key);
  db.exec(QStringLiteral("update qmx_posxssp set tid=id where gl_djh=? and a_name=?"), key);
  const double discounts = db.scalar(QStringLiteral("select coalesce(sum(coalesce(th_dj,0)*coalesce(th_sl,0)-"
                                                    "coalesce(th_zje,0)),0) from qmx_xsthsp "
                                                    "where gl_djh=? and a_name=?"),
                                     key)
                               .toDouble();
  const double r = fromMicros(due);
  db::insertRow(db, QStringLiteral("qmx_posxsd"),
                {{"gl_djh", n},
                 {"hy_sn", in.sale.memberSn},
                 {"pos_xsrq", nowText},
                 {"kh_sn", in.sale.customerSn},
                 {"ck_sn", in.sale.warehouseSn},
                 {"u_sn", in.sale.salespersonSn},
                 {"pos_yfje", -r},
                 {"pos_sfje", -r},
                 {"pos_mlje", 0},
                 {"pos_yhje", 0},
                 {"pos_yhzkje", -discounts},
                 {"a_name", op},
                 {"pos_note", refund.note.trimmed()},
                 {"pos_zffs", 1},
                 {"pos_xj", -fromMicros(t[Cash])},
                 {"pos_czk", -fromMicros(t[StoredValue])},
                 {"pos_yhk", -fromMicros(t[BankCard])},
                 {"pos_djq", -fromMicros(t[Coupon])},
                 {"pos_wxje", -fromMicros(t[WeChat])},
                 {"pos_zfbje", -fromMicros(t[Alipay])},
                 {"pos_zlje", fromMicros(refund.change())},
                 {"pos_rjid", QString()},
                 {"pos_zjf", 0},
                 {"pos_bcjf", 0},
                 {"pos_jfye", 0}});
  // Pending until the bracket audits it, as a back-office return is.
  db::insertRow(db, QStringLiteral("qmx_xsthd"),
                {{"gl_djh", n},
                 {"hy_sn", in.sale.memberSn},
                 {"kh_sn", in.sale.customerSn},
                 {"ck_sn", in.sale.warehouseSn},
                 {"u_sn", in.sale.salespersonSn},
                 {"th_xsrq", date},
                 {"th_yfje", -r},
                 {"th_sfje", -r},
                 {"th_fpje", -r},
                 {"th_note", QString()},
                 {"a_name", op},
                 {"th_fpno", QString()},
                 {"th_jsfs", 1},
                 {"th_hkje", 0},
                 {"th_kmmc", kCash},
                 {"th_qk", 1},
                 {"th_status", 0},
                 {"th_checker", QString()},
                 {"th_chkrq", QString()},
                 {"gl_djh2", in.sale.saleNo}});
  if (!in.sale.memberSn.isEmpty()) {
    posting::postMemberSale(db, n, in.sale.memberSn, QStringLiteral("XT"), ctx);
    if (t[StoredValue] != 0)
      db.exec(QStringLiteral("update qmx_hyxx set hy_zhje=coalesce(hy_zhje,0)+? where hy_sn=?"),
              {fromMicros(t[StoredValue]), in.sale.memberSn});
  }
  posting::DocumentStore::AuditCall call;
  call.docNo = n;
  call.ownerName = op;
  call.strict = true;
  // The return's goods-ledger rows are the till's.
  posting::PostingContext tillCtx = ctx;
  tillCtx.tillMark = documents::kTillLedgerMark;
  store.audit(call, tillCtx);
  writeLogAs(db, op,
             QStringLiteral("POS退货") + n + QStringLiteral("，销售单") + in.sale.saleNo +
                 QStringLiteral("，授权柜长：") + in.supervisor,
             in.now);
  tx.commit();
  return n;
}

db::ResultSet returnableSales(db::Database& db, const QString& from, const QString& to, const QString& key,
                              const QString& boundOperatorSn) {
  const QString k = sanitizeText(key.trimmed());
  QString sql = QStringLiteral(
      "select a.pos_xsrq, a.gl_djh, a.pos_sfje, a.pos_xj, a.pos_czk, a.pos_yhk, a.pos_wxje, a.pos_zfbje, "
      "coalesce(h.hy_bh,'') as hy_bh, coalesce(h.hy_name,'') as hy_name, a.pos_djq, a.pos_mlje, a.pos_yhzkje, "
      "a.pos_zlje, a.a_name, u.u_name, a.pos_note from qmx_posxsd a left join qmx_user u on u.u_sn=a.u_sn "
      "join qmx_ckxx c on c.ck_sn=a.ck_sn left join qmx_hyxx h on h.hy_sn=a.hy_sn "
      "where a.pos_xsrq>=? and a.pos_xsrq<=? and coalesce(a.pos_note,'')<>?");
  // A held sale is no sale yet: loadSale would refuse it.
  db::Params params{from, to + QStringLiteral(" 23:59:59"), documents::kHeldNote};
  if (!boundOperatorSn.isEmpty()) {
    sql += " and " + db::sql::listHoldsItem(QStringLiteral("c.ck_asn"));
    params.push_back(db::sql::listItemPattern(boundOperatorSn));
  }
  if (!k.isEmpty()) {
    sql += QStringLiteral(
        " and (a.gl_djh like ? escape '\\' or coalesce(h.hy_name,'') like ? escape '\\' "
        "or coalesce(h.hy_bh,'') like ? escape '\\' or coalesce(a.hy_sn,'') like ? escape '\\')");
    for (int i = 0; i < 4; ++i) params.push_back(posting::likeContains(k));
  }
  return db.query(sql + QStringLiteral(" order by a.gl_djh desc"), params);
}

db::ResultSet returnableSaleLines(db::Database& db, const QString& number) {
  return db.query(QStringLiteral("select coalesce(g.g_name,'') || coalesce(a.t_zp,'') as g_name, a.pos_dj, a.pos_sl, "
                                 "a.pos_zje, a.g_sn from qmx_posxssp a join qmx_goods g on g.g_sn=a.g_sn "
                                 "where a.gl_djh=? order by a.id"),
                  {number});
}

}  // namespace till
