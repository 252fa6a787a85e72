#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>

#include "tests/support/screentest.h"

// The day the contract screens take as today.
inline const QDate kToday(2024, 3, 5);

// A fresh database with two employees (one disabled), suppliers and
// customers (one of each forbidden); files the desktop would open are
// recorded with their content at that moment.
class ContractsTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A file in a temporary folder outside the program folder.
  QString sourceFile(const QString& name, const QByteArray& content);
  static QByteArray readAll(const QString& path);
  static void writeAll(const QString& path, const QByteArray& content);

  QList<QByteArray> openedContent;

 private:
  std::unique_ptr<QTemporaryDir> sources_;
};
