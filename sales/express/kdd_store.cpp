/*
 * Builds the list, summary and print queries for express waybills, and reads and saves the single
 * rows. The list and the summary share one FROM clause and one conditions helper, so the same
 * filter selects the same waybills in both. A new waybill can be prefilled from a sale or a
 * customer through Recipient; missingField and save then check it before it is stored. The
 * functions keep no state between calls.
 */
#include "sales/express/kdd_store.h"

#include "core/db/dialect.h"
#include "core/services/text.h"
#include "masterdata/codes/rules/smalllists.h"
#include "platform/base/usererror.h"

namespace kdd {
namespace {

// Its two placeholders are the sending dates, so conditions must bind them first. The inner join
// drops a waybill whose company code is not in qmx_kdgs.
const QString kFrom = QStringLiteral(" from qmx_kdd k inner join qmx_kdgs g on g.kg_sn = k.kg_sn where k.kd_rq >= ? and k.kd_rq <= ?");

void conditions(const db::Database& db, db::Statement& s, const ListFilter& f) {
  s.params += {f.from.toString(QStringLiteral("yyyy-MM-dd")), f.to.toString(QStringLiteral("yyyy-MM-dd"))};
  // One pattern is tested against seven columns and bound once for each: with a key the parameters
  // are the two dates, then the pattern seven times, then the company if one is chosen.
  if (!f.key.isEmpty()) {
    const QString pattern = db::sql::likeContaining(f.key);
    QStringList parts;
    for (const char* c : {"kd_dh", "kd_sjr", "kd_jjr", "kd_tele", "kd_tele2", "kd_address", "kd_address2"}) {
      parts << db::sql::likeNoCase(db, QStringLiteral("k.") + QLatin1String(c), QStringLiteral("?"));
      s.params << pattern;
    }
    s.sql += " and (" + parts.join(" or ") + ")";
  }
  if (!f.company.isEmpty() && f.company != QLatin1String("-1")) s.add(" and k.kg_sn = ?", {f.company});
}

QString text(const db::ResultSet& r, int row, const char* c) { return r.value(row, QLatin1String(c)).toString(); }

QString clean(const QString& s) { return sanitizeTextKeepStar(s.trimmed()); }

}  // namespace

db::Statement listQuery(const db::Database& db, const ListFilter& f) {
  db::Statement s{"select k.*, g.kg_name" + kFrom, {}};
  conditions(db, s, f);
  s.sql += " order by k.id desc";
  return s;
}

db::Statement summaryQuery(const db::Database& db, const ListFilter& f) {
  // Two waybills of one company to the same kd_dwmc2, with freight 10 and 15, become one row with
  // djsl 2 and yfje 25.
  db::Statement s{"select k.kg_sn, g.kg_name, k.kd_dwmc2, count(*) as djsl, sum(k.kd_je) as yfje" + kFrom, {}};
  conditions(db, s, f);
  s.sql += " group by k.kg_sn, g.kg_name, k.kd_dwmc2 order by k.kg_sn, k.kd_dwmc2";
  return s;
}

Waybill read(const db::Database& db, qint64 id) {
  const db::ResultSet r = db.query("select * from qmx_kdd where id = ?", {id});
  Waybill w;
  // An id without a row gives a Waybill with empty texts and zero amounts, not an error.
  if (r.empty()) return w;
  w.kd_dh = text(r, 0, "kd_dh");
  w.kg_sn = text(r, 0, "kg_sn");
  w.kd_rq = text(r, 0, "kd_rq");
  w.kd_zl = r.value(0, "kd_zl").toDouble();
  w.kd_je = r.value(0, "kd_je").toDouble();
  w.kd_jjr = text(r, 0, "kd_jjr");
  w.kd_src = text(r, 0, "kd_src");
  w.kd_dwmc = text(r, 0, "kd_dwmc");
  w.kd_address = text(r, 0, "kd_address");
  w.kd_tele = text(r, 0, "kd_tele");
  w.kd_mobile = text(r, 0, "kd_mobile");
  w.kd_zip = text(r, 0, "kd_zip");
  w.kd_sjr = text(r, 0, "kd_sjr");
  w.kd_dest = text(r, 0, "kd_dest");
  w.kd_dwmc2 = text(r, 0, "kd_dwmc2");
  w.kd_address2 = text(r, 0, "kd_address2");
  w.kd_tele2 = text(r, 0, "kd_tele2");
  w.kd_mobile2 = text(r, 0, "kd_mobile2");
  w.kd_zip2 = text(r, 0, "kd_zip2");
  w.kd_note = text(r, 0, "kd_note");
  w.gl_djh = text(r, 0, "gl_djh");
  return w;
}

std::optional<qint64> waybillOfDocument(const db::Database& db, const QString& docNo) {
  if (docNo.isEmpty()) return std::nullopt;
  // min picks the lowest id when a document has several waybills; with no match it still returns
  // one row holding null, which the next test turns into nullopt.
  const QVariant id = db.scalar("select min(id) from qmx_kdd where gl_djh = ?", {docNo});
  if (id.isNull()) return std::nullopt;
  return id.toLongLong();
}

SaleDefaults fromSale(const db::Database& db, const QString& docNo) {
  SaleDefaults d;
  // The left join keeps the freight of a sale whose customer row is missing; the recipient texts
  // are then empty.
  const db::ResultSet r = db.query(
      "select s.ls_yf, c.kh_lxr, c.z_name, c.kh_name, c.kh_address, c.kh_tele from qmx_lsxsd s "
      "left join qmx_khxx c on c.kh_sn = s.kh_sn where s.gl_djh = ?",
      {docNo});
  if (r.empty()) return d;
  d.freight = r.value(0, "ls_yf").toDouble();
  // Filled by position in the field order of Recipient: the customer's one phone number serves as
  // both kd_tele2 and kd_mobile2, and the postcode stays empty.
  d.recipient = {text(r, 0, "kh_lxr"),     text(r, 0, "z_name"), text(r, 0, "kh_name"), text(r, 0, "kh_address"),
                 text(r, 0, "kh_tele"),    text(r, 0, "kh_tele"), QString()};
  return d;
}

db::ResultSet recentRecipients(const db::Database& db) {
  return db.query(
      "select distinct kd_sjr, kd_dest, kd_dwmc2, kd_address2, kd_tele2, kd_mobile2, kd_zip2 from qmx_kdd "
      "order by kd_sjr desc, kd_dest desc, kd_dwmc2 desc, kd_address2 desc, kd_tele2 desc, kd_mobile2 desc, "
      "kd_zip2 desc limit 100");
}

db::ResultSet activeCustomers(const db::Database& db) {
  return db.query(
      "select id, kh_sn, kh_name, kh_jm, kh_lxr, kh_tele, kh_address, z_name, kt_name from qmx_khxx "
      "where kh_forbid = 0 order by id");
}

Recipient recipientOfCustomer(const db::ResultSet& c, int row) {
  return {text(c, row, "kh_lxr"),  text(c, row, "z_name"),  text(c, row, "kh_name"), text(c, row, "kh_address"),
          text(c, row, "kh_tele"), text(c, row, "kh_tele"), QString()};
}

std::optional<QString> missingField(const Waybill& w) {
  const std::pair<const QString*, const char*> required[] = {
      {&w.kd_jjr, "寄件人必须填写！"},        {&w.kd_address, "寄件地址必须填写！"},
      {&w.kd_tele, "寄件人联系电话必须填写！"}, {&w.kd_sjr, "收件人必须填写！"},
      {&w.kd_address2, "收件人联系地址必须填写！"}, {&w.kd_tele2, "收件人联系电话必须填写！"}};
  // The table order decides which message comes first, and a field of blanks counts as empty.
  for (const auto& [field, message] : required)
    if (field->trimmed().isEmpty()) return QString::fromUtf8(message);
  return std::nullopt;
}

qint64 save(db::Database& db, const Waybill& w, std::optional<qint64> id, const QString& operatorName) {
  // Both checks run before the transaction opens, so a refused waybill writes nothing.
  if (const auto missing = missingField(w)) throw UserError(*missing);
  // Right after "增加新公司....." the combo holds no company.
  if (w.kg_sn.isEmpty() || w.kg_sn == QLatin1String("-1")) throw UserError(QStringLiteral("请选择快递公司！"));
  // gl_djh is left out here and added for a new row, so changing a waybill cannot detach it from
  // its document.
  db::Row row{{"kd_dh", clean(w.kd_dh)},
              {"kg_sn", w.kg_sn},
              {"kd_rq", w.kd_rq},
              {"kd_zl", w.kd_zl},
              {"kd_je", w.kd_je},
              {"kd_jjr", clean(w.kd_jjr)},
              {"kd_src", clean(w.kd_src)},
              {"kd_dwmc", clean(w.kd_dwmc)},
              {"kd_address", clean(w.kd_address)},
              {"kd_tele", clean(w.kd_tele)},
              {"kd_mobile", clean(w.kd_mobile)},
              {"kd_zip", clean(w.kd_zip)},
              {"kd_sjr", clean(w.kd_sjr)},
              {"kd_dest", clean(w.kd_dest)},
              {"kd_dwmc2", clean(w.kd_dwmc2)},
              {"kd_address2", clean(w.kd_address2)},
              {"kd_tele2", clean(w.kd_tele2)},
              {"kd_mobile2", clean(w.kd_mobile2)},
              {"kd_zip2", clean(w.kd_zip2)},
              {"kd_note", clean(w.kd_note)},
              {"a_name", operatorName}};
  db::ScopedTransaction tx(db);
  qint64 saved = 0;
  if (id) {
    db::updateRow(db, "qmx_kdd", row, "id", *id);
    saved = *id;
  } else {
    row.push_back({"gl_djh", w.gl_djh.isEmpty() ? QVariant(QString()) : QVariant(w.gl_djh)});
    saved = db::insertRow(db, "qmx_kdd", row);
  }
  tx.commit();
  return saved;
}

db::Statement printQuery(qint64 id) {
  // Unlike the list, the left join still yields a waybill whose company row is gone.
  return {"select k.*, g.kg_name from qmx_kdd k left join qmx_kdgs g on g.kg_sn = k.kg_sn where k.id = ?", {id}};
}

QString templateOf(const QString& kgSn) { return smalllists::waybillTemplate(kgSn); }

}  // namespace kdd
