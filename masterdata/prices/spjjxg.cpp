/*
 * Lists stock rows with their average cost for a chosen warehouse, and opens a dialog that
 * corrects the cost of one row. FormActivate fills the warehouse combo and resets the filters,
 * then runs search(), which turns the combo, the text and the zero-cost tick into a statement for
 * the list. Changing the combo or the tick searches again, except while loading_ is set. After the
 * correction dialog the list is reopened. Printing builds a report from the table as shown and
 * passes it to showReport.
 */
#include "masterdata/prices/spjjxg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/db/dialect.h"
#include "core/state/dates.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "coreui/exportpath.h"
#include "masterdata/prices/rules/avgcostedit.h"
#include "masterdata/prices/spjjxg_modi.h"
#include "platform/report/listreport.h"
#include "platform/ui/combobox.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"

TF_Spjjxg::TF_Spjjxg(QWidget* parent) : ListScreen("TF_Spjjxg", QStringLiteral("商品均价修改"), "Q_Spjj", parent) {
  setColumns({{"g_sn", QStringLiteral("商品编号")},
              {"g_name", QStringLiteral("商品名称")},
              {"gg_name", QStringLiteral("规格型号")},
              {"dw_name", QStringLiteral("单位")},
              {"ck_name", QStringLiteral("仓库名称")},
              {"kc_cbj", QStringLiteral("本库成本均价"), QStringLiteral("￥,0.00")},
              {"kc_sl", QStringLiteral("本库存量")}});
  grid()->setSummary(QStringLiteral("kc_sl"), grid::Summary::Sum);
  // Printing goes through this replaceable function, so a caller can receive the finished report
  // instead of the preview.
  showReport = [this](report::Report& r) { r.showPreview(this); };

  comCk = new QComboBox(this);
  edtSearch = new QLineEdit(this);
  chkZero = new QCheckBox(QStringLiteral("只显示成本均价为零的商品"), this);
  toolbar()->addWidget(new QLabel(QStringLiteral("请选择仓库："), this));
  toolbar()->addWidget(comCk);
  toolbar()->addWidget(new QLabel(QStringLiteral("输入商品编号/名称："), this));
  toolbar()->addWidget(edtSearch);
  toolbar()->addWidget(chkZero);
  addButton(QStringLiteral("查询(F2)"), [this] { search(); });
  addButton(QStringLiteral("修改均价"), [this] { btnModiClick(); });
  addButton(QStringLiteral("导出"), [this] { btnExportClick(); });
  addButton(QStringLiteral("打印"), [this] { btnPrintClick(); });
  addButton(QStringLiteral("退出"), [this] { reject(); });
  setDoubleClick([this] { btnModiClick(); });

  // Filling the combo and resetting the tick in FormActivate also emit these signals; loading_
  // keeps them from searching with half-set filters.
  connect(comCk, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
    if (!loading_) ui::guard(this, [&] { search(); });
  });
  connect(chkZero, &QCheckBox::toggled, this, [this] {
    if (!loading_) ui::guard(this, [&] { search(); });
  });
}

