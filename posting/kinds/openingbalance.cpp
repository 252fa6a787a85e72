/*
 * Writes, tests and changes the opening receivable or payable of a partner, kept as a registration
 * row and its copy in the partner ledger. The side of the partner selects the kind, number prefix
 * and document text, and these three tie the functions together: the text written by
 * writeOpeningBalance is what the later test and change look for. A change is meant to follow a
 * positive answer from the test.
 */
#include "posting/kinds/openingbalance.h"

#include <QDate>

#include "core/documents/documents.h"
#include "core/services/codes.h"
#include "core/db/batchwrite.h"
#include "core/state/dates.h"

namespace posting {

namespace {
struct SideTexts {
  const char* kind;
  const char* prefix;
  // Holds Chinese text and so needs fromUtf8, unlike the ASCII kind and prefix.
  const char* text;
};

SideTexts texts(PartnerSide side) {
  if (side == PartnerSide::Customer) return {"kh", "YS", "期初应收款"};
  return {"ghs", "YF", "期初应付款"};
}

// Fourteen placeholders are bound by position in writeOpeningBalance; the zeros and ones are
// fixed, so a new column shifts the bindings after it.
constexpr auto kInsertRegistration =
    "INSERT INTO qmx_ysyfk_dj (gl_djh,k_rq,k_fkfs,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje,k_flag,k_type,k_djlx,"
    "k_djtxt,k_note,k_check,k_checker,k_chkrq,u_sn,a_name,k_ghskh) "
    "VALUES (?,?,?,?,0,0,0,?,1,?,?,?,?,1,?,?,?,?,?)";
// The ledger row is the registration's copy, so both always agree.
constexpr auto kCopyToLedger =
    "INSERT INTO qmx_ysyfk (k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_ljje,k_yfje,k_type,k_djlx,"
    "k_djtxt,k_note,k_flag,k_rq,gl_djh) "
    "SELECT k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_ljje,k_yfje,k_type,k_djlx,k_djtxt,k_note,k_flag,"
    "k_rq,gl_djh FROM qmx_ysyfk_dj WHERE gl_djh=?";
}  // namespace

QString partnerKind(PartnerSide side) { return QString::fromLatin1(texts(side).kind); }

QString writeOpeningBalance(db::Database& db, const OpeningBalance& o) {
  const SideTexts t = texts(o.side);
  const QString kind = QString::fromLatin1(t.kind);
  const QString date = o.date.isEmpty() ? dates::currentDate().toString(QStringLiteral("yyyy-MM-dd")) : o.date;
  const QString text = QString::fromUtf8(t.text);
  QString number;
  db::inTransaction(db, [&] {
    // Filtering by kind spares the other side when one code serves as both customer and supplier.
    db.exec(QStringLiteral("DELETE FROM qmx_ysyfk_dj WHERE k_type=? AND k_ghskh=?"), {kind, o.partnerCode});
    db.exec(QStringLiteral("DELETE FROM qmx_ysyfk WHERE k_type=? AND k_ghskh=?"), {kind, o.partnerCode});
    // Registrations not yet audited hold numbers the ledger does not show.
    const QString prefix = QString::fromLatin1(t.prefix);
    number = takeDocNo(db, documents::kindByPrefix(prefix)->numberPlace(), prefix, date, QString());
    db.exec(QString::fromLatin1(kInsertRegistration),
            {number, date, text, o.amount, o.amount, kind, QString::fromLatin1(t.prefix), text, o.note,
             o.operatorName, date, o.userSn, o.operatorName, o.partnerCode});
    // Selects the registration by its new number, so it has to follow the insert.
    db.exec(QString::fromLatin1(kCopyToLedger), {number});
  });
  return number;
}

bool openingBalanceChangeable(db::Database& db, PartnerSide side, const QString& partnerCode) {
  // Two rows are enough to tell a single row from several. No row at all also answers false.
  const db::ResultSet rs = db.query(
      QStringLiteral("SELECT k_djtxt FROM qmx_ysyfk WHERE k_type=? AND k_ghskh=? ORDER BY id LIMIT 2"),
      {partnerKind(side), partnerCode});
  return rs.size() == 1 && db::valueText(rs.rows[0][0]) == QString::fromUtf8(texts(side).text);
}

void changeOpeningBalance(db::Database& db, PartnerSide side, const QString& partnerCode, double amount) {
  // Amount and running balance may be set to the same value only because the opening row stands
  // alone in the ledger.
  for (const char* table : {"qmx_ysyfk", "qmx_ysyfk_dj"})
    db.exec(QStringLiteral("UPDATE %1 SET k_ljje=?, k_yfje=? WHERE k_type=? AND k_ghskh=? AND k_djtxt=?")
                .arg(QLatin1String(table)),
            {amount, amount, partnerKind(side), partnerCode, QString::fromUtf8(texts(side).text)});
}

}  // namespace posting
