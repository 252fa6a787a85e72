#include "core/db/database.h"
#include "core/schema/settings_tables.h"
#include "core/upgrade/upgrade.h"

void restoreDefaultSystemParams(db::Database& db) {
  // Immediate: under another workstation's write this waits its turn
  // rather than failing half-way between the drop and the create.
  db::ScopedTransaction t(db, db::ScopedTransaction::Mode::Immediate);
  const QString found = db::valueText(db.scalar("select cs_employdate from qmx_xtcs"));
  schema::recreateXtcs(db);
  db.exec("update qmx_xtcs set cs_employdate=?", {found});
  t.commit();
}
