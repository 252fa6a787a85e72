/*
 * Runs the year-end closing dialog: the user picks a cut-off date, confirms, optionally gets a
 * backup first, and the closing then deletes the data up to that date. Activation proposes a date
 * and loads the summary rows of earlier closings from qmx_nj, which are read again after a
 * successful closing and can be exported. The order question, backup, closing matters, because a
 * refusal or a failed backup has to stop the run before anything is deleted.
 */
#include "shell/backup/nzjs.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "core/backup/backupjobs.h"
#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "coreui/formats.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "coreui/exportpath.h"
#include "platform/grid/gridview.h"
#include "platform/ui/guard.h"
#include "shell/rules/yearend.h"
#include "core/state/dates.h"

TF_Nzjs::TF_Nzjs(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Nzjs");
  setWindowTitle(QStringLiteral("年终结算"));
  dtpDate = new QDateEdit(this);
  dtpDate->setObjectName("dtpDate");
  dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  dtpDate->setCalendarPopup(true);
  chkBackup = new QCheckBox(QStringLiteral("结算时备份数据库"), this);
  chkBackup->setObjectName("chkBackup");
  lblHint = new QLabel(this);
  lblHint->setObjectName("lblHint");
  grid = new grid::GridView(this);
  grid->setObjectName("grid");
  // The six summary columns share the grid's width: all of them in view.
  grid->setAutoWidth(true);
  btnOK = new QPushButton(QStringLiteral("确定结算"), this);
  btnOK->setObjectName("btnOK");
  btnExport = new QPushButton(QStringLiteral("导出"), this);
  btnExport->setObjectName("btnExport");
  btnExit = new QPushButton(QStringLiteral("退出"), this);
  btnExit->setObjectName("btnExit");

  auto* top = new QGridLayout;
  top->addWidget(new QLabel(QStringLiteral("结算日期："), this), 0, 0);
  top->addWidget(dtpDate, 0, 1);
  top->addWidget(chkBackup, 0, 2);
  top->addWidget(lblHint, 1, 0, 1, 3);
  top->addWidget(new QLabel(QStringLiteral("数据结算前一定要备份数据库。结算日期(含)及之前的数据将被删除。"), this), 2, 0, 1, 3);
  top->addWidget(new QLabel(QStringLiteral("提示：结算时需要较长时间，请耐心等待。"), this), 3, 0, 1, 3);
  top->addWidget(new QLabel(QStringLiteral("注：库存盘点项的数量为盘点数量，金额为库存数量。"), this), 4, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnExport);
  buttons->addWidget(btnExit);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(grid, 1);
  layout->addLayout(buttons);
  resize(720, 520);

  connect(dtpDate, &QDateEdit::dateChanged, this, [this] { dateChanged(); });
  ui::connectGuarded(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  ui::connectGuarded(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
  connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
}


void TF_Nzjs::FormActivate() {
  btnOK->setEnabled(true);
  chkBackup->setChecked(true);
  // defaultCutOff returns the date as text, so it has to be in the yyyy-MM-dd form parsed here;
  // other text would give an invalid QDate.
  dtpDate->setDate(QDate::fromString(yearend::defaultCutOff(dates::currentDate()), QStringLiteral("yyyy-MM-dd")));
  // QDateEdit emits dateChanged only when the value really changes. Reopening the form with the
  // same default date emits nothing, so the hint is set by hand.
  dateChanged();
  loadGrid();
}

void TF_Nzjs::dateChanged() {
  lblHint->setText(QStringLiteral("将删除： ") + dtpDate->date().toString(QStringLiteral("yyyy-MM-dd")) +
                   QStringLiteral(" 及该日期之前的全部数据！"));
}

void TF_Nzjs::loadGrid() {
  // The latest year comes first, with its rows in id order. The id is fetched too, but showColumns
  // leaves it out of the view.
  const db::ResultSet rs = dm().db().query(
      "select id,nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je from qmx_nj order by nj_year desc,id");
  grid->model()->setTable(rs.columns, rs.rows);
  grid->showColumns({"nj_jsrq", "nj_year", "nj_xm", "nj_ds", "nj_sl", "nj_je"});
  const std::pair<const char*, const char*> captions[] = {{"nj_jsrq", "结算日期"}, {"nj_year", "年份"},
                                                           {"nj_xm", "结算项目"},   {"nj_ds", "单据数"},
                                                           {"nj_sl", "数量"},       {"nj_je", "金额"}};
  for (const auto& [column, caption] : captions) grid->setCaption(column, QString::fromUtf8(caption));
  formats::setAmountColumnFormat(*grid, "nj_je");
  grid->setFooterVisible(true);
  grid->setSummary("nj_jsrq", grid::Summary::Count);
  // The footer counts rows under the date column and adds up these three: two rows with nj_ds 3
  // and 5 show 8.
  for (const char* c : {"nj_ds", "nj_sl", "nj_je"}) grid->setSummary(c, grid::Summary::Sum);
}

void TF_Nzjs::btnOKClick() {
  // The date is turned into text once, so the check, both questions and the closing itself work
  // with the same cut-off.
  const QString d = dtpDate->date().toString(QStringLiteral("yyyy-MM-dd"));
  db::Database& db = dm().db();
  // A date closed before costs one extra question; && skips that question for a new date. The
  // deletion warning below is asked in either case, and a "no" to either leaves the data and the
  // button untouched.
  if (yearend::closedAlready(db, d) &&
      !msg::ask(d + QStringLiteral("日期已经结算过了，还要重新结算吗？")))
    return;
  if (!msg::ask(QStringLiteral("数据结算前将备份数据库。\r\n\r\n结算日期【") + d +
                QStringLiteral("】及之前的所有数据将被删除。") + QStringLiteral("\r\n\r\n") +
                QStringLiteral("您确定要进行数据结算吗！")))
    return;
  // Off from here until the closing ends, so a second click during the long run cannot start
  // another one. It comes after the questions because their early returns do not switch it on
  // again.
  btnOK->setEnabled(false);
  if (chkBackup->isChecked()) {
    QString path;
    // Nothing is closed after a backup that failed, and the button works
    // again before the failure is shown (the guard keeps only the cursor:
    // the form's state at its start has the button off).
    if (!ui::guard(nullptr, [&] {
          // When backupInto throws, this runs while the exception leaves the lambda, so the button
          // is on before guard reports the failure. After a success dismiss() cancels it, and the
          // button stays off for the closing that follows.
          auto enable = qScopeGuard([this] { btnOK->setEnabled(true); });
          path = backup::backupInto(db, paths::programFolder(), dates::currentDateTime(), true);
          enable.dismiss();
        }))
      return;
    msg::notify(QStringLiteral("备份成功！备份文件保存在：") + path);
  }
  yearend::Options o;
  o.cutOff = d;
  o.today = dates::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  o.operatorName = state::curOperatorName;
  // The guard enables the button again when the closing fails and rolls back.
  yearend::closeYear(db, o);
  // Reads qmx_nj again so that the grid includes what the closing has just written.
  loadGrid();
  msg::notify(QStringLiteral("结算完成！"));
  btnOK->setEnabled(true);
}

void TF_Nzjs::exportTo(const QString& path) { coreui::exportGridTo(*grid, path); }

void TF_Nzjs::btnExportClick() {
  // An empty path means there is no target to write to, so nothing is exported.
  const QString path = coreui::askExportPath(this);
  if (!path.isEmpty()) exportTo(path);
}
