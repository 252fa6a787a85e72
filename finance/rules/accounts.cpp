#include "finance/rules/accounts.h"

#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/services/codes.h"
#include "core/services/text.h"
#include "platform/base/usererror.h"
#include "posting/ledgers/cashjournal.h"

namespace finance {

namespace {

struct Cleaned {
  QString type, name, note;
};

// The checks of add and modify in their order; a name or type equal to
// another account's, as typed or as it is stored, is refused.
Cleaned checked(db::Database& db, const AccountInput& in, qint64 selfId) {
  const QString name = in.name.trimmed(), type = in.type.trimmed();
  if (name.isEmpty()) throw UserError(QStringLiteral("账户名称必须填写！"));
  if (type.isEmpty()) throw UserError(QStringLiteral("账户类型必须填写！"));
  const Cleaned c{sanitizeTextKeepStar(type).trimmed(), sanitizeTextKeepStar(name).trimmed(),
                  sanitizeTextKeepStar(in.note.trimmed())};
  if (c.name.isEmpty()) throw UserError(QStringLiteral("账户名称必须填写！"));
  if (c.type.isEmpty()) throw UserError(QStringLiteral("账户类型必须填写！"));
  const int same = db.scalar("SELECT count(*) FROM qmx_yhzh WHERE id<>? AND (trim(yh_name) IN (?, ?) OR "
                             "trim(yh_type) IN (?, ?))",
                             {selfId, name, c.name, type, c.type})
                       .toInt();
  if (same > 0) throw UserError(QStringLiteral("账户名称或账户类型不能重复！"));
  return c;
}

QString nameOf(db::Database& db, qint64 id) {
  const auto r = db.query("SELECT yh_name FROM qmx_yhzh WHERE id=?", {id});
  if (r.empty()) throw UserError(QStringLiteral("该账户已不存在，请刷新后重试！"));
  return r.text(0, "yh_name");
}

// The opening row's date; empty when the account has none or it is undated.
QString openingDate(db::Database& db, const QString& name) {
  return db::valueText(db.scalar("SELECT xj_rq FROM qmx_xjyh WHERE xj_kmmc=? AND xj_dlx=? ORDER BY id LIMIT 1",
                                 {name, kOpeningKind}));
}

// Every stored reference to the account's name: the journal, the account
// columns of the document kinds (receipts and payments with their posted
// ledger rows) and the expense and income entries.
void renameReferences(db::Database& db, const QString& from, const QString& to) {
  db.exec("UPDATE qmx_xjyh SET xj_kmmc=? WHERE xj_kmmc=?", {to, from});
  for (const documents::TDocKind& k : documents::docKinds()) {
    const documents::Header& h = k.header;
    if (h.account.isEmpty()) continue;
    if (k.ledgerTable.isEmpty()) {
      db.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %2=?").arg(db::checkedName(h.table), db::checkedName(h.account)),
              {to, from});
      continue;
    }
    // The registrations share one table (and their posted rows the
    // ledger's): only the rows of the kinds that keep an account there,
    // by their number's prefix.
    for (const QString& table : {h.table, k.ledgerTable})
      db.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %2=? AND substr(%3,1,2)=?")
                  .arg(db::checkedName(table), db::checkedName(h.account), db::checkedName(h.number)),
              {to, from, k.prefix});
  }
  // Expense and income entries are no document kind.
  db.exec("UPDATE qmx_yyfy SET fy_kmmc=? WHERE fy_kmmc=?", {to, from});
}

}  // namespace

bool accountHasBusiness(db::Database& db, const QString& name) {
  return db.scalar("SELECT count(*) FROM qmx_xjyh WHERE xj_kmmc=? AND coalesce(xj_dlx,'')<>?", {name, kOpeningKind})
             .toInt() > 0;
}

void checkAccountModifiable(const QString& name) {
  if (name == kCashAccount) throw UserError(QStringLiteral("“现金”不能修改！"));
}

