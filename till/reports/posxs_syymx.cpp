/*
 * Totals one cashier's sold goods per article between two dates and puts them on screen, on paper
 * or in an export file. A search queries the logged-in operator's rows into `rows` and hands them
 * to the grid. Printing passes that same table on without a new query, while the export reads the
 * grid itself. Activation sets both dates before it searches, because the search takes its period
 * from the date fields.
 */
#include "till/reports/posxs_syymx.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/exportpath.h"
#include "coreui/formats.h"
#include "platform/base/paths.h"
#include "platform/grid/gridview.h"
#include "platform/report/report.h"
#include "platform/ui/guard.h"
#include "till/rules/cashierreports.h"

namespace till {

void printCashierDetail(report::Report& report, const DataTable& rows, const QString& operatorName,
                        const QDate& from, const QDate& to, const std::function<void(report::Report&)>& show) {
  report.load(paths::inProgram(tillPaper(dm().db(), QStringLiteral("possyymx")).templateFile));
  // Stored and typed texts reach the template as data, never as expressions.
  const QString values = QStringLiteral("CashierDetail");
  // A table of exactly one row carries the heading values, so the operator's name stays plain data
  // whatever characters it contains. The order of the values in that row must match the order of
  // the columns.
  DataTable v;
  v.columns = {QStringLiteral("title"), QStringLiteral("date1"), QStringLiteral("date2")};
  v.rows.push_back({QStringLiteral("当前收银员“") + operatorName + QStringLiteral("”明细"), periodStart(from),
                    periodEnd(to)});
  report.setDataSet(values, v);
  // Each heading variable is pointed at its column by a quoted reference: for `title` the text
  // built is CashierDetail."title". Template and code are thus tied together by these three names;
  // renaming a column here means changing the template too.
  for (const QString& name : v.columns) report.setVariable(name, values + QStringLiteral(".\"") + name + '"');
  report.setDataSet(QStringLiteral("frxDBDataset1"), rows);
  // An unset `show` falls back to the preview window; a set one receives the fully loaded report
  // and decides where it goes.
  if (show)
    show(report);
  else
    report.showPreview();
}

}  // namespace till

TF_Posxs_Syymx::TF_Posxs_Syymx(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Posxs_Syymx");
  setWindowTitle(QStringLiteral("打印当前收银员明细"));
  auto* v = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  sdate = new QDateEdit(this);
  sdate->setObjectName("sdate");
  eDate = new QDateEdit(this);
  eDate->setObjectName("eDate");
  for (QDateEdit* d : {sdate, eDate}) {
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
  }
  btnSearch = new QPushButton(QStringLiteral("查询(F2)"), this);
  btnPrint = new QPushButton(QStringLiteral("打印明细(F3)"), this);
  btnExport = new QPushButton(QStringLiteral("导出Excel(F4)"), this);
  btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
  top->addWidget(new QLabel(QStringLiteral("开始时间："), this));
  top->addWidget(sdate);
  top->addWidget(new QLabel(QStringLiteral("截止时间："), this));
  top->addWidget(eDate);
  for (QPushButton* b : {btnSearch, btnPrint, btnExport, btnExit}) top->addWidget(b);
  top->addStretch();
  v->addLayout(top);
  cxGrid1 = new grid::GridView(this);
  cxGrid1->setObjectName("cxGrid1");
  cxGrid1->setFooterVisible(true);
  cxGrid1->setCountCaption(QStringLiteral("品种："));
  v->addWidget(cxGrid1, 1);
  auto* note = new QLabel(QStringLiteral("说明：查询的商品总金额不包括抹零金额"), this);
  note->setStyleSheet("color: blue");
  v->addWidget(note);
  connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
  connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
  connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
  connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
  resize(760, 520);
}

// The title is built here and not just in the constructor because it names the operator logged in
// at the moment of activation. `today` is a replaceable function, so both dates follow whatever
// clock has been set.
void TF_Posxs_Syymx::FormActivate() {
  setWindowTitle(QStringLiteral("打印当前收银员“") + state::curOperatorName + QStringLiteral("”明细"));
  sdate->setDate(today());
  eDate->setDate(today());
  btnSearchClick();
}

void TF_Posxs_Syymx::btnSearchClick() {
  // The result stays in the member `rows` because btnPrintClick prints from it later.
  rows = dm().db().query(till::cashierDetail(dm().db(), state::curOperatorName, sdate->date(), eDate->date()));
  cxGrid1->model()->setTable(rows.columns, rows.rows);
  const std::pair<const char*, const char*> captions[] = {
      {"g_sn", "商品编号"}, {"gname", "商品名称"}, {"sl", "商品数量"}, {"zje", "商品金额"}};
  QStringList shown;
  // This list decides both the headings and which columns appear, in this order; a column the
  // query returns but the list lacks is not among those shown.
  for (const auto& [column, text] : captions) {
    cxGrid1->setCaption(column, QString::fromUtf8(text));
    shown << column;
  }
  cxGrid1->showColumns(shown);
  cxGrid1->setSummary("sl", grid::Summary::Sum);
  cxGrid1->setSummary("zje", grid::Summary::Sum);
  formats::setQtyColumnFormat(*cxGrid1, "sl");
  formats::setQtyFooterFormat(*cxGrid1, "sl");
  formats::setAmountColumnFormat(*cxGrid1, "zje");
  formats::setTotalFooterFormat(*cxGrid1, "zje");
}

void TF_Posxs_Syymx::btnPrintClick() {
  report::Report r;
  till::printCashierDetail(r, rows, state::curOperatorName, sdate->date(), eDate->date(), preview);
}

void TF_Posxs_Syymx::btnExportClick() {
  // With no records the method ends before a path is asked for. An empty path, from the dialog or
  // from a set `askExportPath`, also ends it without writing.
  if (cxGrid1->recordCount() == 0) return;
  const QString path = askExportPath ? askExportPath() : coreui::askExportPath(this);
  if (!path.isEmpty()) coreui::exportGridTo(*cxGrid1, path);
}

void TF_Posxs_Syymx::keyPressEvent(QKeyEvent* e) {
  // F3 counts when pressed without a modifier; Shift+F3, for example, goes on to BaseDialog like
  // every other key.
  if (e->key() == Qt::Key_F3 && e->modifiers() == Qt::NoModifier) {
    ui::guard(this, [this] { btnPrintClick(); });
    return;
  }
  BaseDialog::keyPressEvent(e);
}
