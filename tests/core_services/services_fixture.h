#pragma once
#include <QString>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "tests/support/fixture.h"

// A fresh database with login state and settings reset. need() names the
// tables a test relies on, so that a schema losing one fails loudly; tests
// empty what they control.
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

  void need(const QString& table) {
    if (!db().tableExists(table)) throw std::runtime_error("the schema has no table " + table.toStdString());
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
