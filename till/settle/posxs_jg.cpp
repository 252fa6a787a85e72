/*
 * Lists held sales for a date range and member search text, shows the lines of the selected sale
 * beneath, and lets the user recall, delete or print. The constructor builds the widgets and
 * wiring, and activation then sets both dates to today and runs the first search. Each search
 * refills the upper grid and then the lower one, so the two stay in step. Recall, delete and
 * detail printing take their document number from the upper grid's current row, so an empty grid
 * yields an empty number. A successful recall closes the dialog as accepted, while a delete
 * refreshes the list and leaves it open.
 */
#include "till/settle/posxs_jg.h"

#include <QDateEdit>
#include <QTableView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/db/database.h"
#include "coreui/formats.h"
#include "coreui/lists/periodpicker.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/report/report.h"
#include "till/rules/heldsales.h"
#include "till/rules/session.h"

// Keeps a reference to the session, not a copy, so the session must outlive the dialog. No query
// is run here.
TF_Posxs_Jg::TF_Posxs_Jg(till::TillSession& session, QWidget* parent) : BaseDialog(parent), session_(session) {
  setObjectName("TF_Posxs_Jg");
  setWindowTitle(QStringLiteral("解挂"));
  auto* v = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  lists::addPickerDates(top, this, QStringLiteral("查询时间："), tdate1, tdate2);
  // today is wrapped in a lambda so that it is read at call time; a function assigned to it after
  // construction still takes effect.
  btnPeriod = lists::addPeriodButton(top, this, tdate1, tdate2, [this] { search(); }, [this] { return today(); });
  tkey = lists::addPickerKey(top, this, QStringLiteral("按会员编号或姓名查询："));
  btnSearch = new QPushButton(QStringLiteral("查询(F2)"), this);
  top->addWidget(btnSearch);
  v->addLayout(top);
  auto* buttons = new QHBoxLayout;
  btnRecall = new QPushButton(QStringLiteral("解挂F5"), this);
  btnPrint = new QPushButton(QStringLiteral("打印"), this);
  auto* printMenu = new QMenu(btnPrint);
  printMenu->addAction(QStringLiteral("汇总表(&Y)"), this, [this] { printSummary(); });
  printMenu->addAction(QStringLiteral("明细表(&Z)"), this, [this] { printDetail(); });
  btnPrint->setMenu(printMenu);
  btnDelete = new QPushButton(QStringLiteral("删除F3"), this);
  btnExit = new QPushButton(QStringLiteral("退出Esc"), this);
  for (QPushButton* b : {btnRecall, btnPrint, btnDelete, btnExit}) buttons->addWidget(b);
  buttons->addStretch();
  v->addLayout(buttons);

  lists::addPickerGrids(v, this, 3, 2, cxGrid1, lblDetail, cxGrid2);
  // Captions are keyed by result column name, so a column renamed in the query must be renamed
  // here too. The same holds for the line grid below.
  const std::pair<const char*, const char*> heads[] = {{"gl_djh", "单据编号"}, {"pos_xsrq", "挂单日期"},
                                                       {"hy_bh", "会员编号"},  {"hy_name", "会员姓名"},
                                                       {"pos_yfje", "应付金额"}, {"a_name", "操作员"}};
  for (const auto& [c, caption] : heads) cxGrid1->setCaption(QString::fromLatin1(c), QString::fromUtf8(caption));
  cxGrid1->setSummary("gl_djh", grid::Summary::Count);
  cxGrid1->setSummary("pos_yfje", grid::Summary::Sum);
  const std::pair<const char*, const char*> lines[] = {{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"pos_dj", "单价"},
                                                       {"pos_dzl", "折扣"},  {"zhdj", "折后单价"},   {"pos_sl", "数量"},
                                                       {"pos_zje", "金额"}};
  for (const auto& [c, caption] : lines) cxGrid2->setCaption(QString::fromLatin1(c), QString::fromUtf8(caption));
  cxGrid2->setSummary("g_sn", grid::Summary::Count);
  cxGrid2->setSummary("pos_sl", grid::Summary::Sum);
  cxGrid2->setSummary("pos_zje", grid::Summary::Sum);

  connect(btnSearch, &QPushButton::clicked, this, [this] { search(); });
  connect(btnRecall, &QPushButton::clicked, this, [this] { btnRecallClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
  // A click on a row reloads the lower grid for the sale that is now current.
  connect(cxGrid1->view(), &QAbstractItemView::clicked, this, [this] { showLines(); });
  auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
  connect(f3, &QShortcut::activated, this, [this] { btnDeleteClick(); });
  resize(900, 600);
}

// Sets number formats before loading data, then resets the range to today, so dates picked earlier
// are lost on activation. The search must come last because it reads both date fields.
void TF_Posxs_Jg::FormActivate() {
  for (const char* c : {"pos_yfje"}) formats::setQtyColumnFormat(*cxGrid1, c);
  formats::setQtyFooterFormat(*cxGrid1, "pos_yfje");
  for (const char* c : {"pos_dj", "zhdj", "pos_sl"}) formats::setQtyColumnFormat(*cxGrid2, c);
  formats::setQtyFooterFormat(*cxGrid2, "pos_sl");
  formats::setAmountColumnFormat(*cxGrid2, "pos_zje");
  formats::setTotalFooterFormat(*cxGrid2, "pos_zje");
  tdate1->setDate(today());
  tdate2->setDate(today());
  search();
}

void TF_Posxs_Jg::search() {
  const db::ResultSet r = till::heldSales(session_.db(), tdate1->date(), tdate2->date(), tkey->text());
  cxGrid1->model()->setTable(r.columns, r.rows);
  cxGrid1->setColumnVisible("hy_sn", false);
  // Selecting the first row gives showLines a current sale; with no rows, showLines clears the
  // lower grid instead.
  if (r.size() > 0) cxGrid1->setCurrentRow(0);
  showLines();
}

QString TF_Posxs_Jg::currentNumber() const {
  const int row = cxGrid1->currentRow();
  // Guards against no selection and a row index past the end: with 3 rows, -1 and 3 both give an
  // empty string, while 0 to 2 give a number.
  if (row < 0 || row >= cxGrid1->model()->rowCount()) return {};
  return cxGrid1->model()->value(row, "gl_djh").toString();
}

void TF_Posxs_Jg::showLines() {
  const QString n = currentNumber();
  lblDetail->setText(QStringLiteral("单据 ") + n + QStringLiteral(" 的详细信息"));
  // Without a number the old lines are cleared, so they can't be mistaken for those of another
  // sale.
  if (n.isEmpty()) {
    cxGrid2->model()->clear();
    return;
  }
  const db::ResultSet r = till::heldLines(session_.db(), n);
  cxGrid2->model()->setTable(r.columns, r.rows);
  cxGrid2->setColumnVisible("gl_djh", false);
}

bool TF_Posxs_Jg::btnRecallClick() {
  const QString n = currentNumber();
  if (n.isEmpty()) return false;
  try {
    till::recallHeldSale(session_, n);
  } catch (const UserError& e) {
    // A refused recall shows the reason and reloads the list, since the shown rows may be out of
    // date. The dialog stays open for another choice.
    msg::notify(e.text());
    search();
    return false;
  }
  accept();
  return true;
}

bool TF_Posxs_Jg::btnDeleteClick() {
  const QString n = currentNumber();
  // The emptiness test comes first, so the question is not asked when no sale is selected.
  if (n.isEmpty() || !msg::ask(till::kDeleteHeldQuestion)) return false;
  try {
    till::deleteHeldSale(session_.db(), n);
  } catch (const UserError& e) {
    msg::notify(e.text());
  }
  // Runs after a refused delete as well, so the grids show what the database now holds.
  search();
  return true;
}

void TF_Posxs_Jg::preview(const QString& file, bool lines) {
  report::Report r;
  r.load(paths::inProgram(file));
  // The quote marks are part of the value handed to the template: 5 March 2024 becomes
  // '2024-03-05', quotes included.
  const auto quoted = [](const QDate& d) { return QLatin1Char('\'') + d.toString("yyyy-MM-dd") + QLatin1Char('\''); };
  r.setVariable("date1", quoted(tdate1->date()));
  r.setVariable("date2", quoted(tdate2->date()));
  // Detail covers just the current sale. Summary queries again with the filter fields as they
  // stand, so it can differ from the grid if they were edited after the last search.
  if (lines)
    r.setDataSet("frxDBDataset2", till::heldLines(session_.db(), currentNumber()));
  else
    r.setDataSet("frxDBDataset1", till::heldSales(session_.db(), tdate1->date(), tdate2->date(), tkey->text()));
  if (showReport)
    showReport(r);
  else
    r.showPreview(this);
}

void TF_Posxs_Jg::printSummary() { preview(QStringLiteral("report/posjghzb.fr3"), false); }
void TF_Posxs_Jg::printDetail() { preview(QStringLiteral("report/posjgmxb.fr3"), true); }
