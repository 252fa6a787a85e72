/*
 * Drives the SMS settings window and the batch window as a user would, with a local Gateway as
 * provider and recorded message boxes instead of real ones. Picked members become rows in
 * qmx_smshy under the current document number before anything is sent; the header in qmx_sms comes
 * with the send. An account has to be defined first, and the send checks recipients, content and
 * account before it goes out. The upgrade that adds the gateway host column is covered as well.
 */
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "core/upgrade/upgrade.h"
#include "members/rules/sms.h"
#include "members/rules/smsbatch.h"
#include "members/sms.h"
#include "members/sms_cs.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/forms.h"
#include "tests/members/gateway.h"
#include "tests/members/membersfixture.h"

namespace {

using testsupport::Gateway;

class SmsWindowTest : public MembersTest {
 protected:
  void SetUp() override {
    MembersTest::SetUp();
    settings::cJc = "小店";
    settings::csSms = "1";
    settings::smsSign = "店";
  }
  // Saves the account and then reloads the parameters, so that the settings in memory match the
  // stored row.
  void defineAccount(const QString& host) {
    members::saveSmsSettings(db(), {"店", "shop01", "pw", "", "", host});
    settings::loadSmsParams(db());
  }
  // addMember does not set hy_status, so the member is enabled here in a second step.
  void addMobileMember(const QString& sn, const QString& name, const QString& mobile, double stored) {
    Member m(sn, name);
    m.mobile = mobile;
    m.stored = stored;
    addMember(m);
    db().exec("update qmx_hyxx set hy_status=1 where hy_sn=?", {sn});
  }
  // Replaces the selection with exactly the given picker rows and confirms it. The function
  // returns void because ASSERT_TRUE leaves the enclosing function with a plain return.
  void pick(TF_Sms& w, std::initializer_list<int> rows) {
    w.showPicker();
    w.gridPicker->clearSelection();
    for (int r : rows) w.gridPicker->selectionModel()->select(w.gridPicker->model()->index(r, 0),
                                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(w.pickClick());
  }
};

// With no stored row the sign shown is the shop's short name 小店, not settings::smsSign.
TEST_F(SmsWindowTest, SettingsShowDefaultsRefuseAnEmptyAccountAndKeepOneProtectedRow) {
  auto& cs = forms::get<TF_Sms_Cs>();
  cs.FormActivate();
  EXPECT_EQ(cs.edtSign->text(), "小店");
  EXPECT_EQ(cs.memCz->toPlainText(), members::kDefaultTopUpNote);
  EXPECT_EQ(count("select count(*) from qmx_smscs"), 0);  // defaults are stored only on save
  // A user name of one blank counts as empty, and the host may not carry a path or query. Each
  // case expects exactly one message.
  struct Case {
    const char *user, *pwd, *host, *message;
  } refused[] = {{" ", "pw", "", "用户名必须填写！"},
                 {"shop01", "", "", "密码必须填写！"},
                 {"shop01", "pw", "gw.example/x?", "短信网关只能填写主机名或IP地址（可加“:端口”）！"}};
  for (const Case& c : refused) {
    messages->clear();
    cs.edtUser->setText(c.user);
    cs.edtPwd->setText(c.pwd);
    cs.edtHost->setText(c.host);
    EXPECT_FALSE(cs.btnOKClick());
    EXPECT_EQ(messages->texts(), QStringList{c.message});
  }
  // Saving twice must leave one row, so the second save replaces the first. The blanks around the
  // user name are trimmed.
  for (int i = 0; i < 2; ++i) {
    cs.FormActivate();
    cs.edtUser->setText(" shop01 ");
    cs.edtPwd->setText("p&w d~1");
    cs.edtHost->setText("sms.example.com");
    ASSERT_TRUE(cs.btnOKClick());
  }
  EXPECT_EQ(count("select count(*) from qmx_smscs"), 1);
  // The column holds a protected form of the password, while smsAccount gives back the plain one.
  // A host without a port gets 8500.
  EXPECT_NE(text("select sms_pwd from qmx_smscs"), "p&w d~1");
  EXPECT_EQ(settings::smsUser, "shop01");
  const members::SmsAccount a = members::smsAccount(db());
  EXPECT_EQ(a.password, "p&w d~1");
  EXPECT_EQ(a.host, "sms.example.com");
  EXPECT_EQ(a.port, 8500);
  cs.FormActivate();
  EXPECT_EQ(cs.edtPwd->text(), "p&w d~1");
  EXPECT_EQ(cs.edtPwd->echoMode(), QLineEdit::Password);
}

// Dropping the columns imitates a database from before the upgrade. Reading the account must
// already work then and give an empty host. The upgrade runs steps 79 to 83 and keeps the existing
// account row, and a second run finds nothing left to do.
TEST_F(SmsWindowTest, AnOlderDatabaseGetsTheGatewayHostAndTheGiftCellColumns) {
  db().exec("insert into qmx_smscs (sms_user, sms_pwd) values ('shop01', 'x')");
  db().exec("ALTER TABLE qmx_smscs DROP COLUMN sms_host");
  db().exec("ALTER TABLE qmx_dhzp DROP COLUMN cm_sn");
  db().exec("ALTER TABLE qmx_dhzp DROP COLUMN color_sn");
  db().exec("UPDATE qmx_xtcs SET cs_employdate=?", {"2026-12-16"});
  EXPECT_TRUE(members::smsAccount(db()).host.isEmpty());
  const upgrade::Report r = upgradeDatabase(db(), "admin", "2026-12-17");
  EXPECT_EQ(r.ran, (std::vector<int>{79, 80, 81, 82, 83}));
  EXPECT_EQ(text("select sms_user from qmx_smscs"), "shop01");
  db().exec("update qmx_smscs set sms_host='127.0.0.1'");
  // This insert succeeds only if both dropped gift columns are back.
  db().exec("insert into qmx_dhzp (gl_djh, color_sn, cm_sn) values ('DH1', '01', 'M')");
  EXPECT_EQ(members::smsAccount(db()).host, "127.0.0.1");
  EXPECT_TRUE(upgradeDatabase(db(), "admin", "2026-12-17").ran.empty());
}

TEST_F(SmsWindowTest, ABatchGoesToThePickedMembersWithTheirOwnValues) {
  Gateway gw(Gateway::Mode::Ok);
  defineAccount("127.0.0.1:" + QString::number(gw.port()));
  addMobileMember("300001", "张三", "13800138000", 50);
  addMobileMember("300002", "李四", "13900139000", 0);
  addMobileMember("300003", "王五", "", 0);  // no mobile: not offered
  auto& w = forms::get<TF_Sms>();
  w.FormActivate();
  EXPECT_TRUE(messages->texts().isEmpty());
  ASSERT_EQ(w.gridPicker->rowCount(), 2);
  // Filtering hides rows without removing them, so row numbers stay the same: 1390 hides row 0 and
  // keeps 13900139000 in row 1.
  w.filterPicker("1390");
  EXPECT_TRUE(w.gridPicker->isRowHidden(0));
  EXPECT_FALSE(w.gridPicker->isRowHidden(1));
  w.filterPicker("");

  messages->clear();
  w.gridPicker->clearSelection();
  EXPECT_FALSE(w.pickClick());
  EXPECT_EQ(messages->texts(), QStringList{"请选择会员！"});
  pick(w, {1, 0});
  EXPECT_EQ(w.recipientCount(), 2);

  // A greeting with nothing after it is refused just like blanks.
  struct Refusal {
    const char* content;
    bool account;
    const char* message;
  } refusals[] = {{"尊敬的{hyname}您好：", true, "请输入短信内容！"}, {"   ", true, "请输入短信内容！"}};
  for (const Refusal& c : refusals) {
    messages->clear();
    w.memNote->setPlainText(c.content);
    EXPECT_FALSE(w.btnSendClick());
    EXPECT_EQ(messages->texts(), QStringList{c.message});
  }
  // Read before the send, because a successful send starts a new batch under another number.
  const QString docNo = w.docNo();
  messages->clear();
  // Placeholders are filled for each member: 300001 gets its name and its balance of 50, while
  // {czje} stays as typed. The header keeps the raw template, and the member rows keep the
  // finished text with the sign.
  w.memNote->setPlainText("{HYNAME}：余额{czkje}元，{czje}");
  ASSERT_TRUE(w.btnSendClick());
  EXPECT_EQ(messages->texts(), QStringList{"短信发送成功，共2个会员"});
  EXPECT_EQ(gw.requests().size(), 2u);
  EXPECT_EQ(text("select sms_note from qmx_smshy where hy_sn='300001'"), "张三：余额50元，{czje}【店】");
  EXPECT_EQ(text("select sms_note from qmx_sms where gl_djh=?", {docNo}), "{HYNAME}：余额{czkje}元，{czje}");
  EXPECT_EQ(count("select count(*) from qmx_smshy where gl_djh=? and sms_rq<>''", {docNo}), 2);
  EXPECT_EQ(count("select count(*) from qmx_log where log_note=?", {"增加短信单" + docNo + "，共2个会员"}), 1);
  EXPECT_EQ(w.recipientCount(), 0);  // a new batch
  EXPECT_NE(w.docNo(), docNo);

  // With SMS off nothing goes out and the window says so.
  settings::csSms = "0";
  // The send still returns true, since the batch is saved; the gateway's request count must stay
  // at 2.
  pick(w, {0});
  messages->clear();
  w.memNote->setPlainText("你好");
  ASSERT_TRUE(w.btnSendClick());
  EXPECT_EQ(messages->texts(), QStringList{"短信已保存，共1个会员，发送成功0个，未发出1个。"});
  EXPECT_EQ(gw.requests().size(), 2u);
}

TEST_F(SmsWindowTest, WithoutAnAccountTheWindowOpensTheSettingsAndRefusesToSend) {
  addMobileMember("300001", "张三", "13800138000", 0);
  auto& w = forms::get<TF_Sms>();
  w.FormActivate();
  EXPECT_EQ(messages->texts(), QStringList{"您还没有定义短信参数，\r\n\r\n要在发送短信之前定义短信参数！"});
  EXPECT_TRUE(shownWindows.contains("TF_Sms_Cs"));
  messages->clear();
  // Both recipients and account are missing here, and the recipients are reported first.
  EXPECT_FALSE(w.btnSendClick());
  EXPECT_EQ(messages->texts(), QStringList{"单据中会员信息，不能保存！"});
  pick(w, {0});
  messages->clear();
  w.memNote->setPlainText("你好");
  EXPECT_FALSE(w.btnSendClick());
  EXPECT_EQ(messages->texts(), QStringList{"您还没有定义短信参数，\r\n\r\n请在“已发短信”界面定义短信参数！"});
  EXPECT_EQ(count("select count(*) from qmx_sms"), 0);
  // Closing with recipients: "No" drops them.
  messages->clear();
  // The answer has to be set before close(), which asks its question during the call.
  messages->answer(msg::Answer::No);
  w.close();
  EXPECT_EQ(messages->texts(), QStringList{"当前单据还未保存，是否保存？"});
  EXPECT_EQ(count("select count(*) from qmx_smshy"), 0);
}

TEST_F(SmsWindowTest, TheSentListRenumbersResendsAndDropsAnEmptiedHeader) {
  defineAccount("");
  addMobileMember("300001", "张三", "13800138000", 0);
  auto& w = forms::get<TF_Sms>();
  w.FormActivate();
  pick(w, {0});
  // The date is part of the number: 2026-03-01 gives SM260301 followed by 10001. The member was
  // picked before the change, so its stored row has to move to the new number.
  w.dtSend->setDate(QDate(2026, 3, 1));
  EXPECT_EQ(w.docNo(), "SM26030110001");
  EXPECT_EQ(count("select count(*) from qmx_smshy where gl_djh='SM26030110001'"), 1);
  w.memNote->setPlainText("你好");
  ASSERT_TRUE(w.btnSendClick());

  // The range is wide enough that the list does not depend on the day the test runs.
  w.dtFrom->setDate(QDate(2000, 1, 1));
  w.dtTo->setDate(QDate(2099, 1, 1));
  w.querySent();
  ASSERT_EQ(w.gridSent->recordCount(), 1);
  w.gridSent->setCurrentRow(0);
  messages->clear();
  messages->answer(msg::Answer::Yes);
  w.resendSent();
  EXPECT_EQ(messages->texts(), (QStringList{"您的操作将重新发送会员：‘张三’短信信息，确认吗？", "短信发送成功！"}));
  // A resend adds a row under its own document number instead of changing the old one.
  ASSERT_EQ(w.gridSent->recordCount(), 2);
  EXPECT_EQ(count("select count(distinct gl_djh) from qmx_smshy where sms_note='你好【店】'"), 2);

  // The batch is looked up by its number, so the test does not rely on the order of the two rows.
  const int batchRow = w.gridSent->model()->value(0, "gl_djh").toString() == "SM26030110001" ? 0 : 1;
  w.gridSent->setCurrentRow(batchRow);
  messages->answer(msg::Answer::Yes);
  // The row was the batch's only recipient, so the header goes with it. The resent message
  // remains, as it belongs to another number.
  w.deleteSent();
  EXPECT_EQ(count("select count(*) from qmx_sms"), 0);
  EXPECT_EQ(count("select count(*) from qmx_smshy"), 1);
}

}  // namespace
