#include "shell/sjtx.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "platform/base/errors.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/report/report.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "shell/reminders.h"
#include "shell/sjtxgl_add.h"
#include "shell/sjtxgl_modi.h"

TF_Sjtx::TF_Sjtx(QWidget* parent) : ListScreen("TF_Sjtx", QStringLiteral("今日事件提醒"), "Q_Sjtx3", parent) {
  setColumns({{"g_sn", QStringLiteral("商品编号")},
              {"g_name", QStringLiteral("商品名称")},
              {"dw_name", QStringLiteral("单位")},
              {"gg_name", QStringLiteral("规格型号")},
              {"color_name", QStringLiteral("颜色")},
              {"tx_sj", QStringLiteral("提醒时间")},
              {"tx_dx", QStringLiteral("提醒对象")},
              {"tx_note", QStringLiteral("提醒内容")}});
  addButton(QStringLiteral("增加"), [this] { btnAddClick(); });
  addButton(QStringLiteral("修改"), [this] { btnModiClick(); });
  addButton(QStringLiteral("删除"), [this] { btnDelClick(); });
  addButton(QStringLiteral("导出"), [this] { btnExportClick(); });
  addButton(QStringLiteral("打印"), [this] { btnPrintClick(); });
  addButton(QStringLiteral("退出"), [this] { reject(); });
  addMenuItem(QStringLiteral("增加(&W)"), [this] { btnAddClick(); });
  addMenuItem(QStringLiteral("修改(&X)"), [this] { btnModiClick(); });
  addMenuItem(QStringLiteral("删除(&Y)"), [this] { btnDelClick(); });
  addMenuItem(QStringLiteral("导出到Excel(&E)"), [this] { btnExportClick(); });
  addMenuItem(QStringLiteral("打印(&Z)"), [this] { btnPrintClick(); });
  setQuickSearch(QStringLiteral("输入商品或事件信息进行查询："), {"g_sn", "g_name", "g_jm", "tx_note"},
                 [](const QString& t) { return sanitizeText(t); });

  showReport = [this](report::Report& r) { r.showPreview(this); };
  date1 = new QDateEdit(this);
  date2 = new QDateEdit(this);
  for (QDateEdit* d : {date1, date2}) {
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
  }
  cbNoPopup = new QCheckBox(QStringLiteral("程序启动时不再弹出本窗口"), this);
  toolbar()->addWidget(new QLabel(QStringLiteral("提醒时间："), this));
  toolbar()->addWidget(date1);
  toolbar()->addWidget(new QLabel(QStringLiteral("至"), this));
  toolbar()->addWidget(date2);
  toolbar()->addWidget(cbNoPopup);
}

void TF_Sjtx::FormActivate() {
  cbNoPopup->setChecked(db::valueText(dm().db().scalar(
                            QStringLiteral("select t_sjtx from qmx_txdisp order by id limit 1"))) == QLatin1String("1"));
  date1->setDate(today);
  date2->setDate(today);
  search();
}

void TF_Sjtx::search() {
  // The keyword box filters the loaded rows; the period and today pick them.
  const reminders::Statement s = reminders::searchStatement({}, date1->date(), date2->date(), today);
  openList(s.sql, s.params);
}

void TF_Sjtx::btnAddClick() {
  windowing::runModal(forms::get<TF_Sjtxgl_Add>());
  reopen();
}

void TF_Sjtx::btnModiClick() {
  if (!hasRows()) return;
  TF_Sjtxgl_Modi& f = forms::get<TF_Sjtxgl_Modi>();
  f.reminderId = currentValue("id").toInt();
  windowing::runModal(f);
  reopen();
}

void TF_Sjtx::btnDelClick() {
  if (!hasRows()) return;
  if (!msg::ask(QStringLiteral("您确定要删除该提醒信息吗！"))) return;
  reminders::remove(dm().db(), currentValue("id").toInt());
  reopen();
}

void TF_Sjtx::btnExportClick() {
  if (!hasRows()) return;
  const QString path = QFileDialog::getSaveFileName(this, {}, {}, QStringLiteral("(*.xls)"));
  if (!path.isEmpty()) exportList(path);
}

void TF_Sjtx::btnPrintClick() {
  if (!hasRows()) return;
  report::Report r;
  r.load(paths::inProgram(QStringLiteral("report/sjtxsp.fr3")));
  r.setDataSet(QStringLiteral("sjtxsp"), shownTable());
  r.setVariable(QStringLiteral("date1"), QLatin1Char('\'') + date1->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\''));
  r.setVariable(QStringLiteral("date2"), QLatin1Char('\'') + date2->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\''));
  showReport(r);
}

void TF_Sjtx::storeSwitch() {
  dm().db().exec(QStringLiteral("update qmx_txdisp set t_sjtx = ?"),
                 {cbNoPopup->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});
}

void TF_Sjtx::done(int r) {
  try {
    storeSwitch();
  } catch (...) {
    errors::handle(std::current_exception());
  }
  ListScreen::done(r);
}
