/*
 * Resets the program's data through a two-page dialog. The first page leads either to the second
 * page or to a step-by-step guide, and the second page chooses between keeping the master data and
 * recreating the tables. The clearing offers a backup, asks for a final confirmation, changes the
 * database and reloads the system parameters. The guide is reached through a callback held outside
 * the dialog, which has to be set before the first page can open it.
 */
#include "shell/backup/sjql.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/backup/backupjobs.h"
#include "core/datamodule/datamodule.h"
#include "core/schema/schema.h"
#include "core/state/settings.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"
#include "platform/ui/guard.h"
#include "core/state/dates.h"

namespace {

// A function-local static is built on first use, so the opener can be set at any time, even before
// a dialog exists. It is empty until setGuideOpener is called, so callers test it first.
std::function<void()>& guideOpener() {
  static std::function<void()> opener;
  return opener;
}

QHBoxLayout* buttonRow(QPushButton* ok, QPushButton* exit) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(exit);
  return row;
}

}  // namespace

void TF_Sjql::setGuideOpener(std::function<void()> opener) { guideOpener() = std::move(opener); }

TF_Sjql::TF_Sjql(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Sjql");
  setWindowTitle(QStringLiteral("软件数据清理(系统初始化)"));
  pages = new QStackedWidget(this);

  auto* first = new QWidget(pages);
  auto* l1 = new QVBoxLayout(first);
  l1->addWidget(new QLabel(QStringLiteral("操作方式选择"), first));
  rbManual = new QRadioButton(QStringLiteral("我对软件很熟悉，直接进入数据清理界面，手动处理。"), first);
  rbManual->setObjectName("rbManual");
  rbGuide = new QRadioButton(QStringLiteral("我对软件不是特别了解，打开使用向导按步骤进行。"), first);
  rbGuide->setObjectName("rbGuide");
  l1->addWidget(rbManual);
  l1->addWidget(rbGuide);
  l1->addWidget(new QLabel(QStringLiteral("说明：使用向导将按步骤引导您完成数据清理和基本设置。"), first));
  btnOK1 = new QPushButton(QStringLiteral("确定(F5)"), first);
  btnOK1->setObjectName("btnOK1");
  btnExit1 = new QPushButton(QStringLiteral("退出(Esc)"), first);
  btnExit1->setObjectName("btnExit1");
  l1->addLayout(buttonRow(btnOK1, btnExit1));
  pages->addWidget(first);

  auto* second = new QWidget(pages);
  auto* l2 = new QVBoxLayout(second);
  for (const char* note : {"1：系统初始化将删除所有营业数据；", "2：数据删除后将不可恢复；",
                           "3：保留基本信息是指保留商品信息、用户、客户、\r供货商等基本信息，并将库存清零。"})
    l2->addWidget(new QLabel(QString::fromUtf8(note), second));
  rbKeep = new QRadioButton(QStringLiteral("保留基本信息"), second);
  rbKeep->setObjectName("rbKeep");
  rbAll = new QRadioButton(QStringLiteral("删除所有数据(admin密码为空)"), second);
  rbAll->setObjectName("rbAll");
  l2->addWidget(rbKeep);
  l2->addWidget(rbAll);
  btnOK2 = new QPushButton(QStringLiteral("确定(F6)"), second);
  btnOK2->setObjectName("btnOK2");
  btnExit2 = new QPushButton(QStringLiteral("退出(Esc)"), second);
  btnExit2->setObjectName("btnExit2");
  l2->addLayout(buttonRow(btnOK2, btnExit2));
  pages->addWidget(second);

  // The two pairs of choices are apart from each other.
  auto* g1 = new QButtonGroup(this);
  g1->addButton(rbManual);
  g1->addButton(rbGuide);
  auto* g2 = new QButtonGroup(this);
  g2->addButton(rbKeep);
  g2->addButton(rbAll);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  ui::connectGuarded(btnOK1, &QPushButton::clicked, this, [this] { btnOK1Click(); });
  ui::connectGuarded(btnOK2, &QPushButton::clicked, this, [this] { btnOK2Click(); });
  connect(btnExit1, &QPushButton::clicked, this, [this] { reject(); });
  connect(btnExit2, &QPushButton::clicked, this, [this] { reject(); });
}


void TF_Sjql::FormActivate() {
  // Each activation returns to the first page with the gentler choices, guide and keep, so an
  // earlier "delete everything" is never carried over.
  pages->setCurrentIndex(0);
  rbGuide->setChecked(true);
  rbKeep->setChecked(true);
}

void TF_Sjql::confirmKey() {
  // Works on the first page only. On the second page the confirm key does nothing, so pressing it
  // twice in a row cannot start the deletion. The guard stands in for the one that connectGuarded
  // gives the button.
  if (pages->currentIndex() == 0) ui::guard(this, [this] { btnOK1Click(); });
}

void TF_Sjql::keyPressEvent(QKeyEvent* e) {
  // F6 clears from either page.
  if (e->key() == Qt::Key_F6) {
    // From the first page rbKeep is still as FormActivate preset it, so F6 there takes the branch
    // that keeps the master data. The questions in btnOK2Click are asked all the same.
    ui::guard(this, [this] { btnOK2Click(); });
    return;
  }
  BaseDialog::keyPressEvent(e);
}

void TF_Sjql::btnOK1Click() {
  if (rbManual->isChecked()) {
    pages->setCurrentIndex(1);
    return;
  }
  // The dialog leaves the screen before the guide opens and is finished as rejected once the guide
  // returns. Without an opener it just closes.
  hide();
  if (guideOpener()) guideOpener()();
  reject();
}

void TF_Sjql::btnOK2Click() {
  db::Database& db = dm().db();
  if (msg::ask(QStringLiteral("系统初始化之前建议先备份数据库，现在是否备份数据库？"))) {
    QString path;
    // Only a UserError is reported here. Any other exception leaves the method at this point, also
    // before the deletion.
    try {
      path = backup::backupInto(db, paths::programFolder(), dates::currentDateTime());
    } catch (const UserError& e) {
      // Nothing is deleted after a backup that failed.
      msg::notify(e.text());
      return;
    }
    msg::notify(QStringLiteral("备份成功！备份文件保存在") + path);
  }
  // This question comes whether or not a backup was made. A "no" closes the dialog with the data
  // unchanged, and a backup already written stays on disk.
  if (!msg::ask(QStringLiteral("是否要删除所有营业数据？"))) {
    reject();
    return;
  }
  if (rbKeep->isChecked())
    schema::clearBusinessDataAndStock(db);
  else
    schema::createAllTables(db);
  // The parameters in memory were read before the clearing, so they are loaded again to match what
  // the database now holds.
  settings::loadSystemParams(db);
  msg::notify(QStringLiteral("删除完成！"));
  accept();
}
