#include "finance/rules/ledgers.h"

#include <cmath>

#include "core/db/dialect.h"
#include "core/documents/documents.h"
#include "core/services/lookups.h"
#include "core/services/text.h"
#include "finance/rules/registrations.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "posting/store/documentstore.h"
#include "posting/ledgers/partnerledger.h"
#include "core/db/dialect.h"

namespace finance {

namespace {

LedgerSide makeCustomer() {
  LedgerSide s;
  s.customer = true;
  s.kind = "kh";
  s.partnerTable = "qmx_khxx";
  s.partnerPrefix = "kh";
  s.title = "应收款管理";
  s.recalcTitle = "重新计算应收款";
  s.openingText = "期初应收";
  s.zeroText = "期末应收为零的客户不显示";
  s.allText = "所有客户";
  s.explanation = "说明：期末应收为负数表示该客户在我方存有货品的预付款。";
  s.partnerCaption = "客户";
  s.goodsPrefixes = {"XS", "XT"};
  s.layoutKey = "yskgl";
  s.detailTemplate = "report/yskmxb.fr3";
  s.detailDataset = "yskmxb";
  s.summaryTemplate = "report/yskglhzb.fr3";
  s.summaryDataset = "yskglhzb";
  s.openRight = 3;
  s.moneyPrefix = "SK";
  s.settleButton = "销售收款";
  s.settlePopup = "单据收款(&Z)";
  s.detailOnly = "收款只能在“明细表”进行！";
  s.wrongKind = "只能对销售单或退货单进行收款！";
  s.notOwing = "该单据不欠款，不需要收款！";
  s.zeroAmount = moneyKind(s.moneyPrefix).zeroAmount;  // the receipt's own text
  s.changedMeanwhile = "该单据刚被其他人收款，请重新打开后再收款！";
  s.settleTitle = "单据收款";
  s.dateLabel = "收款日期：";
  s.amountLabel = "收款金额：";
  s.dueLabel = "应收金额：";
  s.paidLabel = "实收金额：";
  s.backLabel = "回款金额：";
  s.accountLabel = "收款账户：";
  s.clearBox = "该单据已收款，直接清除本单据的欠款(不改变该客户的应收款)";
  s.remark = "说明：收款金额大于本单据的欠款时，多收的金额记入该客户的账户，冲减该客户的应收款。";
  s.kindText = "单据收款";
  s.verb = "收款";
  s.settingKey = "cs_zerocost";
  return s;
}

LedgerSide makeSupplier() {
  LedgerSide s;
  s.customer = false;
  s.kind = "ghs";
  s.partnerTable = "qmx_ghsxx";
  s.partnerPrefix = "ghs";
  s.title = "应付款管理";
  s.recalcTitle = "重新计算应付款";
  s.openingText = "期初应付";
  s.zeroText = "期末应付为零的供货商不显示";
  s.allText = "所有供货商";
  s.explanation = "说明：期末应付为负数表示我方在该供货商那里有预存款。";
  s.partnerCaption = "供货商";
  s.goodsPrefixes = {"CJ", "CT"};
  s.layoutKey = "yfkgl";
  s.detailTemplate = "report/yfkmxb.fr3";
  s.detailDataset = "yfkmxb";
  s.summaryTemplate = "report/yfkglhzb.fr3";
  s.summaryDataset = "yfkglhzb";
  s.openRight = 6;
  s.moneyPrefix = "FK";
  s.settleButton = "采购付款";
  s.settlePopup = "单据付款(&Z)";
  s.detailOnly = "付款只能在“明细表”进行！";
  s.wrongKind = "只能对采购单或采购退货单进行付款！";
  s.notOwing = "该单据不欠款，不需要付款！";
  s.zeroAmount = moneyKind(s.moneyPrefix).zeroAmount;  // the payment's own text
  s.changedMeanwhile = "该单据刚被其他人付款，请重新打开后再付款！";
  s.settleTitle = "单据付款";
  s.dateLabel = "付款日期：";
  s.amountLabel = "付款金额：";
  s.dueLabel = "应付金额：";
  s.paidLabel = "实付金额：";
  s.backLabel = "已付金额：";
  s.accountLabel = "付款账户：";
  s.clearBox = "该单据已付款，直接清除本单据的欠款(不改变该供货商的应付款)";
  s.remark = "说明：付款金额大于本单据的欠款时，多付的金额记入该供货商的账户，冲减对该供货商的应付款。";
  s.kindText = "单据付款";
  s.verb = "付款";
  s.settingKey = "cs_barunique";
  s.taxNeedsCost = true;
  return s;
}

// The partner set: enabled partners, bound to the operator's warehouses
// when lists are so bound.
void partnerSet(db::Statement& s, const db::Database& db, const LedgerSide& side, const LedgerFilter& f,
                bool enabledOnly = true) {
  if (enabledOnly || !f.boundOperatorSn.isEmpty()) s.add(QStringLiteral(" AND c.%1_forbid=0").arg(side.partnerPrefix));
  if (!f.boundOperatorSn.isEmpty()) s.add(" AND " + ownWarehouses(db, QStringLiteral("c")), {db::sql::listItemPattern(f.boundOperatorSn)});
}

// The partner's balance before the date: the running balance of its latest
// row (latest date text, then highest id), one ordered look-up over the
// partner index; NULL without such a row.
QString openingOf(const QString& partnerExpr) {
  return QStringLiteral(
             "(SELECT coalesce(y.k_ljje,0) FROM qmx_ysyfk y WHERE y.k_ghskh=%1 AND y.k_type=? AND y.k_rq<? "
             "ORDER BY y.k_rq DESC, y.id DESC LIMIT 1)")
      .arg(partnerExpr);
}

// The partners of the set with their balance before the period, as "b"
// (sn, the given partner columns of "c", bal); the conditions follow.
void partnersWithOpening(db::Statement& s, const LedgerSide& side, const LedgerFilter& f, const QString& columns) {
  const QString p = side.partnerPrefix;
  s.add(QStringLiteral("(SELECT c.%1_sn AS sn, %2, ").arg(p, columns) + openingOf(QStringLiteral("c.%1_sn").arg(p)) +
            QStringLiteral(" AS bal FROM %1 c WHERE 1=1").arg(side.partnerTable),
        {side.kind, f.from});
}

void keyOn(db::Statement& s, const QString& typed) {
  const QString key = sanitizeText(typed.trimmed());
  if (key.isEmpty()) return;
  const QString like = posting::likeContains(key);
  s.add(" AND (a.gl_djh LIKE ? ESCAPE '\\' OR a.k_note LIKE ? ESCAPE '\\')", {like, like});
}

QString endOf(const LedgerFilter& f) { return f.to + QStringLiteral(" 23:59:59"); }

// Partner columns of the result; the grid shows the name only.
QStringList partnerColumnList(const LedgerSide& side, bool shownOnly) {
  if (!side.customer) return {QStringLiteral("ghs_name")};
  if (shownOnly) return {QStringLiteral("kh_name")};
  return {QStringLiteral("kh_name"), QStringLiteral("kh_tele"), QStringLiteral("kh_address")};
}

QString qualified(const QStringList& columns, const QString& alias) {
  QStringList out;
  for (const QString& c : columns) out << alias + "." + c;
  return out.join(QStringLiteral(", "));
}

QString partnerColumns(const LedgerSide& side, const QString& alias) {
  return qualified(partnerColumnList(side, false), alias);
}

// One column of the detail: its value on an opening row (with the value of
// its placeholder, if any) and on a ledger row.
struct DetailColumn {
  QString name, opening, ledger;
  QVariant openingValue{};
  bool shown = false;
};

// The detail's columns in the order of its dataset; the partner columns
// follow them. An opening row's money constants carry the type of the
// ledger's money columns, so that the server takes both halves as one set.
// "dsort" (opening 1, ledger row 2) is part of the printed dataset only:
// the order needs no such key, an opening row's id being 0.
std::vector<DetailColumn> detailColumns(const db::Database& db, const LedgerSide& side, const LedgerFilter& f) {
  const QString text = QStringLiteral("CAST(? AS TEXT)"), zero = db::sql::asMoney(db, QStringLiteral("0"));
  return {
      {"id", "0", "a.id", {}, true},
      {"k_ghskh", "b.sn", "a.k_ghskh", {}, true},
      {"a_name", "''", "a.a_name", {}, false},
      {"u_sn", "''", "a.u_sn", {}, false},
      {"u_name", "''", "u.u_name", {}, true},
      {"k_fkfs", text, "a.k_fkfs", side.openingText, true},
      {"k_sfje", zero, "a.k_sfje", {}, true},
      {"k_yhje", zero, "a.k_yhje", {}, false},
      {"k_qcje", "b.bal", "a.k_qcje", {}, true},
      {"k_ljje", "b.bal", "a.k_ljje", {}, true},
      {"k_yfje", zero, "a.k_yfje", {}, true},
      {"k_type", text, "a.k_type", side.kind, false},
      {"k_djlx", text, "a.k_djlx", side.openingText, false},
      {"k_djtxt", text, "a.k_djtxt", side.openingText, true},
      {"k_note", "''", "a.k_note", {}, true},
      {"k_flag", "NULL", "a.k_flag", {}, false},
      {"k_rq", text, "a.k_rq", f.from, true},
      {"gl_djh", "''", "a.gl_djh", {}, true},
      {"dsort", "1", "2", {}, false},
  };
}

// Money stored as binary floating point: zero within half a millionth.
QString nonZero(const db::Database&, const QString& expr) { return "abs(" + expr + ")>0.0000005"; }

}  // namespace

const LedgerSide& ledgerSide(bool customer) {
  static const LedgerSide c = makeCustomer(), s = makeSupplier();
  return customer ? c : s;
}

db::Statement ledgerDetail(const db::Database& db, const LedgerSide& side, const LedgerFilter& f,
                           DetailColumns which) {
  const QString p = side.partnerPrefix, table = side.partnerTable;
  const bool shownOnly = which == DetailColumns::Shown;
  std::vector<DetailColumn> columns;
  for (const DetailColumn& c : detailColumns(db, side, f))
    if (c.shown || !shownOnly) columns.push_back(c);
  const QStringList partnerCols = partnerColumnList(side, shownOnly);
  // The order by result position (k_ghskh, k_rq, id): the same for the
  // compound and for the ledger rows alone. An opening row (id 0, dated
  // the start) comes before its partner's rows of the start date.
  const auto position = [&](const char* name) {
    for (size_t i = 0; i < columns.size(); ++i)
      if (columns[i].name == QLatin1String(name)) return QString::number(i + 1);
    return QString();
  };
  const QString order = QStringList{position("k_ghskh"), position("k_rq"), position("id")}.join(", ");

  db::Statement s{"", {}};
  if (f.staffSn.isEmpty()) {
    // Materialised, so that each partner's balance is looked up once.
    s.add("WITH b AS MATERIALIZED ");
    partnersWithOpening(s, side, f, qualified(partnerCols, QStringLiteral("c")));
    partnerSet(s, db, side, f);
    if (f.partnerNamed) s.add(QStringLiteral(" AND c.%1_sn=?").arg(p), {f.partnerSn});
    s.add(") SELECT ");
    for (const DetailColumn& c : columns)
      s.add(c.opening + " AS " + c.name + ", ", c.openingValue.isValid() ? db::Params{c.openingValue} : db::Params{});
    s.add(qualified(partnerCols, QStringLiteral("b")) + " FROM b WHERE b.bal IS NOT NULL");
    if (f.zeroHidden) s.add(" AND " + nonZero(db, "b.bal"));
    s.add(" UNION ALL ");
  }
  s.add("SELECT ");
  for (const DetailColumn& c : columns) s.add(c.ledger + " AS " + c.name + ", ");
  s.add(qualified(partnerCols, QStringLiteral("c")) +
            QStringLiteral(" FROM qmx_ysyfk a JOIN qmx_user u ON u.u_sn=a.u_sn JOIN %1 c ON c.%2_sn=a.k_ghskh "
                           "WHERE a.k_type=? AND a.k_rq>=? AND a.k_rq<=?")
                .arg(table, p),
        {side.kind, f.from, endOf(f)});
  partnerSet(s, db, side, f);
  if (!f.staffSn.isEmpty()) s.add(" AND a.u_sn=?", {f.staffSn});
  if (f.partnerNamed) s.add(" AND a.k_ghskh=?", {f.partnerSn});
  keyOn(s, f.key);
  if (f.zeroHidden)
    s.add(" AND " + nonZero(db, "coalesce((SELECT z.k_ljje FROM qmx_ysyfk z WHERE z.k_ghskh=a.k_ghskh AND "
                                "z.k_type=a.k_type AND z.k_rq<=? ORDER BY z.k_rq DESC, z.id DESC LIMIT 1),0)"),
          {endOf(f)});
  s.add(" ORDER BY " + order);
  return s;
}

db::Statement ledgerSummary(const db::Database& db, const LedgerSide& side, const LedgerFilter& f) {
  const QString p = side.partnerPrefix, table = side.partnerTable, cols = partnerColumns(side, QStringLiteral("c")),
                outer = partnerColumns(side, QStringLiteral("b"));
  // Each partner's balance is looked up once: the named parts are
  // materialised.
  db::Statement s{"WITH ", {}};
  const bool all = f.allPartners && f.staffSn.isEmpty();
  if (all) {
    // Partners without rows in the period but with earlier ones.
    s.add("b AS MATERIALIZED ");
    partnersWithOpening(s, side, f, cols);
    s.add(QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM qmx_ysyfk n WHERE n.k_ghskh=c.%1_sn AND n.k_type=? "
                         "AND n.k_rq>=? AND n.k_rq<=?)")
              .arg(p),
          {side.kind, f.from, endOf(f)});
    partnerSet(s, db, side, f, false);
    if (f.partnerNamed) s.add(QStringLiteral(" AND c.%1_sn=?").arg(p), {f.partnerSn});
    s.add("), ");
  }
  // The opening balance: the latest row before the period, its date taken
  // among the chosen staff member's rows when one is chosen.
  QString opening;
  db::Params openingParams;
  if (f.staffSn.isEmpty()) {
    opening = openingOf(QStringLiteral("g.k_ghskh"));
    openingParams = {side.kind, f.from};
  } else {
    opening = QStringLiteral(
        "(SELECT y.k_ljje FROM qmx_ysyfk y WHERE y.k_ghskh=g.k_ghskh AND y.k_type=? AND y.k_rq=("
        "SELECT max(z.k_rq) FROM qmx_ysyfk z WHERE z.k_ghskh=g.k_ghskh AND z.k_type=? AND z.k_rq<? AND z.u_sn=?) "
        "ORDER BY y.id DESC LIMIT 1)");
    openingParams = {side.kind, side.kind, f.from, f.staffSn};
  }
  s.add(QStringLiteral("h AS MATERIALIZED (SELECT 1 AS hsort, %1, g.k_ghskh, g.yfje, g.sfje, coalesce(%2,0) AS qcje "
                       "FROM (")
            .arg(cols, opening),
        openingParams);
  s.add("SELECT a.k_ghskh, sum(a.k_yfje) AS yfje, sum(a.k_sfje) AS sfje FROM qmx_ysyfk a "
        "JOIN qmx_user u ON u.u_sn=a.u_sn WHERE a.k_type=? AND a.k_rq>=? AND a.k_rq<=?",
        {side.kind, f.from, endOf(f)});
  if (!f.staffSn.isEmpty()) s.add(" AND a.u_sn=?", {f.staffSn});
  if (f.partnerNamed) s.add(" AND a.k_ghskh=?", {f.partnerSn});
  keyOn(s, f.key);
  s.add(QStringLiteral(" GROUP BY a.k_ghskh) g JOIN %1 c ON c.%2_sn=g.k_ghskh WHERE 1=1").arg(table, p));
  partnerSet(s, db, side, f);
  s.add(") SELECT t.*, t.qcje+t.yfje-t.sfje AS wfje FROM (");
  if (all)
    s.add(QStringLiteral("SELECT 0 AS hsort, %1, b.sn AS k_ghskh, 0 AS yfje, 0 AS sfje, b.bal AS qcje FROM b "
                         "WHERE b.bal IS NOT NULL UNION ALL ")
              .arg(outer));
  s.add("SELECT * FROM h) t");
  if (f.zeroHidden) s.add(" WHERE " + nonZero(db, "t.qcje+t.yfje-t.sfje"));
  s.add(" ORDER BY t.hsort, t.k_ghskh");
  return s;
}

