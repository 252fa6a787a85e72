/*
 * Exports the results of five queries to a new workbook, one sheet per query, and then records the
 * export day in qmx_fd. FormActivate prepares the dialog from the first qmx_fd row, and btnOKClick
 * passes the chosen folder and dates to exportBranchData. Progress comes back through a callback
 * that moves the bar, while a failure leaves as an exception and ends in the guard around the
 * call.
 */
#include "shell/settings/fdexport.h"

#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>

#include "core/datamodule/datamodule.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"
#include "platform/sheet/sheet.h"
#include "platform/ui/guard.h"
#include "core/state/dates.h"

namespace fdexport {

// The name is exact to the second, with a 24-hour clock: 2024-03-05 14:07:09 gives
// 系统数据库24_03_05_14_07_09.xlsx.
QString fileName(const QDateTime& at) {
  return QStringLiteral("系统数据库") + at.toString(QStringLiteral("yy_MM_dd_hh_mm_ss")) + QStringLiteral(".xlsx");
}

// Expects from and to as yyyy-MM-dd text, because the end of the day is appended to the second
// one. Returns the absolute path of the workbook; progress may be empty.
QString exportBranchData(db::Database& db, const QString& folder, const QString& from, const QString& to,
                         const QDateTime& now, const std::function<void(int)>& progress) {
  // Checked before any query runs, so a wrong folder costs no work. The folder must already exist;
  // it is not created here.
  if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir()) throw UserError(kFolderMissing);
  const QString path = QDir(folder).absoluteFilePath(fileName(now));
  // An existing workbook is never overwritten: a second export into the same folder within the
  // same second is refused.
  if (QFileInfo::exists(path)) throw UserError(kFileExists);
  // Sale dates carry a time of day: the end day counts whole.
  const db::Params range{from, to + QStringLiteral(" 23:59:59")};
  struct Source {
    const char* sql;
    // True when the SQL has the two date placeholders. It must match the text, since it decides
    // whether the two range values or no parameters are bound.
    bool ranged;
    int percent;
  };
  // The order here fixes the sheet names, which are just "1" to "5", so moving or inserting an
  // entry renumbers the sheets after it.
  const Source sources[] = {
      {"select * from qmx_goods order by id", false, 20},
      {"select g_sn,kc_sl,kc_cbj from qmx_kcsp order by id", false, 35},
      {"select l.gl_djh,l.ls_dj,l.ls_sl,l.a_name,l.ls_zhje,h.ls_xsrq from qmx_lsxssp l join qmx_lsxsd h "
       "on l.gl_djh=h.gl_djh where h.ls_xsrq>=? and h.ls_xsrq<=? order by l.id",
       true, 70},
      {"select l.gl_djh,l.th_dj,l.th_sl,l.a_name,l.th_zhje,h.th_xsrq from qmx_xsthsp l join qmx_xsthd h "
       "on l.gl_djh=h.gl_djh where h.th_xsrq>=? and h.th_xsrq<=? order by l.id",
       true, 95},
      {"select fd_sn,fd_name from qmx_fd order by id", false, 100},
  };
  std::vector<sheet::SheetData> sheets;
  {
    // One moment of the data for all five sheets.
    db::ScopedTransaction snapshot(db, db::ScopedTransaction::Mode::ReadOnly);
    int number = 0;
    for (const Source& s : sources) {
      const db::ResultSet rs = db.query(QString::fromLatin1(s.sql), s.ranged ? range : db::Params{});
      sheets.push_back({QString::number(++number), rs.columns, rs.rows, {}, {}, {}});
      // The queries fill only the first four fifths of the bar: 20, 35, 70, 95 and 100 become 16,
      // 28, 56, 76 and 80. The jump to 100 waits until the file and the export day are both
      // written.
      if (progress) progress(s.percent * 4 / 5);
    }
    snapshot.commit();
  }
  // The rows are already in memory, so the snapshot need not stay open while the file is written.
  sheet::writeWorkbook(path, sheets);
  if (!QFileInfo(path).isFile()) throw UserError(sheet::kUnwritable);
  // The last export day is written only once the workbook is complete.
  db::ScopedTransaction tx(db);
  // Without a where clause, each row of qmx_fd gets the day, not just the first one that the
  // dialog shows.
  db.exec("update qmx_fd set fd_dcrq=?", {now.date().toString(QStringLiteral("yyyy-MM-dd"))});
  tx.commit();
  if (progress) progress(100);
  return path;
}

}  // namespace fdexport

