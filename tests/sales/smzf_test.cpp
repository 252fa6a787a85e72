// Scan-code payment against a loopback HTTPS gateway the test starts: the
// request bytes and signature, and for each scripted answer the text, the
// record and whether the charged amount may be handed back.
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include <QLineEdit>
#include <QPushButton>

#include "platform/base/messages.h"
#include "sales/rules/smzf_gateway.h"
#include "sales/smzf.h"
#include "sales/smzf_records.h"
#include "tests/support/certificate.h"
#include "tests/support/fixture.h"

namespace {

// Runs the payment code against an HTTPS server process that the fixture starts. A test writes the
// coming replies to a JSON file, calls smzf::pay, smzf::query or the dialog, then reads three
// things back: the outcome, the rows of qmx_wxfk and the last request as the server saved it.
// Client and server are given the same key, so both can work out the same signature. The second
// suite starts no server and tests the screen that lists and deletes stored records.
const QString kKey = "0123456789abcdef0123456789abcdef";
const QString kNonce = "abcdefghijklmnopqrstuvwxyz012345";

class Smzf : public testsupport::ProgramFolderTest {
 protected:
  // The order matters: the certificate and the script file must exist before the server process
  // gets their paths, and the port is known only once the server has printed it as its first line.
  // The gateway address is built from that port, so cfg comes last.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    ASSERT_TRUE(cert.ok());
    script = dir.filePath("script.json");
    last = dir.filePath("last.xml");
    writeScript({});
    server.start("python3", {testsupport::sourceDir() + "/tests/sales/gateway_server.py", cert.cert(), cert.key(),
                             kKey, script, last});
    ASSERT_TRUE(server.waitForReadyRead(30000));  // Python and TLS start slowly on a loaded machine
    port = server.readLine().trimmed();
    // A fixed nonce makes the signature repeatable. With a random one the literal digest in the
    // first test could not match.
    smzf::nonceSource() = [] { return kNonce; };
    state::curOperatorName = "小王";
    state::localIp = "127.0.0.1";
    settings::cJc = "测试服装店";
    cfg = {"https://127.0.0.1:" + port, cert.cert(), "7551000001", kKey, 3000};
    // The blanks around the code are deliberate: the request and the stored row are both expected
    // to hold it trimmed.
    charge = {" 130061234567890123 ", "XS24050610001", 12.34, "spxs"};
  }
  // The nonce source, the settings and the operator state are globals that outlive the test, so
  // they are put back here. The server is killed and waited for first, so that it no longer runs
  // when its temporary folder goes.
  void TearDown() override {
    server.kill();
    server.waitForFinished();
    smzf::nonceSource() = [] { return nonce32(); };
    settings::resetDefaults();
    state::curOperatorName.clear();
    state::localIp.clear();
    ProgramFolderTest::TearDown();
  }
  // Replaces the whole script. ASSERT_TRUE inside a helper leaves just the helper, so a failed
  // open is reported while the calling test runs on.
  void writeScript(const QJsonArray& answers) {
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QJsonDocument(answers).toJson());
  }
  // Returns empty bytes when no request has been saved, so the content checks then fail instead of
  // crashing.
  QByteArray lastRequest() {
    QFile f(last);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  int rows() { return db().scalar("select count(*) from qmx_wxfk").toInt(); }

  testsupport::SelfSignedCertificate cert;
  QTemporaryDir dir;
  QString script, last, port;
  QProcess server;
  smzf::GatewayConfig cfg;
  smzf::Charge charge;
};

// Builds one scripted reply. The sign word picks how it is signed: "ok" by default, while the
// cases below use "bad" for a tampered and "none" for a missing signature.
QJsonObject answer(QJsonObject fields, const char* sign = "ok") {
  return {{"fields", fields}, {"sign", sign}};
}