db::Statement documentGoodsLines(const QString& docNo) {
  return {"SELECT * FROM qmx_goodslist WHERE gl_djh=? ORDER BY id", {docNo}};
}

void recalcLedger(db::Database& db, const LedgerSide& side, const QString& partnerSn, const QString& fromDate) {
  QStringList partners;
  if (!partnerSn.isEmpty()) {
    partners << partnerSn;
  } else {
    const auto rows = db.query(QStringLiteral("SELECT %1_sn FROM %2 ORDER BY id").arg(side.partnerPrefix, side.partnerTable));
    for (int i = 0; i < rows.size(); ++i) partners << db::valueText(rows.rows[i][0]);
  }
  // Each partner whole in its own transaction: those done before an error
  // stay done, as the question says nothing is undone.
  for (const QString& sn : partners) posting::recalcPartnerBalances(db, sn, side.kind, fromDate);
}

QString recalcQuestion() {
  return QStringLiteral("重新计算可能会修改期末应付金额，\r\n\r\n并且不可恢复。现在是否重新计算？");
}

namespace {

const documents::TDocKind* settleKind(const LedgerSide& side, const QString& docNo) {
  const QString prefix = docNo.left(2).toUpper();
  if (!side.settlePrefixes().contains(prefix)) return nullptr;
  return documents::kindByPrefix(prefix);
}

QString col(const QString& c) { return c.isEmpty() ? QStringLiteral("0") : "coalesce(h." + db::checkedName(c) + ",0)"; }

}  // namespace

