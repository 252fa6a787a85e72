/*
 * Runs the dialog for backing up the database and restoring it from a file, and supplies the
 * panel, folder dialog and button row shared with another backup dialog. btnOKClick() chooses
 * backupClick() or restoreClick() by the open page. Both run their job under ui::guard with a
 * progress bar, and both set the automatic backup timer through controlBackupTimer(). That timer
 * belongs to the main window, which installs its control function beforehand.
 */
#include "shell/backup/backup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/backup/backupjobs.h"
#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/ui/guard.h"
#include "core/state/dates.h"

namespace {

// One function object for the whole program, created on first use and therefore ready whenever the
// main window installs its control.
std::function<void(int)>& timerControl() {
  static std::function<void(int)> control;
  return control;
}

// Texts of the combo box; FormActivate() looks a stored number up here and backupClick() converts
// the chosen text back to a number.
const QStringList kKeepDays = {"5", "7", "10", "15"};
constexpr int kStoredPathLimit = 128;

// Turns a job's counts into a percentage: 50 of 200 gives 25, and a count beyond the total stays
// at 100. A total of 0 leaves the bar as it is and avoids a division by zero. The bar is held by
// pointer, so it must outlive the job.
backup::Progress barProgress(QProgressBar* bar) {
  return [bar](const QString&, int done, int total) {
    if (total > 0) bar->setValue(std::min(100, done * 100 / total));
  };
}

}  // namespace

