/*
 * Makes sure that a document number is held by one document before it is audited. It counts the
 * headers under the number, decides who keeps it, and gives each other operator's pending group a
 * fresh number for header, lines and cells. All of it runs in one transaction.
 */
#include "posting/store/docnumbers.h"

#include "core/db/prepared.h"
#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/services/codes.h"

namespace posting {


// Example: the number is on pending headers 5 and 7 of operator A and 6 of operator B, and B is
// the keeper. Header 5 and A's lines and cells move to a fresh number, header 7 is deleted, and
// B's rows stay as they are.
void mergeDraftDocNumbers(db::Database& db, const QString& docNo, const QString& prefix, const QString& keeperName) {
  const documents::TDocKind* kind = documents::kindByPrefix(prefix);
  if (!kind || !kind->sharesNumbers) return;
  const documents::TDocKind& k = *kind;
  const QString h = db::checkedName(k.header.table), hn = db::checkedName(k.header.number),
                status = db::checkedName(k.header.status), hdate = db::checkedName(k.header.date),
                l = db::checkedName(k.lines.table), ln = db::checkedName(k.lines.number),
                s = db::checkedName(k.sizes.table), sn = db::checkedName(k.sizes.number);
  // The header's table and columns put into a statement by name.
  const auto q = [&](const char* text) {
    return QString::fromLatin1(text)
        .replace(QLatin1String("{h}"), h)
        .replace(QLatin1String("{no}"), hn)
        .replace(QLatin1String("{status}"), status)
        .replace(QLatin1String("{date}"), hdate);
  };

  db::inTransaction(db, [&] {
    // Asked at every audit of a kind sharing numbers, the till's sales too.
    if (db::Prepared(db, q("SELECT count(*) FROM {h} WHERE {no}=?")).scalar({docNo}).toInt() <= 1) return;

    bool taken = false;
    const auto audited = db.query(q("SELECT a_name FROM {h} WHERE {no}=? AND {status}=1 ORDER BY id DESC LIMIT 1"), {docNo});
    if (!audited.empty()) {
      // Lines are told apart by operator name alone, so a pending copy of the audited document's
      // own operator points at the audited lines. Renumbering it would pull those lines away,
      // hence it is deleted.
      db.exec(q("DELETE FROM {h} WHERE {no}=? AND {status}=0 AND a_name=?"), {docNo, audited.rows[0][0]});
      if (db.scalar(q("SELECT count(*) FROM {h} WHERE {no}=? AND {status}=0"), {docNo}).toInt() == 0) return;
      taken = true;
    }

    // A null and an empty operator name form one group. The lowest header id stands for the group.
    const auto groups = db.query(
        q("SELECT coalesce(a_name,'') AS a_name, min(id) AS rid FROM {h} WHERE {no}=? AND {status}=0 GROUP BY "
          "coalesce(a_name,'') ORDER BY 1"),
        {docNo});
    // The document being audited keeps the number when no audited one does.
    QString keeper;
    if (!taken) {
      // The first name in order is the fallback; keeperName wins only if it has a pending header
      // under this number.
      keeper = groups.text(0, "a_name");
      for (int i = 0; i < groups.size(); ++i)
        if (!keeperName.isEmpty() && groups.text(i, "a_name") == keeperName) keeper = keeperName;
    }
    for (int i = 0; i < groups.size(); ++i) {
      const QString name = groups.text(i, "a_name");
      if (!taken && name == keeper) continue;
      const QVariant rid = groups.value(i, "rid");
      const QString date = db.scalar(q("SELECT {date} FROM {h} WHERE id=?"), {rid}).toString().left(10);
      const QString fresh = newDocNoForDate(db, l, ln, prefix, date);
      db.exec(q("UPDATE {h} SET {no}=? WHERE id=?"), {fresh, rid});
      db.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %2=? AND coalesce(a_name,'')=?").arg(l, ln),
              {fresh, docNo, name});
      db.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %2=? AND coalesce(a_name,'')=?").arg(s, sn),
              {fresh, docNo, name});
      // The operator's other headers under the old number have just lost their lines to the fresh
      // one, so they are removed.
      db.exec(q("DELETE FROM {h} WHERE {no}=? AND {status}=0 AND coalesce(a_name,'')=? AND id<>?"), {docNo, name, rid});
    }
  });
}

}  // namespace posting