SettleDoc readSettleDoc(db::Database& db, const LedgerSide& side, const QString& docNo) {
  SettleDoc d;
  d.docNo = docNo;
  const documents::TDocKind* k = settleKind(side, docNo);
  if (!k) throw UserError(side.wrongKind);
  d.prefix = k->prefix;
  d.sign = k->header.amountSign;
  const documents::Header& h = k->header;
  const QString sql =
      QStringLiteral("SELECT %1 AS due, %2 AS paid, %3 AS discount, %4 AS back, h.%5 AS account, h.%6 AS note, "
                     "h.%7 AS partner_sn, c.%8_name AS partner_name, u.u_name AS handler_name FROM %9 h "
                     "LEFT JOIN %10 c ON c.%8_sn=h.%7 LEFT JOIN qmx_user u ON u.u_sn=h.%11 WHERE h.%12=? "
                     "ORDER BY h.id LIMIT 1")
          .arg(col(h.payable), col(h.paid), col(h.discount), col(h.paidBack), db::checkedName(h.account),
               db::checkedName(h.note), db::checkedName(h.partner), side.partnerPrefix, db::checkedName(h.table))
          .arg(side.partnerTable, db::checkedName(h.handler), db::checkedName(h.number));
  const auto r = db.query(sql, {docNo});
  if (r.empty()) return d;
  d.found = true;
  d.due = r.number(0, "due");
  d.paid = r.number(0, "paid");
  d.discount = r.number(0, "discount");
  d.paidBack = r.number(0, "back");
  d.account = r.text(0, "account");
  d.note = r.text(0, "note");
  d.partnerSn = r.text(0, "partner_sn");
  d.partnerName = r.text(0, "partner_name");
  d.handlerName = r.text(0, "handler_name");
  d.pending = db.scalar("SELECT coalesce(sum(k_sfje),0) FROM qmx_ysyfk_dj WHERE gl_djh2=? AND k_djlx=? AND "
                        "coalesce(k_check,0)=0",
                        {docNo, side.moneyPrefix})
                  .toDouble();
  return d;
}

