#include "till/rules/supervisor.h"

#include "core/db/database.h"
#include "core/db/statement.h"
#include "core/services/oplog.h"
#include "shell/rules/operatorlogin.h"

namespace till {

namespace {

constexpr auto kSupervisors =
    "select a_name from qmx_admin where a_pos<>0 and coalesce(a_jy,0)=0 and coalesce(a_jyt,0)=0 order by id";

// "入款-柜长授权" → "入款".
QString purposeOf(const QString& caption) {
  const qsizetype dash = caption.indexOf(QLatin1Char('-'));
  return dash > 0 ? caption.left(dash) : caption;
}

}  // namespace

QStringList supervisorNames(db::Database& db) {
  QStringList names;
  const db::ResultSet rs = db.query(QString::fromLatin1(kSupervisors));
  for (int i = 0; i < rs.size(); ++i) names << rs.text(i, "a_name");
  return names;
}

std::optional<Supervisor> authorise(db::Database& db, const QString& name, const QString& typed,
                                    const QString& caption) {
  const QString purpose = purposeOf(caption);
  std::optional<Supervisor> out;
  db::inTransaction(db, [&] {
    // A name that is no longer an enabled supervisor cannot approve, even
    // with the right password.
    if (supervisorNames(db).contains(name))
      if (const auto op = operatorlogin::checkLogin(db, name, typed)) out = Supervisor{op->name, op->roleSn};
    writeLog(db, out ? QStringLiteral("柜长") + name + QStringLiteral("授权") + purpose
                     : QStringLiteral("柜长") + name + QStringLiteral("授权") + purpose +
                           QStringLiteral("失败：密码不正确"));
  });
  return out;
}

}  // namespace till
