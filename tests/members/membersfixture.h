#pragma once
#include <QString>

#include "members/rules/topup.h"
#include "tests/support/screentest.h"

// A fresh database with the default levels and the method "不优惠", a few
// more discount methods and bonus rules, and members to top up.
class MembersTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override;

  struct Member {
    Member(const QString& s, const QString& n) : sn(s), name(n) {}
    QString sn;
    QString name;
    QString method = QStringLiteral("100001");
    double stored = 0;
    QString mobile;
    bool autoUpgrade = false;
    double totalPoints = 0;
    QString level = QStringLiteral("100002");
  };
  void addMember(const Member& m);
  void addMethod(const QString& sn, const QString& name, int kind, double multiplier);
  void addRule(double amount, double bonus, int zsfs, double monthly, const QString& note);

  members::TopUpContext ctx;
};
