#pragma once
#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <functional>

#include "tests/support/fixture.h"

class QWidget;

// A fresh database with two employees (one disabled), suppliers and
// customers (one of each forbidden); windows shown modally are activated
// and handed to the script registered for their class, and files the
// desktop would open are recorded with their content at that moment.
class ContractsTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  QString text(const QString& sql, const db::Params& params = {});
  qint64 count(const QString& sql, const db::Params& params = {});
  // A file in a temporary folder outside the program folder.
  QString sourceFile(const QString& name, const QByteArray& content);
  static QByteArray readAll(const QString& path);
  static void writeAll(const QString& path, const QByteArray& content);

  QHash<QString, std::function<void(QWidget&)>> scripts;
  QStringList opened;
  QList<QByteArray> openedContent;

 private:
  std::unique_ptr<QTemporaryDir> sources_;
};
