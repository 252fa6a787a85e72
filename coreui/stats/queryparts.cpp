#include "coreui/stats/queryparts.h"

#include "core/db/dialect.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "posting/cancelaudit.h"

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
    s.add(QStringLiteral(" AND %1>=? AND %1<?").arg(column),
          {f.fromText(), f.to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))});
    return;
  }
  s.add(QStringLiteral(" AND substr(%1,1,10)>=? AND substr(%1,1,10)<=?").arg(column), {f.fromText(), f.toText()});
}

void bindWarehouses(db::Statement& s, const db::Database& db, const QString& warehouseColumn) {
  if (settings::csCgyh != QLatin1String("1") || state::isAdminRole()) return;
  s.add(" AND EXISTS (SELECT 1 FROM qmx_ckxx w WHERE w.ck_sn=" + warehouseColumn + " AND " +
            db::sql::likeNoCase(db, QStringLiteral("w.ck_asn"), QStringLiteral("?")) + ")",
        {db::sql::likeContaining(state::curOperatorSn)});
}

bool cancelOne(const QString& docNo) {
  state::cancelResult.clear();
  posting::cancelAuditByNumber(docNo);
  const bool done = state::cancelResult == QLatin1String("ok");
  state::cancelResult.clear();
  return done;
}

std::optional<int> cancelListed(const QStringList& numbers) {
  if (!msg::ask(QStringLiteral("您的操作将取消当前界面中所有已审核的单据，\r\n\r\n（如需取消审核某个单据，请按【否(N)】！），"
                               "\r\n\r\n如果在取消审核结束后仍有未取消审核的单据，\r\n\r\n请单独取消审核！")))
    return std::nullopt;
  int done = 0;
  {
    state::HandOver h{{state::detailTable, QStringLiteral("kcpd")}};
    for (const QString& no : numbers) {
      state::cancelResult.clear();
      // A refusal is shown by the routine; the run goes on.
      posting::cancelAuditByNumber(no);
      if (state::cancelResult == QLatin1String("ok")) ++done;
    }
    state::cancelResult.clear();
  }
  return done;
}

QString cancelReport(int listed, int done) {
  return QStringLiteral("取消审核完成，共 ") + QString::number(listed) + QStringLiteral(" 个单据，") +
         QStringLiteral("\r\n\r\n") + QStringLiteral("取消审核 ") + QString::number(done) + QStringLiteral(" 个单据，") +
         QStringLiteral("\r\n\r\n") + QStringLiteral("如果有未取消审核的单据，") + QStringLiteral("\r\n\r\n") +
         QStringLiteral("请单独取消审核！");
}

}  // namespace stats
