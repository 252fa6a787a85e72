#include "coreui/stats/rules/conditions.h"

#include "core/db/dialect.h"
#include "core/state/settings.h"
#include "core/state/state.h"

namespace stats {

void matchKey(db::Statement& s, const db::Database& db, const QString& key, const QStringList& columns) {
  if (key.isEmpty() || columns.isEmpty()) return;
  const QString pattern = db::sql::likeContaining(key);
  QStringList parts;
  db::Params values;
  for (const QString& c : columns) {
    parts << db::sql::likeNoCase(db, c, QStringLiteral("?"));
    values << pattern;
  }
  s.add(" AND (" + parts.join(" OR ") + ")", values);
}

void matchDates(db::Statement& s, const QString& column, const Filters& f) {
  // The bare column against the range, so that its index serves: dates and
  // times are texts "yyyy-MM-dd…" compared byte by byte (both engines), so a
  // text whose date part is at most the last day sorts before the next day.
  if (f.from.isValid() && f.to.isValid()) {
    // "所有时间" ends on 9999-12-31, whose next day has five digits and
    // sorts before every stored date: that end takes the day's last second.
    const QDate next = f.to.addDays(1);
    if (next.year() > 9999) {
      s.add(QStringLiteral(" AND %1>=? AND %1<=?").arg(column), {f.fromText(), f.toText() + QStringLiteral(" 23:59:59")});
    } else {
      s.add(QStringLiteral(" AND %1>=? AND %1<?").arg(column), {f.fromText(), next.toString(QStringLiteral("yyyy-MM-dd"))});
    }
    return;
  }
  s.add(QStringLiteral(" AND substr(%1,1,10)>=? AND substr(%1,1,10)<=?").arg(column), {f.fromText(), f.toText()});
}

void matchClass(db::Statement& s, const db::Database& db, const QString& column, const QString& classPrefix) {
  if (classPrefix.isEmpty()) return;
  s.add(" AND " + db::sql::likeNoCase(db, column, QStringLiteral("?")), {db::sql::likeLiteral(classPrefix) + "%"});
}

bool operatorBound() { return settings::csCgyh == QLatin1String("1") && !state::isAdminRole(); }

void bindWarehouses(db::Statement& s, const QString& warehouseColumn) {
  if (!operatorBound()) return;
  s.add(" AND EXISTS (SELECT 1 FROM qmx_ckxx w WHERE w.ck_sn=" + warehouseColumn + " AND " +
            db::sql::listHoldsItem(QStringLiteral("w.ck_asn")) + ")",
        {db::sql::listItemPattern(state::curOperatorSn)});
}

db::Statement warehouseChoices() {
  db::Statement s{QStringLiteral("SELECT ck_sn, ck_name FROM qmx_ckxx WHERE 1=1"), {}};
  if (operatorBound())
    s.add(" AND " + db::sql::listHoldsItem(QStringLiteral("ck_asn")), {db::sql::listItemPattern(state::curOperatorSn)});
  s.add(QStringLiteral(" ORDER BY id"));
  return s;
}

ComboItems warehouseItems(db::Database& db, const QString& allCaption) {
  ComboItems items;
  if (!allCaption.isEmpty() && !operatorBound()) items.push_back({allCaption, {QStringLiteral("-1")}});
  const db::ResultSet rows = db.query(warehouseChoices());
  for (int r = 0; r < rows.size(); ++r) items.push_back({rows.text(r, "ck_name"), {rows.text(r, "ck_sn")}});
  return items;
}

QString percent(const db::Database& db, const QString& part, const QString& base) {
  return QStringLiteral("CASE WHEN coalesce(%1,0)=0 THEN 0 ELSE %2 END")
      .arg(base, db::sql::roundTo(db, "(" + part + ")*100.0/(" + base + ")", 2));
}

QString sumOnce(const db::Database& db, const QString& expr) {
  return db::sql::roundTo(db, "sum(" + expr + ")", 6);
}

QString joined(const QString& first, const QString& second) {
  return "coalesce(" + first + ",'') || coalesce(" + second + ",'')";
}

}  // namespace stats
