/*
 * Checks SMS sending from form encoding to the request a gateway receives. A local Gateway plays
 * the provider, records each request and can answer, fail, hang up or stay silent. A top-up only
 * stores its message and returns it; the test then hands mobile and text to sendSms, which reports
 * Sent, Failed or NotSent.
 */
#include <QElapsedTimer>
#include <QFile>

#include "members/rules/sms.h"
#include "tests/members/gateway.h"
#include "platform/base/errorlog.h"
#include "members/rules/topup.h"
#include "tests/members/membersfixture.h"
#include "tests/support/ledger_check.h"

namespace {

using testsupport::Gateway;
using testsupport::bodyOf;


using SmsTest = MembersTest;

TEST_F(SmsTest, FormEncodingKeepsOnlyTheSafeCharacters) {
  struct Case {
    const char *in, *out;
  } cases[] = {{"aZ09*-._", "aZ09*-._"}, {"p&w d~1", "p%26w+d%7E1"}, {"店", "%E5%BA%97"}, {"a+b=c/", "a%2Bb%3Dc%2F"}};
  for (const Case& c : cases) EXPECT_EQ(members::formEncode(QString::fromUtf8(c.in)), QByteArray(c.out)) << c.in;
}

// The top-up fills the template and appends the sign in 【】, and the same text must appear in the
// stored row and, encoded, in the request.
TEST_F(SmsTest, ATopUpSendsOneFormPostByteForByteAndKeepsItsRow) {
  Gateway gw(Gateway::Mode::Ok);
  Member m("300001", "张三");
  m.mobile = "13800138000";
  addMember(m);
  ctx.smsOn = true;
  ctx.smsTemplate = "您好 {HYNAME}：充值{czje}元";
  ctx.smsSign = "店";
  const members::TopUpResult r = members::topUp(db(), "300001", 100, members::Tenders::allCash(100), "", ctx);
  ASSERT_TRUE(r.sms);
  const members::SmsAccount account{"127.0.0.1", "shop01", "p&w d~1", gw.port()};
  EXPECT_EQ(members::sendSms(account, r.sms->mobile, r.sms->text), members::SmsOutcome::Sent);
  const auto reqs = gw.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_TRUE(reqs[0].startsWith("POST /shortMessage? HTTP/1.1\r\n")) << reqs[0].left(60).toStdString();
  EXPECT_TRUE(reqs[0].contains("\r\nContent-Type: application/x-www-form-urlencoded\r\n"));
  // The whole body is compared, so field order and the empty port and sendtime fields matter too.
  // The blanks in the message and password become +, while & and ~ become %26 and %7E.
  EXPECT_EQ(bodyOf(reqs[0]),
            "username=shop01&passwd=p%26w+d%7E1&phone=13800138000&msg=%E6%82%A8%E5%A5%BD+%E5%BC%A0%E4%B8%89%EF%BC%9A%"
            "E5%85%85%E5%80%BC100%E5%85%83%E3%80%90%E5%BA%97%E3%80%91&needstatus=true&port=&sendtime=");
  EXPECT_EQ(text("select sms_note from qmx_smshy"), "您好 张三：充值100元【店】");
  EXPECT_EQ(count("select count(*) from qmx_smshy"), 1);
  testsupport::expectLedgersAgree(db());
}

// Sent means only that some answer came back, so even a 500 counts. A closed or silent connection
// gives Failed within 6 seconds, and the single recorded request shows that nothing is retried.
TEST_F(SmsTest, ABrokenGatewayFailsQuietlyWithinTheTimeout) {
  struct Case {
    Gateway::Mode mode;
    members::SmsOutcome outcome;
  } cases[] = {{Gateway::Mode::Error500, members::SmsOutcome::Sent},  // answered: the answer is not read
               {Gateway::Mode::Close, members::SmsOutcome::Failed},
               {Gateway::Mode::Silent, members::SmsOutcome::Failed}};
  for (const Case& c : cases) {
    Gateway gw(c.mode);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(members::sendSms({"127.0.0.1", "shop01", "pw", gw.port()}, "13800138000", "x"), c.outcome);
    EXPECT_LT(t.elapsed(), 6000);
    EXPECT_EQ(gw.requests().size(), 1u);
  }
  // The log names the gateway, never the message or the password.
  QFile log(errorlog::path());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray logged = log.readAll();
  EXPECT_TRUE(logged.contains("127.0.0.1"));
  EXPECT_FALSE(logged.contains("passwd"));
  int closedPort = 0;
  {
    // The gateway lives only in this block, so its port is closed again afterwards and the next
    // send finds nobody listening.
    Gateway gone(Gateway::Mode::Ok);
    closedPort = gone.port();
  }
  EXPECT_EQ(members::sendSms({"127.0.0.1", "shop01", "pw", closedPort}, "13800138000", "x"),
            members::SmsOutcome::Failed);
}

// NotSent means that no request was attempted, unlike Failed. The gateway here works, so its empty
// request list proves that each call stopped before the network. A mobile made of blanks counts as
// missing.
TEST_F(SmsTest, NoRequestWithoutAHostAnAccountOrAMobile) {
  Gateway gw(Gateway::Mode::Ok);
  const members::SmsAccount full{"127.0.0.1", "shop01", "pw", gw.port()};
  members::SmsAccount noHost = full, noUser = full;
  noHost.host.clear();
  noUser.user.clear();
  EXPECT_EQ(members::sendSms(noHost, "13800138000", "x"), members::SmsOutcome::NotSent);
  EXPECT_EQ(members::sendSms(noUser, "13800138000", "x"), members::SmsOutcome::NotSent);
  EXPECT_EQ(members::sendSms(full, "  ", "x"), members::SmsOutcome::NotSent);
  EXPECT_TRUE(gw.requests().empty());
  // With SMS off a top-up keeps no row to send.
  Member m("300001", "李四");
  m.mobile = "13800138000";
  addMember(m);
  ctx.smsOn = false;
  EXPECT_FALSE(members::topUp(db(), "300001", 100, members::Tenders::allCash(100), "", ctx).sms);
  EXPECT_EQ(count("select count(*) from qmx_smshy"), 0);
  testsupport::expectLedgersAgree(db());
}

}  // namespace
