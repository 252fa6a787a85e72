#include "core/upgrade/upgrade.h"

#include <algorithm>
#include <tuple>

#include "core/schema/indexes.h"
#include "core/schema/ledger_tables.h"
#include "core/services/password.h"
#include "core/state/dates.h"
#include "core/state/state.h"
#include "core/upgrade/steps.h"
#include "platform/base/usererror.h"

namespace upgrade {

namespace {

QString storedVersion(db::Database& db) {
  return db::valueText(db.scalar("SELECT cs_employdate FROM qmx_xtcs"));
}

}  // namespace

QString currentVersion() {
  QString newest;
  for (const auto& g : gates()) newest = std::max(newest, g.written);
  return newest;
}

Report runGates(db::Database& db, const std::vector<Gate>& gates, const Context& context) {
  Report report;
  // A current database costs one read and takes no lock.
  report.before = report.after = storedVersion(db);
  const auto pending = [&](const Gate& g) { return report.before < g.date; };
  if (std::none_of(gates.begin(), gates.end(), pending)) return report;

  // Another workstation may be upgrading: wait for its lock, then look again.
  db::ScopedTransaction run(db, db::ScopedTransaction::Mode::Immediate);
  report.before = report.after = storedVersion(db);
  Steps steps(db, context);
  for (size_t i = 0; i < gates.size(); ++i) {
    const Gate& gate = gates[i];
    if (!pending(gate)) continue;
    // The stored version must stay older than every gate still to come, or a
    // retry after a failure would skip it (the gates are not in date order).
    QString version = gate.written;
    for (size_t j = i + 1; j < gates.size(); ++j)
      if (pending(gates[j]) && !(version < gates[j].date)) {
        version = report.after;
        break;
      }
    try {
      db::ScopedTransaction step(db);
      gate.run(steps);
      db.exec("UPDATE qmx_xtcs SET cs_employdate=?", {version});
      step.commit();
    } catch (...) {
      try {
        run.commit();  // the gates before this one stay done
      } catch (...) {
      }
      throw;
    }
    report.after = version;
    report.ran.push_back(gate.number);
  }
  run.commit();
  return report;
}

int hashClearPasswords(db::Database& db) {
  if (!db.columns(QStringLiteral("qmx_admin")).contains(QStringLiteral("a_pwd"), Qt::CaseInsensitive)) return 0;
  // Hashing takes a noticeable moment per password: do it before taking
  // the write lock, and store a hash only where the clear text is unchanged.
  const db::ResultSet rs =
      db.query(QStringLiteral("SELECT id, a_pwd FROM qmx_admin WHERE a_pwd IS NOT NULL AND a_pwd<>'' ORDER BY id"));
  std::vector<std::tuple<QVariant, QString, QString>> changes;
  for (int i = 0; i < rs.size(); ++i) {
    const QString stored = rs.text(i, QStringLiteral("a_pwd"));
    if (passwords::needsRehash(stored)) changes.emplace_back(rs.value(i, 0), stored, passwords::hash(stored));
  }
  if (changes.empty()) return 0;
  db::ScopedTransaction t(db);
  int changed = 0;
  for (const auto& [id, clear, hashed] : changes)
    changed += db.exec(QStringLiteral("UPDATE qmx_admin SET a_pwd=? WHERE id=? AND a_pwd=?"), {hashed, id, clear});
  t.commit();
  return changed;
}

bool upgradeRunning(db::Database& db) {
  // A failed read would abort a transaction on the server.
  if (!db.tableExists(QStringLiteral("qmx_xtcs"))) return false;
  QString stored;
  try {
    stored = storedVersion(db);
  } catch (const db::DbError&) {
    return false;  // no settings table: nothing that upgrades this file
  }
  return stored < currentVersion() && db.writeLockedElsewhere();
}

}  // namespace upgrade

upgrade::Report upgradeDatabase(db::Database& db, const QString& operatorName, const QString& today) {
  const upgrade::Context context{operatorName.isEmpty() ? state::curOperatorName : operatorName,
                                 today.isEmpty() ? dates::today() : today};
  upgrade::Report report;
  if (db.engine() == db::Engine::Postgres) {
    // Most dated gates are written for files: an old database is upgraded
    // as a file before it moves to a server. Gates written for both engines
    // (new columns of our own) run here as well.
    report.before = report.after = upgrade::storedVersion(db);
    const QString stored = report.before;
    const auto& all = upgrade::gates();
    if (std::any_of(all.begin(), all.end(), [&](const upgrade::Gate& g) { return stored < g.date && !g.onServer; }))
      throw UserError(QStringLiteral("服务器上的数据库版本（%1）早于本程序的版本（%2），无法在服务器上升级！"
                                     "请先在数据库文件上升级，再将其迁移到服务器。")
                          .arg(report.before.isEmpty() ? QStringLiteral("无") : report.before,
                               upgrade::currentVersion()));
    report = upgrade::runGates(db, all, context);
  } else {
    report = upgrade::runGates(db, upgrade::gates(), context);
  }
  // The ledger indexes and the cost-correction mark came without a schema
  // version of their own, so a database of any version may lack them; a
  // complete one costs reads only.
  if (schema::indexesMissing(db) || schema::costCorrectionMissing(db)) {
    db::ScopedTransaction transaction(db);
    schema::ensureCostCorrection(db);
    schema::ensureIndexes(db);
    transaction.commit();
  }
  report.passwordsHashed = upgrade::hashClearPasswords(db);
  return report;
}
