#pragma once
#include <QHash>
#include <QStringList>
#include <functional>

#include "tests/support/fixture.h"

class QWidget;

// A fresh database with three operators whose role order differs from
// their code order; windows shown modally are activated and handed to the
// script registered for their class instead of blocking.
class PlacesTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  QString text(const QString& sql, const db::Params& params = {});
  qint64 count(const QString& sql, const db::Params& params = {});

  QHash<QString, std::function<void(QWidget&)>> scripts;
};
