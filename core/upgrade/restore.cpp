#include "core/db/database.h"
#include "core/schema/settings_tables.h"
#include "core/upgrade/upgrade.h"

void restoreDefaultSystemParams(db::Database& db) {
  db::ScopedTransaction t(db);
  const QString found = db::valueText(db.scalar("select cs_employdate from qmx_xtcs"));
  schema::recreateXtcs(db);
  db.exec("update qmx_xtcs set cs_employdate=?", {found});
  t.commit();
}