TEST_F(Smzf, ThePaymentRequestIsSignedAndWrittenInTheGatewaysOrder) {
  const auto p = smzf::micropayParams("130061234567890123", "7551000001", "测试服装店", "XS24050610001",
                                      smzf::feeInFen(12.34), "127.0.0.1", kKey);
  ASSERT_EQ(p.back().first, "sign");
  // This digest depends on each argument above, the key and the fixed nonce. Changing one of them,
  // or the way parameters are joined for signing, calls for a new literal.
  EXPECT_EQ(p.back().second, "EC982969ABC478138E69A3DF77387573");
  writeScript({answer({{"status", "0"}, {"result_code", "0"}, {"out_trade_no", "XS24050610001"}})});
  smzf::pay(db(), charge, cfg);
  const QByteArray sent = lastRequest();
  // The expected start pins the UTF-8 byte order mark, the single space after the root tag and the
  // trimmed payment code.
  EXPECT_TRUE(sent.startsWith("\xEF\xBB\xBF<xml> <auth_code><![CDATA[130061234567890123]]></auth_code><mch_id>"));
  const QStringList order = {"auth_code", "mch_id", "nonce_str", "body", "out_trade_no", "total_fee", "service",
                             "mch_create_ip", "sign"};
  // Walks the names and requires positions that do not go backwards. A missing element gives -1,
  // which is not greater than at - 1 even at the start, where at is 0, so absence fails as well as
  // wrong order.
  qsizetype at = 0;
  for (const QString& n : order) {
    const qsizetype next = sent.indexOf(("<" + n + ">").toUtf8());
    EXPECT_GT(next, at - 1) << n.toStdString();
    at = next;
  }
  EXPECT_TRUE(sent.contains("<total_fee><![CDATA[1234]]></total_fee>"));
  EXPECT_TRUE(sent.endsWith("</sign></xml>"));

  // Without a short name the body is left out of both.
  settings::cJc.clear();
  // This reply has no total_fee and the payment still counts as paid. A fee is therefore held
  // against the charge when the reply names one, as the "another fee" case below shows.
  writeScript({answer({{"status", "0"}, {"result_code", "0"}, {"out_trade_no", "XS24050610001"}})});
  EXPECT_TRUE(smzf::pay(db(), charge, cfg).paid) << "the gateway checked the signature without body";
  EXPECT_FALSE(lastRequest().contains("<body>"));
  // 0.29 * 100 is 28.999999999999996 in binary floating point, so cutting off the fraction would
  // give 28 fen. The conversion has to round.
  for (const auto& [yuan, fen] : std::vector<std::pair<double, QString>>{{0.29, "29"}, {12.34, "1234"}, {1, "100"}})
    EXPECT_EQ(smzf::feeInFen(yuan), fen);
}

