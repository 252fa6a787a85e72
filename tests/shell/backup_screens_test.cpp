/*
 * Drives the backup page, the quick backup and the main form by calling their handlers directly,
 * then looks at the messages shown, the files written and the settings kept. Settings live in two
 * places, the row in qmx_backup and the running values settings::backAuto and settings::backExit;
 * TF_Backup changes both, TF_Backup2 only the row. A question is asked inside the handler, so its
 * answer has to be queued with messages->answer before the call.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include "core/backup/backup.h"
#include "core/backup/backupjobs.h"
#include "core/state/settings.h"
#include "platform/base/paths.h"
#include "shell/appexit.h"
#include "shell/backup.h"
#include "shell/backup2.h"
#include "shell/main/mainform.h"
#include "tests/shell/shellfixture.h"

namespace {

class BackupScreenTest : public ShellTest {
 protected:
  QString subfolder(const QString& name) {
    const QString path = folder->file(name);
    QDir().mkpath(path);
    return path;
  }
  QStringList backupsIn(const QString& dir) { return QDir(dir).entryList({"*.DAT"}, QDir::Files); }
  // Log notes serve as markers: which of them are present tells which state of the database is in
  // force after a restore.
  int logRows(const QString& note) {
    return db().scalar("select count(*) from qmx_log where log_note=?", {note}).toInt();
  }
  void addLog(const QString& note) {
    db().exec("insert into qmx_log (log_time,a_name,log_note) values ('2021-01-01 10:00:00','admin',?)", {note});
  }
};

TEST_F(BackupScreenTest, BackupPageSavesTheSettingsRestartsTheTimerAndBacksUp) {
  login("admin", "100001");
  // Made before the page, because saving there has to reach the timer of the main form that is
  // running.
  TF_MainForm main;
  TF_Backup form;
  form.FormActivate();
  EXPECT_FALSE(form.spnHours->isEnabled());
  EXPECT_EQ(form.pages->currentIndex(), 0);

  // An empty path stops everything, so not even the settings are stored.
  form.btnOKClick();
  EXPECT_EQ(messages->texts(), QStringList{"备份路径必须填写！"});
  EXPECT_FALSE(backup::readBackupSettings(db()));

  // A missing folder is said after the settings are saved.
  messages->clear();
  // The blanks around the path must be gone from the stored folder.
  form.edtPath->setText("  " + folder->file("nowhere") + "  ");
  form.chkAuto->setChecked(true);
  EXPECT_TRUE(form.spnHours->isEnabled());
  form.spnHours->setValue(3);
  form.cmbDays->setCurrentText("10");
  form.chkExit->setChecked(true);
  form.btnOKClick();
  EXPECT_EQ(messages->texts(), QStringList{"备份失败，文件夹不存在！"});
  auto s = backup::readBackupSettings(db());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->folder, folder->file("nowhere"));
  EXPECT_EQ(s->keepDays, 10);
  EXPECT_EQ(s->hours.toInt(), 3);
  // The running values change together with the stored row, even though the backup itself failed.
  EXPECT_EQ(settings::backAuto, "1");
  EXPECT_EQ(settings::backExit, "1");
  EXPECT_TRUE(main.TimerBackUp->isActive());
  // The interval is in milliseconds: 3 hours are 3 * 3600000 = 10800000.
  EXPECT_EQ(main.TimerBackUp->interval(), 3 * 3600000);

  // Unticked: the running program's timer stops; the backup is written.
  messages->clear();
  const QString dir = subfolder("backups");
  form.edtPath->setText(dir);
  form.chkAuto->setChecked(false);
  form.chkExit->setChecked(false);
  form.btnOKClick();
  EXPECT_EQ(messages->texts(), QStringList{"备份完成！"});
  EXPECT_FALSE(main.TimerBackUp->isActive());
  EXPECT_EQ(settings::backAuto, "0");
  EXPECT_EQ(settings::backExit, "0");
  EXPECT_EQ(backupsIn(dir).size(), 1);
  // The second save has changed the row of the first one and not added another.
  EXPECT_EQ(db().scalar("select count(*) from qmx_backup").toInt(), 1);

  // A folder longer than 128 characters is used but not stored.
  QString deep = dir + "/" + QString(130, 'd');
  QDir().mkpath(deep);
  form.edtPath->setText(deep);
  messages->clear();
  form.btnOKClick();
  EXPECT_EQ(messages->texts(), QStringList{"备份完成！"});
  EXPECT_EQ(backupsIn(deep).size(), 1);
  // The long path is stored as empty, not cut to 128 characters, which would name some other
  // folder.
  EXPECT_EQ(backup::readBackupSettings(db())->folder, "");

  // The screen shows the stored row; keep-days not offered read as "7".
  db().exec("update qmx_backup set back_path=?, back_days=3, back_auto=1, back_sj=5", {dir});
  form.FormActivate();
  EXPECT_EQ(form.edtPath->text(), dir);
  EXPECT_EQ(form.cmbDays->currentText(), "7");
  EXPECT_TRUE(form.chkAuto->isChecked());
  EXPECT_TRUE(form.spnHours->isEnabled());
  EXPECT_EQ(form.spnHours->value(), 5);
}

TEST_F(BackupScreenTest, RestoreAsksRefusesForeignFilesAndBringsBackABackup) {
  login("admin", "100001");
  addLog("kept");
  const QString dir = subfolder("backups");
  // Taken between the two log rows, so restoring it must keep "kept" and lose "later".
  const QString good = backup::backupInto(db(), dir, QDateTime::currentDateTime());
  addLog("later");

  TF_Backup form;
  form.FormActivate();
  form.pages->setCurrentIndex(1);
  EXPECT_EQ(form.restoreFolder(), QDir(paths::programFolder()).absolutePath());  // no backup folder yet
  form.btnOKClick();
  EXPECT_EQ(messages->texts(), QStringList{"恢复路径必须填写！"});
  // The file dialog opens where the backups are.
  backup::BackupSettings settings;
  settings.folder = dir;
  backup::saveBackupSettings(db(), settings);
  // The form reads the stored folder when it is activated, so it is activated again after the
  // save.
  form.FormActivate();
  form.pages->setCurrentIndex(1);
  EXPECT_EQ(form.restoreFolder(), QDir(dir).absolutePath());
  messages->clear();

  // No to the question changes nothing.
  messages->clear();
  form.edtFile->setText(good);
  messages->answer(msg::Answer::No);
  form.btnOKClick();
  EXPECT_EQ(messages->texts().size(), 1);
  EXPECT_EQ(logRows("later"), 1);

  // A file that is no database, and a damaged copy, are refused.
  const QString text = folder->file("notes.DAT");
  {
    // The block closes the file at its end, so the text is on disk before the form reads it. The
    // damaged copy below is written the same way.
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("just some text, not a database");
  }
  const QString damaged = folder->file("damaged.DAT");
  {
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    // Half of a real backup still begins like a good one, so a look at its first bytes would not
    // be enough to refuse it.
    bytes.truncate(bytes.size() / 2);
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  }
  for (const QString& file : {text, damaged}) {
    SCOPED_TRACE(file.toStdString());
    messages->clear();
    form.edtFile->setText(file);
    messages->answer(msg::Answer::Yes);
    form.btnOKClick();
    // The question comes first among the messages, so the refusal is the last one. The row "later"
    // shows that the database in use was not touched.
    EXPECT_EQ(messages->last(), backup::kRestoreDamaged);
    EXPECT_EQ(logRows("later"), 1);
  }

  // Switching pages empties the file box.
  form.pages->setCurrentIndex(0);
  form.pages->setCurrentIndex(1);
  EXPECT_EQ(form.edtFile->text(), "");

  messages->clear();
  form.edtFile->setText(good);
  messages->answer(msg::Answer::Yes);
  form.btnOKClick();
  EXPECT_EQ(messages->last(), "恢复完成！");
  EXPECT_EQ(logRows("kept"), 1);
  // The row added after the backup is gone: a restore replaces the database and does not merge
  // into it.
  EXPECT_EQ(logRows("later"), 0);
}

TEST_F(BackupScreenTest, QuickBackupStoresNoPruningAndLeavesTheRunningSettings) {
  login("admin", "100001");
  // Chosen to differ from what the form will store, automatic backup on against off and exit
  // backup off against on, so that any change to the running values would show.
  settings::backAuto = "1";
  settings::backExit = "0";
  TF_Backup2 form;
  form.FormActivate();
  form.btnOKClick();
  EXPECT_EQ(messages->texts(), QStringList{"备份路径必须填写！"});
  messages->clear();
  const QString dir = subfolder("quick");
  form.edtPath->setText(dir);
  form.chkExit->setChecked(true);
  form.btnOKClick();
  EXPECT_EQ(messages->texts(), QStringList{"备份完成！"});
  EXPECT_EQ(backupsIn(dir).size(), 1);
  const auto s = backup::readBackupSettings(db());
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->autoBackup);
  // Zero days, where the full page always stores a choice from its list, means that no old backups
  // are pruned.
  EXPECT_EQ(s->keepDays, 0);
  EXPECT_TRUE(s->hours.isNull());
  EXPECT_TRUE(s->exitBackup);
  EXPECT_EQ(settings::backAuto, "1");
  EXPECT_EQ(settings::backExit, "0");

  // Activated again, the form shows what was just stored.
  form.FormActivate();
  EXPECT_EQ(form.edtPath->text(), dir);
  EXPECT_TRUE(form.chkExit->isChecked());
}

TEST_F(BackupScreenTest, TimerTickAndConfirmedExitBackUpIntoTheFolder) {
  login("admin", "100001");
  const QString dir = subfolder("auto");
  backup::BackupSettings s;
  s.folder = dir;
  s.keepDays = 7;
  backup::saveBackupSettings(db(), s);
  TF_MainForm form;
  // The handler is called directly, without waiting for an interval. It must write the backup
  // without any message, since nobody may be at the screen.
  form.TimerBackUpTimer();
  EXPECT_EQ(backupsIn(dir).size(), 1);
  EXPECT_TRUE(messages->texts().isEmpty());

  // Removed so that the next counts start from zero.
  QFile::remove(QDir(dir).filePath(backupsIn(dir).front()));
  // FormClose goes by this running value: the stored row stays the same for both closes, and only
  // the second one writes a backup.
  settings::backExit = "0";
  messages->answer(msg::Answer::Yes);
  EXPECT_TRUE(form.FormClose());
  EXPECT_TRUE(backupsIn(dir).isEmpty());

  // Clears what the earlier close left behind. The empty handler does nothing when the program is
  // told to end, so the test goes on.
  appexit::reset();
  appexit::setHandler([] {});
  settings::backExit = "1";
  messages->answer(msg::Answer::Yes);
  EXPECT_TRUE(form.FormClose());
  EXPECT_EQ(backupsIn(dir).size(), 1);

  // A folder that went away is said at exit, and the program still ends.
  QDir(dir).removeRecursively();
  appexit::reset();
  appexit::setHandler([] {});
  messages->clear();
  messages->answer(msg::Answer::Yes);
  EXPECT_TRUE(form.FormClose());
  // The question about closing and then the missing folder.
  EXPECT_EQ(messages->texts().size(), 2);
  EXPECT_EQ(messages->last(), backup::kFolderMissing);
  EXPECT_TRUE(appexit::terminating());
}

}  // namespace