namespace backupui {

QFrame* notePanel(QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setObjectName("panelNote");
  panel->setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(panel);
  auto* text = new QLabel(QStringLiteral("说明：\r\n自动备份的间隔按本程序打开后运行的时间计算，程序重新打开后从零开始重新计算。"),
                          panel);
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* close = new QPushButton(QStringLiteral("关闭(Esc)"), panel);
  close->setObjectName("btnNoteClose");
  QObject::connect(close, &QPushButton::clicked, panel, &QWidget::hide);
  layout->addWidget(close, 0, Qt::AlignRight);
  panel->hide();
  return panel;
}

QString chooseFolder(QWidget* parent, const QString& current) {
  const QString chosen = QFileDialog::getExistingDirectory(parent, QStringLiteral("选择备份目录"), current);
  // A cancelled dialog yields an empty string, in which case the caller's folder stands.
  return chosen.isEmpty() ? current : chosen;
}

// Hands the two buttons back through the references. Only exit is connected here; the caller must
// connect ok and put the row into a layout.
QHBoxLayout* okExitRow(QDialog* dialog, QPushButton*& ok, QPushButton*& exit) {
  ok = new QPushButton(QStringLiteral("确定(F5)"), dialog);
  ok->setObjectName("btnOK");
  exit = new QPushButton(QStringLiteral("退出(Esc)"), dialog);
  exit->setObjectName("btnExit");
  QObject::connect(exit, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(exit);
  return row;
}

void closeNoteOrDialog(QFrame* note, QDialog* dialog) {
  if (note->isVisible())
    note->hide();
  else
    dialog->reject();
}

}  // namespace backupui

void TF_Backup::setBackupTimerControl(std::function<void(int)> control) { timerControl() = std::move(control); }

void TF_Backup::controlBackupTimer(int hours) {
  // Calling an empty std::function throws, so without an installed control the request is dropped.
  if (timerControl()) timerControl()(hours);
}

TF_Backup::TF_Backup(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Backup");
  setWindowTitle(QStringLiteral("备份/恢复数据库"));
  pages = new QTabWidget(this);

  auto* backupPage = new QWidget(pages);
  auto* bg = new QGridLayout(backupPage);
  edtPath = new QLineEdit(backupPage);
  edtPath->setObjectName("edtPath");
  btnPath = new QPushButton(QStringLiteral("..."), backupPage);
  btnPath->setObjectName("btnPath");
  chkAuto = new QCheckBox(QStringLiteral("自动备份"), backupPage);
  chkAuto->setObjectName("chkAuto");
  spnHours = new QSpinBox(backupPage);
  spnHours->setObjectName("spnHours");
  spnHours->setRange(1, 24);
  cmbDays = new QComboBox(backupPage);
  cmbDays->setObjectName("cmbDays");
  cmbDays->addItems(kKeepDays);
  chkExit = new QCheckBox(QStringLiteral("系统退出时自动备份"), backupPage);
  chkExit->setObjectName("chkExit");
  barBackup = new QProgressBar(backupPage);
  barBackup->setObjectName("barBackup");
  auto* info = new QToolButton(backupPage);
  info->setObjectName("btnInfo");
  info->setText(QStringLiteral("i"));
  bg->addWidget(new QLabel(QStringLiteral("备份路径："), backupPage), 0, 0);
  bg->addWidget(edtPath, 0, 1, 1, 3);
  bg->addWidget(btnPath, 0, 4);
  bg->addWidget(chkAuto, 1, 0);
  bg->addWidget(new QLabel(QStringLiteral("每隔"), backupPage), 1, 1);
  bg->addWidget(spnHours, 1, 2);
  bg->addWidget(new QLabel(QStringLiteral("小时备份一次"), backupPage), 1, 3);
  bg->addWidget(info, 1, 4);
  bg->addWidget(new QLabel(QStringLiteral("保留最近："), backupPage), 2, 0);
  bg->addWidget(cmbDays, 2, 1);
  bg->addWidget(new QLabel(QStringLiteral("天的备份"), backupPage), 2, 2);
  bg->addWidget(chkExit, 3, 0, 1, 3);
  bg->addWidget(new QLabel(QStringLiteral("备份进度："), backupPage), 4, 0);
  bg->addWidget(barBackup, 4, 1, 1, 4);
  pages->addTab(backupPage, QStringLiteral("备份数据"));

  auto* restorePage = new QWidget(pages);
  auto* rg = new QGridLayout(restorePage);
  edtFile = new QLineEdit(restorePage);
  edtFile->setObjectName("edtFile");
  btnFile = new QPushButton(QStringLiteral("..."), restorePage);
  btnFile->setObjectName("btnFile");
  barRestore = new QProgressBar(restorePage);
  barRestore->setObjectName("barRestore");
  rg->addWidget(new QLabel(QStringLiteral("恢复文件："), restorePage), 0, 0);
  rg->addWidget(edtFile, 0, 1);
  rg->addWidget(btnFile, 0, 2);
  rg->addWidget(new QLabel(QStringLiteral("恢复进度："), restorePage), 1, 0);
  rg->addWidget(barRestore, 1, 1, 1, 2);
  rg->setRowStretch(2, 1);
  pages->addTab(restorePage, QStringLiteral("恢复数据"));

  panelNote = backupui::notePanel(this);
  QHBoxLayout* buttons = backupui::okExitRow(this, btnOK, btnExit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  layout->addWidget(panelNote);
  layout->addLayout(buttons);

  // Follows changes of the tick only; the initial disabled state is set in FormActivate().
  connect(chkAuto, &QCheckBox::toggled, spnHours, &QWidget::setEnabled);
  connect(info, &QToolButton::clicked, panelNote, &QWidget::show);
  connect(btnPath, &QPushButton::clicked, this,
          [this] { edtPath->setText(backupui::chooseFolder(this, edtPath->text())); });
  connect(btnFile, &QPushButton::clicked, this, [this] {
    // Cancelling returns an empty name and keeps the file already entered.
    const QString f = QFileDialog::getOpenFileName(this, QString(), restoreFolder());
    if (!f.isEmpty()) edtFile->setText(f);
  });
  // Connected after the tabs are added, because adding the first one already changes the current
  // page.
  connect(pages, &QTabWidget::currentChanged, this, [this](int i) { pageChanged(i); });
  // Guarded as a whole, so errors outside the inner guards, such as one while saving the settings,
  // are covered too.
  ui::connectGuarded(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}


void TF_Backup::closeKey() { backupui::closeNoteOrDialog(panelNote, this); }

void TF_Backup::FormActivate() {
  pages->setCurrentIndex(0);
  edtPath->clear();
  chkAuto->setChecked(false);
  chkExit->setChecked(false);
  // Set explicitly because unticking an already unticked box sends no signal that would disable
  // the hours.
  spnHours->setEnabled(false);
  barBackup->setValue(0);
  const std::optional<backup::BackupSettings> s = backup::readBackupSettings(dm().db());
  // Without stored settings the cleared path and unticked boxes from above remain.
  if (!s) return;
  edtPath->setText(s->folder);
  chkAuto->setChecked(s->autoBackup);
  chkExit->setChecked(s->exitBackup);
  // A stored null leaves the spin box at its present value.
  if (!s->hours.isNull()) spnHours->setValue(s->hours.toInt());
  const int item = kKeepDays.indexOf(QString::number(s->keepDays));
  // Falls back to 7 days when the stored number is not on offer: 10 selects the third entry, while
  // 30 is not found and selects "7".
  cmbDays->setCurrentIndex(item >= 0 ? item : kKeepDays.indexOf("7"));
}

QString TF_Backup::restoreFolder() const {
  const QString chosen = edtFile->text().trimmed();
  // Only the folder has to exist, not the file itself, so a mistyped file name still opens the
  // dialog in the right place.
  if (!chosen.isEmpty() && QFileInfo(chosen).dir().exists()) return QFileInfo(chosen).absolutePath();
  const QString folder = edtPath->text().trimmed();
  if (!folder.isEmpty() && QDir(folder).exists()) return QDir(folder).absolutePath();
  return paths::programFolder();
}

void TF_Backup::pageChanged(int index) {
  // Index 1 is the restore page; entering it discards the earlier file and progress, so a file
  // must be chosen anew each time.
  if (index != 1) return;
  edtFile->clear();
  barRestore->setValue(0);
}

void TF_Backup::btnOKClick() {
  if (pages->currentIndex() == 0)
    backupClick();
  else
    restoreClick();
}

// Saves the settings first and then makes the backup, so the settings and the timer change even if
// the backup fails.
void TF_Backup::backupClick() {
  const QString folder = edtPath->text().trimmed();
  if (folder.isEmpty()) {
    msg::notify(QStringLiteral("备份路径必须填写！"));
    return;
  }
  db::Database& db = dm().db();
  backup::BackupSettings s;
  s.autoBackup = chkAuto->isChecked();
  s.exitBackup = chkExit->isChecked();
  s.hours = spnHours->value();
  s.keepDays = cmbDays->currentText().toInt();
  // A path of 128 characters is stored, one of 129 is stored as empty. The backup below still uses
  // the full path.
  s.folder = folder.size() <= kStoredPathLimit ? folder : QString();
  backup::saveBackupSettings(db, s);

  // The settings in memory are brought in line with the stored ones, so the running program
  // follows them without a restart.
  settings::backExit = s.exitBackup ? QStringLiteral("1") : QStringLiteral("0");
  settings::backAuto = s.autoBackup ? QStringLiteral("1") : QStringLiteral("0");
  settings::backSj = spnHours->value();
  controlBackupTimer(s.autoBackup ? spnHours->value() : 0);

  barBackup->setValue(0);
  // Taken once, so the backup and the later removal of old files work from the same moment.
  const QDateTime now = dates::currentDateTime();
  if (!ui::guard(this, [&] {
        // A backup that failed leaves the bar empty.
        auto empty = qScopeGuard([this] { barBackup->setValue(0); });
        backup::backupInto(db, folder, now, false, barProgress(barBackup));
        // Reached only when the job did not throw; dismissing the scope guard keeps the bar from
        // being reset.
        empty.dismiss();
      }))
    return;
  barBackup->setValue(100);
  msg::notify(QStringLiteral("备份完成！"));
  // Old files are removed only after a new backup has succeeded; a failure has already returned
  // above.
  backup::deleteBackupFiles(db, folder, now);
}

// Replaces the current data with the chosen file after a confirmation. The options name the
// program folder for the safety copy, and the operator and day are passed along with the progress
// callback.
void TF_Backup::restoreClick() {
  const QString file = edtFile->text().trimmed();
  if (file.isEmpty()) {
    msg::notify(QStringLiteral("恢复路径必须填写！"));
    return;
  }
  if (!msg::ask(QStringLiteral("恢复数据将用所选备份文件替换当前的全部数据，当前数据会先另存一份。\r\n\r\n是否继续恢复？")))
    return;
  db::Database& db = dm().db();
  backup::RestoreOptions options;
  options.safetyFolder = paths::programFolder();
  options.operatorName = state::curOperatorName;
  options.today = dates::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  options.progress = barProgress(barRestore);
  barRestore->setValue(0);
  if (!ui::guard(this, [&] {
        // Resets the bar on the way out if the restore throws; success dismisses it.
        auto empty = qScopeGuard([this] { barRestore->setValue(0); });
        backup::restoreFromFile(db, file, options);
        empty.dismiss();
      }))
    return;
  barRestore->setValue(100);
  // The restored settings rule from now on, the backup timer's among them.
  settings::loadSystemParams(db);
  // Must follow the reload, since both values come from the restored database. With automatic
  // backup off, 0 stops a timer that was running under the old settings.
  controlBackupTimer(settings::backAuto == QLatin1String("1") ? settings::backSj : 0);
  msg::notify(QStringLiteral("恢复完成！"));
}
