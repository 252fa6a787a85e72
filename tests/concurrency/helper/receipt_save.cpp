/*
 * Does the database work that the concurrency tests repeat, saving a receipt header or adding to a
 * balance, with the deciding read and the write that rests on it in one transaction.
 */
#include "tests/concurrency/helper/receipt_save.h"

#include "core/documents/documents.h"
#include "core/services/codes.h"
#include "core/state/state.h"

QString saveReceiptHeader(db::Database& db, const QString& date) {
  static const DocNoPlace receipt = documents::kindByPrefix("CJ")->numberPlace();
  const QString proposed = newDocNoForDate(db, receipt.headerTable, receipt.headerColumn, "CJ", date);
  db::ScopedTransaction save(db);
  // Another connection may have used the proposed number since it was read, so only the one taken
  // here is inserted and returned.
  const QString number = takeDocNo(db, receipt, "CJ", date, proposed);
  db.exec("insert into qmx_jhd (j_sn,j_jhrq,a_name,j_status) values (?,?,?,0)",
          {number, date, state::curOperatorName});
  save.commit();
  return number;
}

void addToCustomerBalance(db::Database& db, const QString& customer, double amount) {
  db::ScopedTransaction post(db);
  const db::ResultSet rs = db.query("select kh_lwje from qmx_khxx where kh_sn=?", {customer});
  if (rs.size() != 1) throw db::DbError("no single customer " + customer);
  const double balance = rs.number(0, "kh_lwje");
  db.exec("update qmx_khxx set kh_lwje=? where kh_sn=?", {balance + amount, customer});
  post.commit();
}
