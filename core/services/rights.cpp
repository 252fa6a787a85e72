/*
 * Decides whether an operator holds a numbered right by reading the module's text from the role
 * row. hasRight uses the role of the logged-in operator and may first test the warehouse binding,
 * while hasRightOf finds the role through the operator's name. Both check the module against the
 * fixed list before it goes into the statement, since a column name cannot be bound as a value.
 */
#include "core/services/rights.h"

#include "core/datamodule/datamodule.h"
#include "core/db/dialect.h"
#include "core/state/settings.h"
#include "core/state/state.h"

namespace {

// With "101", positions 1 and 3 are granted; position 2, position 0 and position 4 are refused, as
// is every position of an empty text.
bool granted(const QString& rights, int position) {
  return position >= 1 && position <= rights.size() && rights.at(position - 1) == u'1';
}

}  // namespace

bool isRightModule(const QString& module) {
  static const QStringList modules = {"cggl", "xsgl", "kcgl", "wlzk", "tjgl", "rcgl", "qtcz"};
  return modules.contains(module);
}

bool hasRight(db::Database& db, const QString& module, int position) {
  if (!isRightModule(module)) return false;
  if (settings::csCgyh == QLatin1String("1") && !state::isAdminRole()) {
    const auto bound = db.scalar("select count(*) from qmx_ckxx where " + db::sql::listHoldsItem(QStringLiteral("ck_asn")),
                                 {db::sql::listItemPattern(state::curOperatorSn)});
    // No warehouse names this operator, so the answer is no before the role is read.
    if (bound.toLongLong() == 0) return false;
  }
  const QString rights = db::valueText(db.scalar(
      QStringLiteral("select %1 from qmx_role where r_sn=? order by id limit 1").arg(module),
      {state::curRoleSn}));
  return granted(rights, position);
}

bool hasRight(const QString& module, int position) { return hasRight(dm().db(), module, position); }

bool hasRightOf(db::Database& db, const QString& module, int position, const QString& operatorName) {
  if (!isRightModule(module)) return false;
  const QString rights = db::valueText(
      db.scalar(QStringLiteral("select b.%1 from qmx_admin a, qmx_role b where a.r_sn=b.r_sn "
                               "and a.a_name=? order by a.id limit 1")
                    .arg(module),
                {operatorName}));
  return granted(rights, position);
}

QString rightRefusalText(const QString& item) {
  return QStringLiteral("您没有权限进行") + item + QStringLiteral("！\r\n\r\n或者没有可用的仓库。");
}