bool checkSettleRow(db::Database& db, const LedgerSide& side, const LedgerRowRef& row) {
  if (row.summaryMode) throw UserError(side.detailOnly);
  if (!row.hasRow) return false;
  const documents::TDocKind* k = settleKind(side, row.docNo);
  if (!k) throw UserError(side.wrongKind);
  // The ledger row of a return carries its due negative: it owes while
  // its paid stays above the due, as a sale owes while below.
  const bool rowOwes = k->header.amountSign < 0 ? row.paid > row.due : row.paid < row.due;
  if (!rowOwes) throw UserError(side.notOwing);
  const SettleDoc d = readSettleDoc(db, side, row.docNo);
  if (!d.found || !d.owes()) throw UserError(side.notOwing);
  return true;
}

SettleResult settleDocument(db::Database& db, const LedgerSide& side, const SettleInput& in,
                            const posting::PostingContext& ctx) {
  if (in.amount == 0) throw UserError(side.zeroAmount);
  if (in.handlerSn.isEmpty()) throw UserError(QStringLiteral("经办人不能为空！"));
  if (!std::isfinite(in.amount) || std::fabs(in.amount) > 1e12)
    throw UserError(QStringLiteral("“%1”不是有效的数字，请重新输入！").arg(QString::number(in.amount, 'g', 15)));
  const documents::TDocKind* k = settleKind(side, in.docNo);
  if (!k) throw UserError(side.wrongKind);
  const documents::Header& h = k->header;

  SettleResult res;
  res.amountText = roundedText(in.amount, 6);
  const QString note = sanitizeText(in.note.trimmed()).left(64);

  db::ScopedTransaction tx(db);
  const SettleDoc d = readSettleDoc(db, side, in.docNo);
  if (!d.found) throw UserError(QStringLiteral("单据") + in.docNo + QStringLiteral("不存在！"));
  if (std::fabs(d.open() - in.expectedOpen) > 1e-6) throw UserError(side.changedMeanwhile);

  const MoneyKind& mk = moneyKind(side.moneyPrefix);
  if (!in.clearOnly) {
    RegistrationInput r{.partnerSn = d.partnerSn,
                        .date = in.date,
                        .amount = in.amount,
                        .handlerSn = in.handlerSn,
                        .account = in.account,
                        .note = note,
                        .relatedNo = in.docNo,
                        .kindText = side.kindText,
                        .notePrefix = QStringLiteral("单据【") + in.docNo + QStringLiteral("】") + side.verb + " "};
    // The registration's own note is the settlement's words and the typed note.
    res.moneyNo = addRegistration(db, mk, r, in.operatorName, d.partnerName);
  }

  const QString entry = in.clearOnly ? QStringLiteral("  单据清款:") + res.amountText + QStringLiteral("，清款日期：")
                                     : QStringLiteral("  ") + side.verb + ":" + res.moneyNo + QStringLiteral("金额:") +
                                           res.amountText + QStringLiteral("，") + side.verb + QStringLiteral("日期：");
  const QString newNote = (d.note + entry + in.date + " " + note).left(200);
  // Only as read above: a second workstation's settlement in between
  // changed the paid-back amount and this one stops.
  const QString table = db::checkedName(h.table), number = db::checkedName(h.number),
                back = db::checkedName(h.paidBack), noteCol = db::checkedName(h.note);
  const int changed =
      db.exec(QStringLiteral("UPDATE %1 SET %2=?, %3=coalesce(%3,0)+? WHERE %4=? AND coalesce(%3,0)=?")
                  .arg(table, noteCol, back, number),
              {newNote, in.clearOnly ? in.amount : 0.0, in.docNo, d.paidBack});
  if (changed < 1) throw UserError(side.changedMeanwhile);

  if (!in.clearOnly) res.audited = auditAfterSave(db, mk, res.moneyNo, ctx, in.saveAlsoAudits, in.holdsAuditRight);
  tx.commit();
  return res;
}

}  // namespace finance
