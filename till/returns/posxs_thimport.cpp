/*
 * Lets the user find an earlier till sale and hands its number to the caller. A search fills the
 * upper grid from the period, the key text and, where the setting demands it, the operator; the
 * lower grid then shows the lines of the current sale. Accepting stores the number in `picked`
 * before the dialog closes, and the caller reads it after the modal run. `headers` must match the
 * upper grid row for row, because the current row is looked up in it.
 */
#include "till/returns/posxs_thimport.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/exportpath.h"
#include "coreui/formats.h"
#include "coreui/lists/periodpicker.h"
#include "platform/grid/captionedgrid.h"
#include "platform/grid/gridview.h"
#include "platform/ui/guard.h"
#include "till/rules/tillreturn.h"

TF_Posxs_ThImport::TF_Posxs_ThImport(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Posxs_ThImport");
  setWindowTitle(QStringLiteral("POS销售信息"));
  auto* v = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  // The helper fills in the two date fields, so it has to run before the period button is given
  // them.
  lists::addPickerDates(top, this, QStringLiteral("销售日期："), tdate1, tdate2);
  // The lambda calls the member `today` at the time of use, so a replacement set after
  // construction is respected.
  btnPeriod = lists::addPeriodButton(top, this, tdate1, tdate2, [this] { btnSearchClick(); }, [this] { return today(); });
  tkey = lists::addPickerKey(top, this, QStringLiteral("请输入单据号/会员编号或姓名查询："));
  btnSearch = new QPushButton(QStringLiteral("查询(F2)"), this);
  btnOk = new QPushButton(QStringLiteral("确定(F5)"), this);
  btnExport = new QPushButton(QStringLiteral("导出"), this);
  btnExit = new QPushButton(QStringLiteral("退出"), this);
  for (QPushButton* b : {btnSearch, btnOk, btnExport, btnExit}) top->addWidget(b);
  v->addLayout(top);
  lists::addPickerGrids(v, this, 1, 0, cxGrid1, lblDetail, cxGrid2);
  cxGrid2->setFixedHeight(245);
  connect(btnSearch, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { btnSearchClick(); }); });
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(btnExport, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { btnExportClick(); }); });
  connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
  connect(cxGrid1->view(), &QTableView::clicked, this, [this] { ui::guard(this, [this] { showLines(); }); });
  // A double click on a sale does the same as the OK button.
  connect(cxGrid1->view(), &QTableView::doubleClicked, this, [this] { btnOkClick(); });
  resize(1000, 620);
}

void TF_Posxs_ThImport::FormActivate() {
  // A number from an earlier run must not survive, as the caller takes an empty `picked` to mean
  // that nothing was chosen.
  picked.clear();
  const QDate d = today();
  // The period runs from the first of the month to today: on 17 May it is 1 May to 17 May. The
  // dates and the empty key must be in place before the search reads them.
  tdate1->setDate(QDate(d.year(), d.month(), 1));
  tdate2->setDate(d);
  tkey->clear();
  btnSearchClick();
}

