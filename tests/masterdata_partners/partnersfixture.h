#pragma once
#include "masterdata/partners/rules/partners.h"
#include "tests/support/screentest.h"

// A fresh database logged in as the administrator, with two more staff.
class PartnersTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override;
  static const partners::SideInfo& kh() { return partners::info(partners::Side::Customer); }
  static const partners::SideInfo& ghs() { return partners::info(partners::Side::Supplier); }
  static partners::PartnerInput named(const QString& name, double amount = 0);
};