TEST_F(Smzf, EachAnswerGivesItsTextRecordAndHandBack) {
  const QJsonObject paid{{"status", "0"}, {"result_code", "0"}, {"out_trade_no", "XS24050610001"},
                         {"total_fee", "1234"}, {"trade_type", "pay.weixin.micropay"}, {"time_end", "20240506101010"}};
  // Both copies differ from the good reply in one field and are signed as "ok", so it is the
  // comparison with the charge that turns them down, not the signature.
  QJsonObject otherOrder = paid, otherFee = paid;
  otherOrder["out_trade_no"] = "XS24050610002";
  otherFee["total_fee"] = "1";
  // In these cases a row is expected exactly when the charge is paid or pending. An empty row
  // string means a row with an empty err_msg, which is not the same as nullptr.
  struct Case {
    const char* name;
    QJsonObject reply;
    QString text;
    bool paid, pending;
    const char* row;  // err_msg of the recorded row, nullptr: none
  };
  // A reply that reads well but fails a check is final: not paid, not pending, no row. One that
  // cannot be read, such as HTTP 500 or broken XML, leaves the charge's fate open, so it is
  // recorded for a later query. The entity case would yield status 0 if the entity were expanded,
  // and is expected to end like broken XML.
  const Case cases[] = {
      {"success", answer(paid), "支付成功", true, false, ""},
      {"needs a query",
       answer({{"status", "0"}, {"result_code", "1"}, {"need_query", "Y"}, {"err_msg", "需要用户输入支付密码"}}),
       "需要用户输入支付密码", false, true, "需要查询"},
      {"refused", answer({{"status", "0"}, {"result_code", "1"}, {"err_msg", "余额不足"}}), "余额不足", false, false,
       nullptr},
      {"status 400", answer({{"status", "400"}, {"message", "签名错误"}}), "支付失败", false, false, nullptr},
      {"tampered sign", answer(paid, "bad"), "支付失败", false, false, nullptr},
      {"missing sign", answer(paid, "none"), "支付失败", false, false, nullptr},
      {"another order", answer(otherOrder), "支付失败", false, false, nullptr},
      {"another fee", answer(otherFee), "支付失败", false, false, nullptr},
      {"HTTP 500", QJsonObject{{"http", 500}, {"raw", ""}}, "错误提示: HTTP 500", false, true, "需要查询"},
      {"not XML", QJsonObject{{"raw", "<html>oops"}}, "支付失败", false, true, "需要查询"},
      {"an entity", QJsonObject{{"raw", "<!DOCTYPE xml [<!ENTITY e \"0\">]><xml><status>&e;</status></xml>"}},
       "支付失败", false, true, "需要查询"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied on each pass so that the count below is 0 or 1 for this case alone.
    db().exec("delete from qmx_wxfk");
    writeScript({c.reply});
    const smzf::Outcome o = smzf::pay(db(), charge, cfg);
    EXPECT_EQ(o.text, c.text);
    EXPECT_EQ(o.paid, c.paid);
    EXPECT_EQ(o.pending, c.pending);
    ASSERT_EQ(rows(), c.row ? 1 : 0);
    if (!c.row) continue;
    const auto r = db().query("select * from qmx_wxfk");
    EXPECT_EQ(r.text(0, "err_msg"), c.row);
    EXPECT_EQ(r.text(0, "auth_code"), "130061234567890123");
    EXPECT_EQ(r.text(0, "gl_djh"), "XS24050610001");
    // The table holds the amount in fen: 12.34 yuan is stored as 1234.
    EXPECT_DOUBLE_EQ(r.number(0, "total_fee"), 1234);
    EXPECT_EQ(r.text(0, "mch_id"), "7551000001");
    EXPECT_EQ(r.text(0, "wx_flag"), "spxs");
    EXPECT_EQ(r.text(0, "a_name"), "小王");
  }
  const auto success = db().query("select * from qmx_wxfk");  // the last case's
  EXPECT_TRUE(success.size() == 1);
}

TEST_F(Smzf, AQueryFollowsTheCustomerUntilThePaymentIsThrough) {
  // The server hands out the scripted answers in order, one per request, so the same query gives
  // USERPAYING first and SUCCESS the second time.
  writeScript({answer({{"status", "0"}, {"result_code", "0"}, {"trade_state", "USERPAYING"}, {"total_fee", "1234"},
                       {"out_trade_no", "XS24050610001"}}),
               answer({{"status", "0"}, {"result_code", "0"}, {"trade_state", "SUCCESS"}, {"total_fee", "1234"},
                       {"out_trade_no", "XS24050610001"}})});
  smzf::Outcome o = smzf::query(db(), charge, cfg);
  EXPECT_EQ(o.text, "USERPAYING—用户支付中 付款金额：1234 分");
  EXPECT_FALSE(o.paid);
  EXPECT_TRUE(lastRequest().contains("<service><![CDATA[unified.trade.query]]></service>"));
  o = smzf::query(db(), charge, cfg);
  EXPECT_EQ(o.text, "SUCCESS—支付成功 付款金额：1234 分");
  EXPECT_TRUE(o.paid);
  EXPECT_EQ(rows(), 0) << "a query records nothing";
}

TEST_F(Smzf, NothingIsSentWithoutMerchantKeyOrAddressAndAFailureNeverThrows) {
  // Goes through pointers to members, blanking one of the three settings at a time on a fresh
  // copy, so each one is shown to be enough to stop the request.
  for (auto strip : {&smzf::GatewayConfig::mchId, &smzf::GatewayConfig::key, &smzf::GatewayConfig::url}) {
    smzf::GatewayConfig c = cfg;
    c.*strip = QString();
    writeScript({answer({{"status", "0"}})});
    // The file from an earlier request must go first; only then does its absence prove that
    // nothing was sent.
    QFile::remove(last);
    EXPECT_EQ(smzf::pay(db(), charge, c).text, smzf::kNoGatewayText);
    EXPECT_FALSE(QFile::exists(last));
  }
  smzf::Charge noCode = charge;
  noCode.authCode = "  ";
  EXPECT_EQ(smzf::pay(db(), noCode, cfg).text, "授权码不能为空！");
  smzf::Charge nothing = charge;
  nothing.amount = 0;
  EXPECT_EQ(smzf::pay(db(), nothing, cfg).text, "付款金额必须大于0！");

  // A refused connection and a time-out: a waiting row, a query offered.
  smzf::GatewayConfig closed = cfg;
  closed.url = "https://127.0.0.1:1";
  smzf::Outcome o = smzf::pay(db(), charge, closed);
  EXPECT_TRUE(o.text.startsWith("错误提示: "));
  EXPECT_TRUE(o.pending);
  // The delay has to outlast the 1000 ms limit set on the next line, otherwise the reply would
  // arrive and no time-out would be tested.
  writeScript({QJsonObject{{"delay", 3}, {"fields", QJsonObject{{"status", "0"}}}}});
  cfg.timeoutMs = 1000;
  o = smzf::pay(db(), charge, cfg);
  EXPECT_TRUE(o.text.startsWith("错误提示: "));
  EXPECT_FALSE(o.text.contains(kKey));
  // One row from the refused connection and one from the time-out. The calls stopped before
  // sending add none.
  EXPECT_EQ(db().scalar("select count(*) from qmx_wxfk where err_msg='需要查询'").toInt(), 2);
}

TEST_F(Smzf, TheDialogHandsBackTheAmountOnlyAfterAVerifiedPayment) {
  TF_Wxfk dialog;
  // The lambda reads cfg when the dialog asks for it, so the dialog uses the loopback server
  // instead of stored settings.
  dialog.gateway = [this] { return cfg; };
  // The opener passes 20 while 12.34 is typed later. The two differ so that handBack shows which
  // one it returns.
  dialog.setCharge("XS24050610001", "20", "spxs");
  dialog.FormActivate();
  EXPECT_TRUE(dialog.btnQuery->isHidden());
  dialog.tsqm->setText("130061234567890123");
  dialog.tzje->setText("12.34");
  writeScript({answer({{"status", "0"}, {"result_code", "1"}, {"need_query", "Y"}, {"err_msg", "需要用户输入支付密码"}}),
               answer({{"status", "0"}, {"result_code", "0"}, {"trade_state", "SUCCESS"}, {"total_fee", "1234"},
                       {"out_trade_no", "XS24050610001"}})});
  dialog.btnPayClick();
  EXPECT_FALSE(dialog.btnQuery->isHidden());
  EXPECT_EQ(dialog.handBack(), "20") << "a payment still waiting leaves the opener's amount";
  EXPECT_EQ(messages->texts(), QStringList{"需要用户输入支付密码"});
  // The query's reply names 1234 fen and the same document, which matches the typed 12.34. That
  // turns the waiting charge into a paid one and changes the amount handed back from 20 to 12.34.
  dialog.btnQueryClick();
  EXPECT_EQ(dialog.handBack(), "12.34");
  EXPECT_FALSE(dialog.btnPay->isEnabled()) << "a paid charge is not sent again";
  EXPECT_EQ(messages->texts().last(), "SUCCESS—支付成功 付款金额：1234 分");
}

}  // namespace

