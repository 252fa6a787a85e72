// The daily report mail against a local SMTP server: yesterday's till day
// in workbooks, the day claimed so that one workstation sends, the code
// sent only over TLS.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "core/db/statement.h"
#include "core/services/secret.h"
#include "core/state/settings.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/sheet/sheet.h"
#include "shell/dailymail/dailyworkbooks.h"
#include "shell/rules/sendmail.h"
#include "tests/support/certificate.h"
#include "tests/support/fixedclock.h"
#include "tests/support/smtpsink.h"
#include "tests/support/workstations.h"
#include "tests/till_settle/settlefixture.h"

namespace {

using testsupport::SmtpSink;

// The report day, one day before the fixed clock. As e_date it also means that the last mail went
// out yesterday, so one is due.
const QString kDay = "2026-12-01";

// Adds two goods classes, a commission rate and two paid sales to the till fixture, then stops the
// clock on the next morning. Tests call setMail first and run afterwards, because the run reads
// its account from the database and its port from mail.ini.
class DailyMail : public SettleTest {
 protected:
  void SetUp() override {
    SettleTest::SetUp();
    db().exec("insert into qmx_goodsclass (gc_sn,gc_name) values ('01','上衣')");
    db().exec("insert into qmx_goodsclass (gc_sn,gc_name) values ('02','裤装')");
    db().exec("update qmx_goods set gc_sn='01' where g_sn='G1'");
    db().exec("update qmx_goods set gc_sn='02' where g_sn='G2'");
    // Paid by the sales amount at 10 %.
    db().exec("update qmx_user set u_tcfs=0, u_tc=10 where u_sn='100001'");
    // The day before: two till sales; the goods came in that day too.
    sell("XS26120110001", "G1", 2);
    sell("XS26120110002", "G2", 1);
    // With now at 08:00 on 2 December, "yesterday" is kDay, and a claim stamped 07:58 is two
    // minutes old.
    clock = std::make_unique<testsupport::ScopedFixedClock>(QDateTime(QDate(2026, 12, 2), QTime(8, 0)));
  }
  void TearDown() override {
    // The clock is released before the base fixture is torn down, the reverse of SetUp.
    clock.reset();
    SettleTest::TearDown();
  }
  // Sells at 100 a piece, paid in full in cash: a quantity of 2 is paid with 200.
  void sell(const QString& number, const QString& goods, double qty) {
    workingSale(number, {{goods, qty, 100}});
    till::Payment p = payment(number, QString::number(qty * 100));
    // The payment carries its own time on kDay, since SetUp fixes the clock only after the sales.
    p.now = QDateTime(QDate(2026, 12, 1), QTime(10, 0));
    p.s.tenders[till::Cash] = till::parseMicros(QString::number(qty * 100));
    till::payTillSale(db(), p, {"li", kDay, posting::LedgerSettings::current()});
  }
  // Mail type 1 to shop@example.com on 127.0.0.1, the port in mail.ini.
  void setMail(const SmtpSink& sink, const QString& code, const QList<int>& switches, const QString& date = kDay,
               const QString& caFile = {}) {
    // A switch number in the list becomes 1 in the matching column, so {2} sets e_fj2 alone. TLS
    // is demanded only when a CA file is given.
    db().exec("update qmx_email set e_send=1, e_lx=1, e_smtp='127.0.0.1', e_email='shop@example.com', e_sqpwd=?, "
              "e_date=?, e_needtls=?, e_fj1=?, e_fj2=?, e_fj3=?, e_fj4=?",
              {secret::protect(code), date, caFile.isEmpty() ? 0 : 1, int(switches.contains(1)),
               int(switches.contains(2)), int(switches.contains(3)), int(switches.contains(4))});
    QFile ini(paths::dataFile("mail.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[smtp]\nport=%1\n").arg(sink.port()).toUtf8());
    // The CA file is the server's own self-signed certificate, which no system store would know.
    if (!caFile.isEmpty()) ini.write(("ca_file=" + caFile + "\n").toUtf8());
  }
  // Runs the daily mail to its end; what dailyMailDone said, or -1 for nothing.
  int run() {
    TF_SendMail mail;
    mail.workbooks = dailymail::workbooks();
    int sent = -1;
    // The signal's bool becomes 1 or 0, so -1 survives only if it was not emitted. The lambda
    // writes to a local variable, so the wait below must end before run returns.
    QObject::connect(&mail, &TF_SendMail::dailyMailDone, [&](bool s) { sent = s; });
    settings::mailDue = "1";
    mail.sendmail();
    EXPECT_TRUE(mail.waitForDailyMail(60000));
    // The due mark is cleared whatever the outcome, also when the day was already taken.
    EXPECT_EQ(settings::mailDue, "0");
    return sent;
  }
  QString eDate() { return text("select e_date from qmx_email"); }
  // What the run left in the program's tmp folder.
  QStringList leftOver() {
    return QDir(paths::inProgram("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  }
  std::unique_ptr<testsupport::ScopedFixedClock> clock;
};

// Attachment names in the order the message carries them; the tests compare that order too.
QStringList names(const QJsonObject& m) {
  QStringList n;
  for (const auto& v : m["attachments"].toArray()) n << v.toString();
  return n;
}

// One column of all rows, with the footer as the last entry.
QStringList column(const sheet::Table& t, const QString& name) {
  QStringList c;
  for (int r = 0; r < t.size(); ++r) c << t.text(r, name);
  return c;
}

TEST_F(DailyMail, EverySwitchGivesYesterdaysWorkbooksOverTls) {
  testsupport::SelfSignedCertificate cert;
  ASSERT_TRUE(cert.ok());
  SmtpSink sink("shop@example.com", "code-1", cert.cert(), cert.key());
  ASSERT_GT(sink.port(), 0);
  setMail(sink, "code-1", {1, 2, 3, 4}, kDay, cert.cert());
  EXPECT_EQ(run(), 1);
  const QJsonObject m = sink.received();
  EXPECT_EQ(m["subject"].toString(), "2026-12-01 日数据报表");
  EXPECT_EQ(m["body"].toString().trimmed(), "2026-12-01 日数据报表，详见附件。");
  EXPECT_EQ(m["from"].toString(), "shop@example.com");
  EXPECT_EQ(m["to"].toArray(), QJsonArray{"shop@example.com"});
  EXPECT_TRUE(m["tls"].toBool());
  // A single login, made after the connection was encrypted.
  EXPECT_EQ(sink.logins(), QStringList{"tls"});
  // Four switches give five workbooks, so one switch can bring more than one file. Switch 2 alone
  // brings one, as the next test shows.
  EXPECT_EQ(names(m), (QStringList{"商品销售汇总表.xls", "商品销售分类统计表.xls", "业务员业绩统计.xls",
                                   "销售退货单据表.xls", "入库日报.xls"}));
  // The stored date is the day of sending, not the day reported on.
  EXPECT_EQ(eDate(), "2026-12-02");
  EXPECT_EQ(leftOver(), QStringList{});

  // Each the export of its screen's grid: its columns in order, the day's rows, the footer last.
  struct Case {
    QString file;
    QStringList leading;  // the first columns
    QString key;          // a column holding the day's rows
    QStringList rows;
  } cases[] = {
      {"商品销售汇总表.xls",
       {"商品编号", "商品名称", "最近供货商名称", "销售数量", "金额", "税额", "总成本", "总销售额", "毛利", "毛利率(%)"},
       "商品编号",
       {"G1", "G2"}},
      {"商品销售分类统计表.xls", {"类别名称", "销售数量", "金额", "税额", "总成本", "总销售额", "毛利"}, "类别名称",
       {"上衣", "裤装"}},
      {"业务员业绩统计.xls",
       {"业务员编号", "业务员姓名", "统计类别", "销售金额", "可提成金额", "销售毛利", "可提成毛利", "提成数量",
        "提成比例", "最低提成毛利", "提成金额"},
       "统计类别",
       {"业务员按销售额提成"}},
      {"销售退货单据表.xls", {"单据号"}, "单据号", {"XS26120110002", "XS26120110001"}},
      {"入库日报.xls", {"商品编号", "商品名称"}, "商品编号", {"G1", "G2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    const sheet::Table t = sheet::readSheet(sink.attachment(c.file));
    EXPECT_EQ(t.columns.mid(0, c.leading.size()), c.leading);
    QStringList got = column(t, c.key);
    // Stops here on a wrong count, so that removeLast takes off the footer and not a day's row.
    ASSERT_EQ(got.size(), c.rows.size() + 1);  // the footer row
    got.removeLast();
    // Both sides are sorted because the row order of a workbook is not part of this check.
    got.sort();
    QStringList want = c.rows;
    want.sort();
    EXPECT_EQ(got, want);
  }
  const sheet::Table goods = sheet::readSheet(sink.attachment("商品销售汇总表.xls"));
  // The row is looked up by its goods number, as the order is left open above.
  const int g1 = column(goods, "商品编号").indexOf("G1");
  EXPECT_EQ(goods.text(g1, "销售数量"), "2");
  EXPECT_EQ(goods.text(g1, "总销售额"), "200");
}

// With no switch on, the mail still goes out, with its subject and no attachment.
TEST_F(DailyMail, TheSwitchesChooseTheWorkbooks) {
  struct Case {
    QList<int> switches;
    QStringList attached;
  } cases[] = {
      {{2}, {"商品销售分类统计表.xls"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    SmtpSink sink("shop@example.com", "code-1");
    ASSERT_GT(sink.port(), 0);
    // Also puts e_date back to kDay. The first round leaves 2026-12-02 there, and the second would
    // then find the day already sent.
    setMail(sink, "code-1", c.switches);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(names(sink.received()), c.attached);
    EXPECT_EQ(sink.received()["subject"].toString(), "2026-12-01 日数据报表");
  }
}

// e_date holds either a plain date, meaning sent, or a date with a time, meaning claimed. At 08:00
// a claim from 07:58 still holds, while one from 07:30 is taken over and the mail goes out.
TEST_F(DailyMail, NothingGoesTwiceAndAFailureLeavesTheDayToSendAgain) {
  struct Case {
    const char* what;
    QString date, code;
    bool tls = false;  // the account needs TLS, the server has none
    int done;          // what dailyMailDone says, -1 for no run
    QString dateAfter;
    QStringList shown;
  } cases[] = {
      {"sent today already", "2026-12-02", "code-1", false, -1, "2026-12-02", {}},
      {"being sent by another workstation", "2026-12-02 07:58", "code-1", false, -1, "2026-12-02 07:58", {}},
      {"a refused login", kDay, "wrong", false, 0, kDay, {}},
      {"no TLS for the code", kDay, "code-1", true, 0, kDay, {"服务器不支持加密连接，密码未发送。"}},
      {"a claim left by a sender that died", "2026-12-02 07:30", "code-1", false, 1, "2026-12-02", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SmtpSink sink("shop@example.com", "code-1");
    ASSERT_GT(sink.port(), 0);
    setMail(sink, c.code, {1, 2, 3, 4}, c.date);
    // Set after setMail, which wrote 0 for want of a CA file. This sink has no certificate and so
    // cannot offer TLS.
    if (c.tls) db().exec("update qmx_email set e_needtls=1");
    messages->clear();
    EXPECT_EQ(run(), c.done);
    // After a failed run e_date is back at its earlier value, so the day stays due.
    EXPECT_EQ(eDate(), c.dateAfter);
    EXPECT_EQ(sink.messageCount(), c.done == 1 ? 1 : 0);
    // A refused login passes without a message; only the missing encryption is told to the user.
    EXPECT_EQ(messages->texts(), c.shown);
    EXPECT_EQ(leftOver(), QStringList{});
  }
}

// Runs two real processes on one database, so the claim is tested between connections. The helpers
// use the real clock, hence the old e_date here and today's date at the end.
TEST(DailyMailWorkstations, TwoWorkstationsDueAtOnceSendOneMessage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  testsupport::SharedDatabase shared(dir.path());
  // The code is stored plain because each helper has its own program folder, and a code protected
  // with another folder's key reads as empty.
  shared.db().exec("update qmx_email set e_send=1, e_lx=1, e_smtp='127.0.0.1', e_email='shop@example.com', "
                   "e_sqpwd='code-1', e_date='2000-01-01', e_needtls=0");
  SmtpSink sink("shop@example.com", "code-1");
  ASSERT_GT(sink.port(), 0);
  const QString helper = QCoreApplication::applicationDirPath() + "/send_daily_mail";
  const QString port = QString::number(sink.port());
  QStringList outcomes;
  // Each helper opens the database, reports ready and waits for the "go" file, so both find the
  // day due at almost the same moment.
  for (const QString& printed :
       testsupport::runWorkstationsTogether(helper, dir.path(), shared.where(), {{"a", {port}}, {"b", {port}}}))
    outcomes << printed.trimmed();
  // Either workstation may win, so only the pair of outcomes is fixed.
  outcomes.sort();
  EXPECT_EQ(outcomes, (QStringList{"none", "sent"}));
  EXPECT_EQ(sink.messageCount(), 1);
  // The workstation that loses the claim does not even log in.
  EXPECT_EQ(sink.logins().size(), 1);
  EXPECT_EQ(shared.db().scalar("select e_date from qmx_email").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
}

}  // namespace