void checkAccountDeletable(db::Database& db, const QString& name) {
  if (name == kCashAccount) throw UserError(QStringLiteral("“现金”不能删除！"));
  if (accountHasBusiness(db, name)) throw UserError(QStringLiteral("该账户已发生过业务，不能删除！"));
}

QStringList accountNames(db::Database& db) {
  QStringList out;
  const auto r = db.query("SELECT yh_name FROM qmx_yhzh ORDER BY id");
  for (int i = 0; i < r.size(); ++i) out << r.text(i, "yh_name");
  return out;
}

QString addAccount(db::Database& db, const AccountInput& in, const QString& operatorName) {
  db::ScopedTransaction tx(db);
  const Cleaned c = checked(db, in, -1);
  const QString code = nextSerial(db, "qmx_yhzh", "yh_sn");
  db::insertRow(db, "qmx_yhzh",
                {{"yh_sn", code}, {"yh_type", c.type}, {"yh_name", c.name}, {"yh_zje", in.amount}, {"yh_note", c.note}});
  db::insertRow(db, "qmx_xjyh",
                {{"gl_djh", QString()},
                 {"xj_rq", in.date},
                 {"xj_dlx", kOpeningKind},
                 {"u_name", QString()},
                 {"ghs_sn", QString()},
                 {"ghs_name", QString()},
                 {"ck_name", QString()},
                 {"xj_je", in.amount},
                 {"xj_ljje", in.amount},
                 {"xj_chk", QStringLiteral("1")},
                 {"xj_kmmc", c.name},
                 {"xj_note", c.note},
                 {"a_name", operatorName}});
  tx.commit();
  return code;
}

void modifyAccount(db::Database& db, qint64 id, const AccountInput& in, bool withAmount,
                   const QString& operatorName) {
  db::ScopedTransaction tx(db);
  const QString old = nameOf(db, id);
  checkAccountModifiable(old);
  const Cleaned c = checked(db, in, id);
  // The amount goes in only while the account has no business, whatever
  // the dialog showed when it opened.
  const bool amount = withAmount && !accountHasBusiness(db, old);
  db::Row account{{"yh_type", c.type}, {"yh_name", c.name}, {"yh_note", c.note}};
  if (amount) account.push_back({"yh_zje", in.amount});
  db::updateRow(db, "qmx_yhzh", account, "id", id);
  db::Statement opening{"UPDATE qmx_xjyh SET xj_kmmc=?, xj_note=?, a_name=?", {c.name, c.note, operatorName}};
  if (amount) opening.add(", xj_je=?", {in.amount});
  opening.add(" WHERE xj_kmmc=? AND xj_dlx=?", {old, kOpeningKind});
  db.exec(opening);
  if (c.name != old) renameReferences(db, old, c.name);
  const QString date = openingDate(db, c.name);
  if (!date.isEmpty()) posting::recalcCashBalances(db, c.name, date);
  tx.commit();
}

void setOpeningAmount(db::Database& db, qint64 id, double amount, const QString& operatorName) {
  db::ScopedTransaction tx(db);
  const QString name = nameOf(db, id);
  db.exec("UPDATE qmx_yhzh SET yh_zje=? WHERE id=?", {amount, id});
  db.exec("UPDATE qmx_xjyh SET xj_je=?, a_name=? WHERE xj_kmmc=? AND xj_dlx=?", {amount, operatorName, name, kOpeningKind});
  const QString date = openingDate(db, name);
  if (!date.isEmpty()) posting::recalcCashBalances(db, name, date);
  tx.commit();
}

void deleteAccount(db::Database& db, qint64 id) {
  db::ScopedTransaction tx(db);
  const QString name = nameOf(db, id);
  checkAccountDeletable(db, name);
  db.exec("DELETE FROM qmx_xjyh WHERE xj_kmmc=?", {name});
  db.exec("DELETE FROM qmx_yhzh WHERE id=?", {id});
  tx.commit();
}

}  // namespace finance
