/*
 * Tests the window that clears the business data: what is deleted, what is backed up first, and
 * when nothing may be touched. Answers are queued before the click and used up in the order of the
 * questions, backup first and deletion second. The product and the qmx_jhd row from SetUp show
 * afterwards whether data was lost.
 */
#include <QDateTime>
#include <QDir>
#include <QRadioButton>
#include <QStackedWidget>

#include "platform/base/paths.h"
#include "shell/sjql.h"
#include "tests/shell/shellfixture.h"

namespace {

class SjqlTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    login("admin", "100001");
    db().exec("insert into qmx_goods (g_sn,g_name,g_kc) values ('000001','羊毛衫',12)");
    db().exec("insert into qmx_jhd (j_sn,j_status,j_jhrq) values ('CJ0001',1,'2021-01-05')");
  }
  int count(const char* table) { return db().scalar(QString("select count(*) from ") + table).toInt(); }
  // QDir::Files matters: the failed-backup test creates folders with the same ending, and those
  // must not count.
  QStringList backups() { return QDir(paths::programFolder()).entryList({"*.DAT"}, QDir::Files); }
};

TEST_F(SjqlTest, KeepingMasterDataBacksUpFirstThenClearsAndZeroesStock) {
  TF_Sjql form;
  form.FormActivate();
  EXPECT_TRUE(form.rbGuide->isChecked());  // a newcomer is led by the guide
  EXPECT_TRUE(form.rbKeep->isChecked());
  form.rbManual->setChecked(true);
  form.btnOK1Click();
  EXPECT_EQ(form.pages->currentIndex(), 1);

  // The first Yes is for the backup, the second for the deletion.
  messages->answer(msg::Answer::Yes);
  messages->answer(msg::Answer::Yes);
  form.btnOK2Click();
  // Stops here if there is no file, because front() below needs one.
  ASSERT_EQ(backups().size(), 1);
  const QString path = QDir(paths::programFolder()).absoluteFilePath(backups().front());
  EXPECT_EQ(messages->texts(), (QStringList{"系统初始化之前建议先备份数据库，现在是否备份数据库？",
                                            "备份成功！备份文件保存在" + path, "是否要删除所有营业数据？",
                                            "删除完成！"}));
  EXPECT_EQ(count("qmx_jhd"), 0);
  // The product row stays and only its stock falls, from 12 to 0.
  EXPECT_EQ(db().scalar("select g_kc from qmx_goods where g_sn='000001'").toDouble(), 0.0);

  // The backup holds what was there before.
  db::Database copy;
  copy.open(path);
  EXPECT_EQ(copy.scalar("select count(*) from qmx_jhd").toInt(), 1);
}

TEST_F(SjqlTest, NoToTheSecondQuestionDeletesNothing) {
  TF_Sjql form;
  form.FormActivate();
  messages->answer(msg::Answer::No);
  messages->answer(msg::Answer::No);
  form.btnOK2Click();
  // Declining the backup does not end the run; the deletion is still asked about.
  EXPECT_EQ(messages->texts().size(), 2);
  EXPECT_TRUE(backups().isEmpty());
  EXPECT_EQ(count("qmx_jhd"), 1);
  EXPECT_EQ(db().scalar("select count(*) from qmx_goods where g_name='羊毛衫'").toInt(), 1);
}

TEST_F(SjqlTest, FailedBackupDeletesNothing) {
  // Every name the backup could take in the next seconds is a folder already.
  const QDateTime now = QDateTime::currentDateTime();
  // Backup names carry the time to the second, so 30 names cover a slow run. The inner x keeps
  // each folder from being empty.
  for (int s = 0; s < 30; ++s)
    QDir(paths::programFolder()).mkpath("Garmora" + now.addSecs(s).toString("yy_MM_dd_hh_mm_ss") + ".DAT/x");
  TF_Sjql form;
  form.FormActivate();
  messages->answer(msg::Answer::Yes);
  messages->answer(msg::Answer::Yes);
  form.btnOK2Click();
  // Just the backup question and the failure: the second Yes stays unused because the deletion is
  // never offered.
  ASSERT_EQ(messages->texts().size(), 2);
  EXPECT_TRUE(messages->last().startsWith("备份失败！")) << messages->last().toStdString();
  EXPECT_EQ(count("qmx_jhd"), 1);
}

TEST_F(SjqlTest, DeletingAllDataRecreatesTheDatabaseWithTheBuiltInAdmin) {
  TF_Sjql form;
  form.FormActivate();
  form.rbAll->setChecked(true);
  messages->answer(msg::Answer::No);
  messages->answer(msg::Answer::Yes);
  form.btnOK2Click();
  EXPECT_EQ(messages->last(), "删除完成！");
  EXPECT_EQ(db().scalar("select count(*) from qmx_goods where g_name='羊毛衫'").toInt(), 0);
  EXPECT_EQ(count("qmx_jhd"), 0);
  EXPECT_EQ(db().scalar("select count(*) from qmx_admin where a_name='admin' and coalesce(a_pwd,'')=''").toInt(), 1);
  // The operators zhang and off from ShellTest are gone as well.
  EXPECT_EQ(count("qmx_admin"), 1);
}

TEST_F(SjqlTest, GuideChoiceHandsOverToTheGuide) {
  int opened = 0;
  // The opener is static and captures a local counter by reference, so it is reset below before
  // the counter goes away.
  TF_Sjql::setGuideOpener([&] { ++opened; });
  TF_Sjql form;
  form.FormActivate();
  // No radio button is touched, since activation already selects the guide.
  form.btnOK1Click();
  TF_Sjql::setGuideOpener({});
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(count("qmx_jhd"), 1);
}

}  // namespace