namespace {

// Reads stored records straight from the table, so the base fixture is enough.
class Wxcx : public testsupport::ProgramFolderTest {};

TEST_F(Wxcx, TheRecordsListByTimeKindAndKeyAndDeleteOneAtATime) {
  struct Row {
    const char* docNo;
    const char* type;
    const char* time;
    const char* op;
  };
  // The rows sit on the edges of the default range: XS3 is late on the last day and has no payment
  // type, and XS4 lies one second before the month begins.
  const Row rows[] = {{"XS1", "pay.weixin.micropay", "2026-12-01 09:00:00", "小王"},
                      {"XS2", "pay.alipay.micropay", "2026-12-10 10:00:00", "小李"},
                      {"XS3", "", "2026-12-16 23:30:00", "小王"},
                      {"XS4", "pay.weixin.micropay", "2026-11-30 23:59:59", "小王"}};
  for (const Row& r : rows)
    db().exec("insert into qmx_wxfk (gl_djh,trade_type,wx_time,a_name,total_fee) values (?,?,?,?,1234)",
              {r.docNo, r.type, r.time, r.op});
  TF_Wxcx screen;
  // Pins the date so that the default range, 1 to 16 December, does not depend on the day the test
  // runs.
  screen.today = [] { return QDate(2026, 12, 16); };
  screen.FormActivate();
  const auto listed = [&] {
    QStringList out;
    // shownRows gives row numbers in the underlying result, so they index the dataset directly.
    for (int r : screen.shownRows()) out << screen.dataset().result().text(r, "gl_djh");
    return out.join(',');
  };
  EXPECT_EQ(listed(), "XS3,XS2,XS1") << "this month, to the end of today, newest first";
  EXPECT_DOUBLE_EQ(screen.dataset().result().number(0, "xsje"), 12.34);
  struct Case {
    int kind;
    const char* key;
    QString expected;
  };
  // Kind 1 also takes XS3 with its empty type, kind 2 takes the Alipay row alone, and 0 does not
  // filter. The key matches the operator's name as well as the document number, the latter
  // whatever the letter case.
  const Case cases[] = {{1, "", "XS3,XS1"}, {2, "", "XS2"}, {0, "小李", "XS2"}, {0, "xs3", "XS3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    screen.comZffs->setCurrentIndex(c.kind);
    screen.tKey1->setText(c.key);
    screen.btnSearch1Click();
    EXPECT_EQ(listed(), c.expected);
  }
  // The last case left only XS3 listed, so the filters are cleared to show that the other rows
  // survive the delete.
  screen.comZffs->setCurrentIndex(0);
  screen.tKey1->clear();
  screen.btnSearch1Click();
  // The answer is queued beforehand because deleteCurrent asks its question while it runs. The
  // current row is XS3, the newest.
  messages->answer(msg::Answer::Yes);
  screen.deleteCurrent();
  EXPECT_EQ(messages->texts().last(), "您确定要删除该信息吗！");
  EXPECT_EQ(listed(), "XS2,XS1");
  // Three of four remain, counting XS4, which is outside the listed range.
  EXPECT_EQ(db().scalar("select count(*) from qmx_wxfk").toInt(), 3);
}

}  // namespace