void TF_Spjjxg::FormActivate() {
  // Bound operators see only their own warehouses, without "所有仓库".
  const bool bound = settings::csCgyh == QLatin1String("1") && !state::isAdminRole();
  SqlWhere where;
  if (bound)
    where = warehousesListing(state::curOperatorSn);
  loading_ = true;
  // Clears the flag even when filling the combo throws; if it stayed set, later changes of the
  // combo or the tick would no longer search.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{loading_};
  fillWarehouseCombo(comCk, QStringLiteral("qmx_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                     QStringLiteral("id"), where, bound ? QString() : QStringLiteral("所有仓库"));
  comCk->setCurrentIndex(0);
  edtSearch->clear();
  chkZero->setChecked(false);
  loading_ = false;
  search();
}

void TF_Spjjxg::search() {
  // An empty combo has index -1, for instance when the operator has no warehouse. The list is then
  // closed, so rows of an earlier search do not stay on screen.
  if (comCk->currentIndex() < 0) {
    closeList();
    return;
  }
  const db::Statement s =
      avgcostedit::stockStatement(dm().db(), comboCode(comCk), edtSearch->text(), chkZero->isChecked());
  openList(s.sql, s.params);
}

void TF_Spjjxg::btnModiClick() {
  if (!hasRows()) return;
  TF_Spjjxg_Modi& d = forms::get<TF_Spjjxg_Modi>();
  // The values follow the member order of TF_Spjjxg_Modi::Row. The id is not a visible column but
  // identifies the stock row to correct, so the list query has to supply it.
  d.setRow({currentValue("id").toLongLong(), currentText("g_sn"), currentText("g_name"), currentText("ck_name"),
            currentValue("kc_cbj").toDouble()});
  windowing::runModal(d);
  // Runs whether the dialog was confirmed or cancelled.
  reopen();
}

void TF_Spjjxg::btnExportClick() {
  if (!hasRows()) return;
  const QString path = coreui::askExportPath(this);
  if (!path.isEmpty()) exportList(path);
}

report::Report TF_Spjjxg::costReport(const QDateTime& printed) const {
  const QString title = QStringLiteral("商品均价信息");
  report::Template t = report::listReportTemplate(
      title, {{QStringLiteral("序号"), "line", 0.7, report::HAlign::Center},
              {QStringLiteral("商品编号"), "g_sn", 1.5},
              {QStringLiteral("商品名称"), "g_name", 2.5},
              {QStringLiteral("规格型号"), "gg_name", 1.5},
              {QStringLiteral("单位"), "dw_name", 0.8},
              {QStringLiteral("仓库名称"), "ck_name", 1.5},
              {QStringLiteral("库存数量"), "kc_sl", 1.2, report::HAlign::Right, QStringLiteral("0.##")},
              {QStringLiteral("成本均价"), "kc_cbj", 1.2, report::HAlign::Right, QStringLiteral("#,##0.00")}},
      shownTable(), {QStringLiteral("kc_sl")});
  // Position and width of the quantity column, picked up from the data band below so that the
  // total can be placed under it.
  double qtyX = 0, qtyWidth = 0;
  for (report::Band& b : t.bands) {
    if (b.kind == report::BandKind::ReportTitle) {
      b.height = 24;
      for (report::ReportObject& o : b.objects)
        if (o.text.startsWith(QStringLiteral("打印日期："))) {
          // The copy is taken before the text is replaced, so both lines share the original's font
          // and position, the second one 6 lower. The loop has to stop after the append, because
          // growing the list can invalidate the reference and the iterators in use.
          report::ReportObject printedAt = o;
          o.text = QStringLiteral("操作员：[aName]");
          printedAt.text = QStringLiteral("打印时间：[printDate]");
          printedAt.y = o.y + 6;
          b.objects.append(printedAt);
          break;
        }
    }
    if (b.kind == report::BandKind::MasterData)
      for (report::ReportObject& o : b.objects) {
        // The number column has no field behind it in the list, so its expression is swapped for
        // the report's own line counter.
        if (o.text.contains(QStringLiteral("\"line\""))) o.text = QStringLiteral("[Line#]");
        if (o.text.contains(QStringLiteral("\"kc_sl\""))) {
          qtyX = o.x;
          qtyWidth = o.width;
        }
      }
  }
  report::Band summary = report::newBand(report::BandKind::ReportSummary, QStringLiteral("Summary"), 7);
  report::ReportObject caption;
  caption.text = QStringLiteral("合计");
  // The caption is as wide as the quantity column's left offset, and the sum takes over that
  // column's offset and width. With the column at 80 and 12 wide, the caption is 80 wide and the
  // sum covers 80 to 92.
  caption.width = qtyX;
  caption.height = 6;
  caption.frame = report::FrameAll;
  summary.objects.append(caption);
  // Copied from the caption to inherit its height and frame; only what differs is set afterwards.
  report::ReportObject sum = caption;
  sum.text = QStringLiteral("[SUM(%1.\"kc_sl\")]").arg(report::kListDataSet);
  sum.x = qtyX;
  sum.width = qtyWidth;
  sum.halign = report::HAlign::Right;
  sum.format = report::FormatKind::Number;
  sum.formatString = QStringLiteral("0.##");
  summary.objects.append(sum);
  t.bands.append(summary);

  report::Report r;
  r.setLayout(t);
  r.setVariable(QStringLiteral("title"), report::quoted(title));
  r.setVariable(QStringLiteral("aName"), report::quoted(state::curOperatorName));
  r.setVariable(QStringLiteral("printDate"), report::quoted(dates::dateTimeText(printed)));
  r.setDataSet(report::kListDataSet, shownTable());
  return r;
}

void TF_Spjjxg::btnPrintClick() {
  // Without rows there is nothing to total, so no report is built.
  if (!hasRows()) return;
  report::Report r = costReport();
  showReport(r);
}