TF_FdExport::TF_FdExport(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_FdExport");
  setWindowTitle(QStringLiteral("数据导出"));
  dtpFrom = new QDateEdit(this);
  dtpFrom->setObjectName("dtpFrom");
  dtpTo = new QDateEdit(this);
  dtpTo->setObjectName("dtpTo");
  for (QDateEdit* d : {dtpFrom, dtpTo}) {
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
  }
  lblLast = new QLabel(this);
  lblLast->setObjectName("lblLast");
  edtPath = new QLineEdit(this);
  edtPath->setObjectName("edtPath");
  btnBrowse = new QPushButton(QStringLiteral("浏览"), this);
  btnBrowse->setObjectName("btnBrowse");
  bar = new QProgressBar(this);
  bar->setObjectName("bar");
  btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
  btnOK->setObjectName("btnOK");
  btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
  btnExit->setObjectName("btnExit");
  auto* g = new QGridLayout(this);
  g->addWidget(new QLabel(QStringLiteral("导出时间："), this), 0, 0);
  g->addWidget(dtpFrom, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("至"), this), 0, 2);
  g->addWidget(dtpTo, 0, 3);
  g->addWidget(lblLast, 1, 0, 1, 4);
  g->addWidget(new QLabel(QStringLiteral("导出路径："), this), 2, 0);
  g->addWidget(edtPath, 2, 1, 1, 2);
  g->addWidget(btnBrowse, 2, 3);
  g->addWidget(new QLabel(QStringLiteral("导出进度："), this), 3, 0);
  g->addWidget(bar, 3, 1, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnExit);
  g->addLayout(buttons, 4, 0, 1, 4);
  connect(btnBrowse, &QPushButton::clicked, this, [this] {
    // A cancelled folder choice returns an empty string, and the path typed before is then kept.
    const QString f = QFileDialog::getExistingDirectory(this, QStringLiteral("选择导出路径"), edtPath->text());
    if (!f.isEmpty()) edtPath->setText(f);
  });
  ui::connectGuarded(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
}


// Without a row in qmx_fd both buttons are disabled and the method returns early, leaving dates,
// path and bar untouched. Otherwise each activation sets both dates to the current day and the
// path to the program folder again.
void TF_FdExport::FormActivate() {
  const db::ResultSet rs = dm().db().query("select fd_sn,fd_name,fd_dcrq from qmx_fd order by id limit 1");
  const bool any = !rs.rows.empty();
  btnOK->setEnabled(any);
  btnBrowse->setEnabled(any);
  if (!any) {
    msg::notify(QStringLiteral("分店信息不存在，不能导出！"));
    return;
  }
  const auto& r = rs.rows[0];
  lblLast->setText(QStringLiteral("最后一次导出时间为：") + db::valueText(r[2]));
  setWindowTitle(QStringLiteral("数据导出(分店编号:") + db::valueText(r[0]) + QStringLiteral("分店名称:") +
                 db::valueText(r[1]) + QStringLiteral(")"));
  dtpFrom->setDate(dates::currentDate());
  dtpTo->setDate(dates::currentDate());
  edtPath->setText(paths::programFolder());
  bar->setValue(0);
}

void TF_FdExport::btnOKClick() {
  // Disabling the button stops clicks but not a direct call of this method, so the state set by
  // FormActivate is tested here too.
  if (!btnOK->isEnabled()) return;
  const QString folder = edtPath->text().trimmed();
  if (folder.isEmpty()) {
    msg::notify(QStringLiteral("导出路径不能为空，请重新输入！"));
    return;
  }
  bar->setValue(0);
  if (!ui::guard(this, [&] {
        // An export that failed leaves the bar empty.
        auto empty = qScopeGuard([this] { bar->setValue(0); });
        fdexport::exportBranchData(dm().db(), folder, dtpFrom->date().toString(QStringLiteral("yyyy-MM-dd")),
                                   dtpTo->date().toString(QStringLiteral("yyyy-MM-dd")), dates::currentDateTime(),
                                   [this](int percent) { bar->setValue(percent); });
        // Reached only when the export returned normally; it cancels the reset, so the bar stays
        // at 100 while the success message shows.
        empty.dismiss();
      }))
    return;
  msg::notify(QStringLiteral("备份完成！"));
  accept();
}
