/*
 * Lists the sales of a date range, shows the lines of the selected one and prints its receipt
 * again. btnSearchClick fills headers and the upper grid, and showLines then fetches the lines for
 * the lower grid. Both showLines and btnPrintClick learn the sale from currentNumber, which uses
 * the grid's row as an index into headers, so the two must be replaced together.
 */
#include "till/reports/posxs_dyxp.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "coreui/formats.h"
#include "coreui/lists/periodpicker.h"
#include "platform/base/messages.h"
#include "platform/grid/captionedgrid.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/report/report.h"
#include "platform/ui/guard.h"
#include "till/rules/cashierreports.h"

TF_Posxs_Dyxp::TF_Posxs_Dyxp(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Posxs_Dyxp");
  setWindowTitle(QStringLiteral("补打当天小票"));
  auto* v = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  lists::addPickerDates(top, this, QStringLiteral("查询日期："), tdate1, tdate2);
  btnSearch = new QPushButton(QStringLiteral("查询(F2)"), this);
  btnPrint = new QPushButton(QStringLiteral("打印F5"), this);
  btnExit = new QPushButton(QStringLiteral("退出Esc"), this);
  for (QPushButton* b : {btnSearch, btnPrint, btnExit}) top->addWidget(b);
  top->addStretch();
  v->addLayout(top);
  lists::addPickerGrids(v, this, 3, 2, cxGrid1, lblDetail, cxGrid2);
  connect(btnSearch, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { btnSearchClick(); }); });
  connect(btnPrint, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { btnPrintClick(); }); });
  connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
  // Moving to another row queries its lines at once. The connection is to the view's present
  // selection model, the same object that btnSearchClick silences.
  connect(cxGrid1->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { ui::guard(this, [this] { showLines(); }); });
  connect(cxGrid1->view(), &QTableView::doubleClicked, this, [this] { ui::guard(this, [this] { btnPrintClick(); }); });
  resize(900, 600);
}

// Both dates are set before the search, which reads them from the edits, so the dialog opens with
// the sales of one day.
void TF_Posxs_Dyxp::FormActivate() {
  tdate1->setDate(today());
  tdate2->setDate(today());
  btnSearchClick();
}

void TF_Posxs_Dyxp::btnSearchClick() {
  headers = dm().db().query(till::reprintList(tdate1->date(), tdate2->date()));
  {
    // Choosing row 0 below would fire currentRowChanged and run showLines, and the call after the
    // block would then query the same lines a second time. The explicit call also covers a search
    // without rows, where no row is chosen.
    const QSignalBlocker b(cxGrid1->view()->selectionModel());
    cxGrid1->model()->setTable(headers.columns, headers.rows);
    grid::showCaptionedColumns(*cxGrid1, {{"gl_djh", "销售单号"}, {"pos_xsrq", "销售时间"}, {"hy_bh", "会员编号"},
                                          {"hy_name", "会员姓名"}, {"pos_yfje", "应付金额"}, {"a_name", "操作员"},
                                          {"zt", "状态"}});
    cxGrid1->setColumnWidth("gl_djh", 130);
    cxGrid1->setColumnWidth("pos_xsrq", 150);
    // The part after the semicolon is for negative amounts: 1234.5 reads ￥1,234.50 and -5 reads
    // -￥5.00.
    cxGrid1->setColumnFormat("pos_yfje", QStringLiteral("￥,0.00;-￥,0.00"));
    cxGrid1->setSummary("pos_yfje", grid::Summary::Sum, QStringLiteral("￥,0.00;-￥,0.00"));
    if (headers.size() > 0) cxGrid1->setCurrentRow(0);
  }
  showLines();
}

// An empty result stands for no current row; callers test for it before they query or print.
QString TF_Posxs_Dyxp::currentNumber() const {
  const int row = cxGrid1->currentRow();
  return row >= 0 ? headers.text(row, "gl_djh") : QString();
}

void TF_Posxs_Dyxp::showLines() {
  const QString no = currentNumber();
  // Without a sale no query is sent, and the empty table clears lines that belonged to the
  // previous selection.
  lines = no.isEmpty() ? DataTable{} : dm().db().query(till::reprintLines(no));
  lblDetail->setText(QStringLiteral("单据 ") + no + QStringLiteral(" 的详细信息"));
  cxGrid2->model()->setTable(lines.columns, lines.rows);
  // Captions, sums and formats go by column name, so they come after setTable, which brings the
  // columns.
  grid::showCaptionedColumns(*cxGrid2, {{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"pos_dj", "单价"},
                                        {"pos_dzl", "折扣"}, {"dhdj", "折后单价"}, {"pos_sl", "数量"},
                                        {"pos_zje", "金额"}});
  cxGrid2->setSummary("pos_sl", grid::Summary::Sum);
  cxGrid2->setSummary("pos_zje", grid::Summary::Sum);
  formats::setAmountColumnFormat(*cxGrid2, "pos_dj");
  formats::setAmountColumnFormat(*cxGrid2, "dhdj");
  formats::setAmountColumnFormat(*cxGrid2, "pos_zje");
  formats::setTotalFooterFormat(*cxGrid2, "pos_zje");
  formats::setQtyColumnFormat(*cxGrid2, "pos_sl");
  formats::setQtyFooterFormat(*cxGrid2, "pos_sl");
}

// Serves the button and a double click on a sale. The number is read once, so the held check and
// the print concern the same sale.
void TF_Posxs_Dyxp::btnPrintClick() {
  const QString no = currentNumber();
  if (no.isEmpty()) return;
  // A held sale was never paid: it has no receipt to print again.
  if (till::isHeldSale(dm().db(), no)) {
    msg::notify(QStringLiteral("该单据是挂单，不能补打小票！"));
    return;
  }
  report::Report r;
  posting::printTillReceipt(r, no, 1, receiptOutput);
}