void TF_Posxs_ThImport::btnSearchClick() {
  // The operator's number is passed when the setting is "1" and the role is not the
  // administrator's; in all other cases an empty text takes its place.
  const bool bound = settings::csCgyh == QLatin1String("1") && !state::isAdminRole();
  headers = till::returnableSales(dm().db(), tdate1->date().toString(QStringLiteral("yyyy-MM-dd")),
                                  tdate2->date().toString(QStringLiteral("yyyy-MM-dd")), tkey->text(),
                                  bound ? state::curOperatorSn : QString());
  {
    // The selection model stays silent while the table is replaced and the first row chosen. The
    // blocker ends with this block, and the lines are then loaded once by the direct call to
    // showLines.
    const QSignalBlocker b(cxGrid1->view()->selectionModel());
    cxGrid1->model()->setTable(headers.columns, headers.rows);
    grid::Captions captions{{"pos_xsrq", "销售日期"}, {"gl_djh", "单据号"}, {"pos_sfje", "总金额"},
                            {"pos_xj", "现金"},       {"pos_czk", "储值卡"}, {"pos_yhk", "银行卡"},
                            {"pos_wxje", "微信"},     {"pos_zfbje", "支付宝"}, {"hy_bh", "会员卡号"},
                            {"hy_name", "会员名称"}};
    if (!settings::canSeeSalePrice)
      captions.removeIf([](const auto& c) { return c.first == QLatin1String("pos_sfje"); });
    grid::showCaptionedColumns(*cxGrid1, captions);
    cxGrid1->setColumnWidth("pos_xsrq", 150);
    cxGrid1->setColumnWidth("gl_djh", 130);
    for (const char* c : {"pos_sfje", "pos_xj", "pos_czk", "pos_yhk", "pos_wxje", "pos_zfbje"}) {
      formats::setAmountColumnFormat(*cxGrid1, c);
      cxGrid1->setSummary(c, grid::Summary::Sum);
      formats::setTotalFooterFormat(*cxGrid1, c);
    }
    if (headers.size() > 0) cxGrid1->setCurrentRow(0);
  }
  showLines();
}

QString TF_Posxs_ThImport::currentNumber() const {
  const int row = cxGrid1->currentRow();
  // The range check covers an empty list and a grid without a current row; both give an empty
  // number, which showLines and btnOkClick test for.
  return row >= 0 && row < headers.size() ? headers.text(row, "gl_djh") : QString();
}

void TF_Posxs_ThImport::showLines() {
  const QString no = currentNumber();
  // Without a current sale no query is made, and the empty table clears the lines of the sale
  // shown before.
  lines = no.isEmpty() ? DataTable{} : till::returnableSaleLines(dm().db(), no);
  lblDetail->setText(QStringLiteral("单据详细信息：") + no);
  cxGrid2->model()->setTable(lines.columns, lines.rows);
  // Without the right to see sale prices, unit price and amount are left out and just name and
  // quantity are listed.
  if (settings::canSeeSalePrice)
    grid::showCaptionedColumns(*cxGrid2,
                               {{"g_name", "商品名称"}, {"pos_dj", "单价"}, {"pos_sl", "数量"}, {"pos_zje", "金额"}});
  else
    grid::showCaptionedColumns(*cxGrid2, {{"g_name", "商品名称"}, {"pos_sl", "数量"}});
  formats::setAmountColumnFormat(*cxGrid2, "pos_dj");
  formats::setAmountColumnFormat(*cxGrid2, "pos_zje");
  formats::setQtyColumnFormat(*cxGrid2, "pos_sl");
  cxGrid2->setSummary("pos_sl", grid::Summary::Sum);
  cxGrid2->setSummary("pos_zje", grid::Summary::Sum);
  formats::setQtyFooterFormat(*cxGrid2, "pos_sl");
  formats::setTotalFooterFormat(*cxGrid2, "pos_zje");
}

void TF_Posxs_ThImport::btnOkClick() {
  const QString no = currentNumber();
  // With no current sale the dialog stays open and `picked` keeps its value.
  if (no.isEmpty()) return;
  picked = no;
  accept();
}

void TF_Posxs_ThImport::btnExportClick() {
  // The export covers the list of sales, not the lines below it. An empty list or an empty path
  // ends it without writing.
  if (headers.empty()) return;
  const QString path = coreui::askExportPath(this);
  if (path.isEmpty()) return;
  coreui::exportGridTo(*cxGrid1, path);
}

void TF_Posxs_ThImport::resizeEvent(QResizeEvent* e) {
  BaseDialog::resizeEvent(e);
  // Up to a height of 650 the lower grid is fixed at 245; above that it takes half of what remains
  // after 260. A height of 900 gives (900 - 260) / 2 = 320.
  cxGrid2->setFixedHeight(height() <= 650 ? 245 : (height() - 260) / 2);
}
