#pragma once
#include <QString>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "tests/support/fixture.h"

// A fresh database with login state and settings reset. need() creates a
// table in its minimal layout when the schema did not make it, so that a
// test also runs against a partial schema; tests empty what they control.
class ServicesTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    state::resetLogin();
    state::resetHandOver();
    settings::resetDefaults();
  }
  void TearDown() override {
    state::resetLogin();
    settings::resetDefaults();
    ProgramFolderTest::TearDown();
  }

  // columns: SQLite column definitions without id, e.g. "g_sn TEXT, kc_sl REAL".
  void need(const QString& table, const QString& columns) {
    if (!db().tableExists(table))
      db().exec(QStringLiteral("create table %1 (id INTEGER PRIMARY KEY AUTOINCREMENT, %2)").arg(table, columns));
  }
  void empty(const QString& table) { db().exec(QStringLiteral("delete from ") + table); }
  QString text(const QString& sql, const db::Params& params = {}) {
    return db::valueText(db().scalar(sql, params));
  }
  void login(const QString& name, const QString& sn, const QString& role) {
    state::curOperatorName = name;
    state::curOperatorSn = sn;
    state::curRoleSn = role;
  }
};

// Readable failures for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
