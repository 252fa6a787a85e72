#include "core/services/secret.h"
#include "members/rules/sms.h"
#include "tests/members/gateway.h"
#include "tests/members/membersfixture.h"

namespace {

using SmsAccountTest = MembersTest;

// The top-up, new-member and transfer senders read the stored account and
// send after their commit; the stored account decides whether a request
// leaves at all.
TEST_F(SmsAccountTest, TheAutomaticSendersNeedBothAccountNameAndPassword) {
  const struct {
    const char* name;
    const char* user;
    const char* password;
    members::SmsOutcome outcome;
  } cases[] = {
      {"name and password", "shop01", "pw", members::SmsOutcome::Sent},
      {"no password", "shop01", "", members::SmsOutcome::NotSent},
      {"no name", "", "pw", members::SmsOutcome::NotSent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::Gateway gw(testsupport::Gateway::Mode::Ok);
    db().exec("delete from qmx_smscs");
    db().exec("insert into qmx_smscs (sms_host, sms_user, sms_pwd) values (?, ?, ?)",
              {QStringLiteral("127.0.0.1:%1").arg(gw.port()), c.user, secret::protect(QString::fromUtf8(c.password))});
    EXPECT_EQ(members::sendSms(members::smsAccount(db()), "13800138000", "x"), c.outcome);
    EXPECT_EQ(gw.requests().size(), c.outcome == members::SmsOutcome::Sent ? 1u : 0u);
  }
}

}  // namespace
