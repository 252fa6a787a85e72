#pragma once
#include <QHash>
#include <functional>

#include "masterdata/partners/rules/partners.h"
#include "tests/support/fixture.h"

class QWidget;

// A fresh database logged in as the administrator, with two more staff;
// windows shown modally are activated and handed to the script registered
// for their class instead of blocking.
class PartnersTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  QString text(const QString& sql, const db::Params& params = {});
  qint64 count(const QString& sql, const db::Params& params = {});
  static const partners::SideInfo& kh() { return partners::info(partners::Side::Customer); }
  static const partners::SideInfo& ghs() { return partners::info(partners::Side::Supplier); }
  static partners::PartnerInput named(const QString& name, double amount = 0);

  QHash<QString, std::function<void(QWidget&)>> scripts;
};
