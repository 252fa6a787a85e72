/*
 * Shows goods sales of a period in seven views: four over the sold rows and three grouped by
 * supplier or customer. The constructor registers each view with its columns and its query, and
 * StatsScreen hands the current Filters to that query. The first four views also obey the static
 * rowFilter(), while the partner views obey area_ and type_ through partners(). Commands on a row
 * go through currentGoods() and currentDocNo(), which know for each view which grid holds the
 * answer.
 */
#include "reports/sales/spxstj.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/documents/documents.h"
#include "core/state/state.h"
#include "coreui/stats/chart.h"
#include "coreui/stats/columns.h"
#include "coreui/stats/drilldown.h"
#include "platform/base/paths.h"
#include "platform/grid/gridview.h"
#include "platform/report/expression.h"
#include "platform/report/report.h"
#include "platform/ui/combobox.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "reports/sales/spxstj_cx.h"
#include "reports/sales/spxstj_fx.h"
#include "reports/sales/spxstj_gj.h"

namespace {

using namespace stats::columns;

const QString kAllWarehouses = QStringLiteral("所有仓库");

// Serves the main line list and the lower grids of the supplier and customer views. Only three
// captions depend on partnerGrid; the field names stay the same, so currentGoods() and
// currentDocNo() can read g_sn and gl_djh from either kind of grid.
QList<stats::Column> lineColumns(bool partnerGrid) {
  return {text("gl_djh", "单据号"),
          text("gl_kdrq", "销售日期"),
          text("ghs_name", "客户名称"),
          text("g_sn", "商品编号"),
          text("g_name", "商品名称"),
          text("dw_name", "单位"),
          cost("gl_cbj", "成本价", false),
          sale("gl_dj", partnerGrid ? "单价" : "销售单价", false),
          qty("gl_sl", partnerGrid ? "数量" : "销售数量"),
          cost("gl_zcb", "总成本"),
          tax("gl_je", "金额"),
          tax("gl_tax", "税率", false),
          tax("gl_taxdj", "含税单价", false),
          tax("gl_taxje", "税额"),
          sale("gl_zje", "总金额"),
          profit("gl_lr", "毛利"),
          rate("lrl", "毛利率(%)"),
          text("u_name", "经办人"),
          text("ck_name", partnerGrid ? "仓库" : "仓库名称"),
          text("gg_name", "规格型号"),
          text("color_name", "颜色")};
}

// The goods and class summaries name their measures sl, zje and lr, whereas the customer queries
// name them xssl, xsje and xslr. The two lists are therefore not interchangeable, although their
// captions are nearly alike.
QList<stats::Column> summaryMeasures() {
  return {qty("sl", "销售数量"),  tax("je", "金额"),    tax("taxje", "税额"),  cost("zcb", "总成本"),
          sale("zje", "总销售额"), profit("lr", "毛利"), rate("lrl", "毛利率(%)")};
}

QList<stats::Column> customerMeasures() {
  return {qty("xssl", "销售数量"),   tax("je", "金额"),        tax("taxje", "税额"), cost("zcb", "总成本"),
          sale("xsje", "销售总额"), profit("xslr", "销售毛利"), rate("lrl", "毛利率(%)")};
}

}  // namespace

// One filter shared by every instance of the screen, and it outlives them. It is handed out by
// reference, so filterClick(), entered(), prepare() and the partnerChosen handler all change the
// same object, and the next query sees the result.
reports::SaleRowFilter& TF_Spxstj::rowFilter() {
  static reports::SaleRowFilter filter;
  return filter;
}

TF_Spxstj::TF_Spxstj(QWidget* parent)
    : StatsScreen(QStringLiteral("TF_Spxstj"), QStringLiteral("商品销售统计"),
                  {.warehouse = true,
                   .goodsClass = true,
                   .partnerLabel = QStringLiteral("供货商/客户："),
                   .keyLabel = QStringLiteral("商品名称或编号："),
                   .resets = true},
                  parent) {
  resize(1100, 680);
  exportsEmpty = true;
  // The grid is looked up when the entry is chosen, not when the menu is built, so one builder can
  // serve several views.
  const auto goodsPopup = [this](QMenu& m) {
    m.addAction(QStringLiteral("单品分析(&Y)"), this, [this] { singleItemAnalysis(); });
    m.addAction(QStringLiteral("查看单据(&Z)"), this, [this] { showDocument(); });
    m.addAction(QStringLiteral("导出Excel(&E)"), this, [this] {
      if (mainGrid(currentView())) exportGridAsked(*mainGrid(currentView()));
    });
  };
  const auto exportPopup = [this](QMenu& m) {
    m.addAction(QStringLiteral("导出Excel(&E)"), this, [this] {
      if (mainGrid(currentView())) exportGridAsked(*mainGrid(currentView()));
    });
  };
  // Works on a copy of the shared filter taken at query time: the typed partner text belongs to
  // this search only and must not stay behind in rowFilter().
  const auto rows = [this](const stats::Filters& f) {
    reports::SaleRowFilter r = rowFilter();
    r.customerText = f.partner;
    Q_UNUSED(this);
    return r;
  };
  const auto analyse = [this](int) { singleItemAnalysis(); };

  // The views are added in the order of ViewIndex, because currentView() is compared with those
  // values throughout. A view inserted here needs its enumerator at the same position.
  addView({.caption = QStringLiteral("销售商品明细表"),
           .main = {.columns = lineColumns(false),
                    .title = QStringLiteral("销售商品明细表"),
                    .popup = goodsPopup,
                    .countCaption = QStringLiteral("合计：")},
           .query = [rows](const stats::Filters& f) { return reports::saleLines(dm().db(), f, rows(f)); },
           .drillDown = analyse,
           .group = QStringLiteral("商品销售统计表")});
  // g_sn has to be among the fields of this view, since currentGoods() reads the code for the
  // single-item analysis from its main row.
  QList<stats::Column> goods = {text("g_sn", "商品编号"), text("gname", "商品名称"), text("ghsname", "最近供货商名称")};
  goods += summaryMeasures();
  addView({.caption = QStringLiteral("销售商品汇总表"),
           .main = {.columns = goods,
                    .title = QStringLiteral("销售商品汇总表"),
                    .popup = goodsPopup,
                    .countCaption = QStringLiteral("品种合计：")},
           .query = [rows](const stats::Filters& f) { return reports::goodsSummary(dm().db(), f, rows(f)); },
           .drillDown = analyse,
           .group = QStringLiteral("商品销售统计表")});
  // A row here stands for a whole class, so there is no drill-down and currentGoods() answers with
  // an empty string.
  QList<stats::Column> classes = {text("gcname", "类别名称")};
  classes += summaryMeasures();
  addView({.caption = QStringLiteral("销售商品分类统计表"),
           .main = {.columns = classes, .title = QStringLiteral("销售商品分类统计表"),
                    .countCaption = QStringLiteral("品种合计：")},
           .query = [rows](const stats::Filters& f) { return reports::classSummary(dm().db(), f, rows(f)); },
           .group = QStringLiteral("商品销售统计表")});

  // chart_ gets its panel from this call; nothing else here assigns it, and drawChart() relies on
  // it. The view has a page and a refresh function in place of a main grid and a query.
  QWidget* page = stats::barsOrPiePage(chart_, [this](bool bars) { setBars(bars); });
  addView({.caption = QStringLiteral("分类销售额图表显示"),
           .page = page,
           .refresh = [this](const stats::Filters& f) { drawChart(f); },
           .group = QStringLiteral("商品销售统计表")});

  // The lower grid is loaded by the ghs_sn of the chosen main row. That code is not a displayed
  // column, so the summary query must keep returning it even though no grid shows it.
  addView({.caption = QStringLiteral("按供货商统计"),
           .main = {.columns = {text("ghs_name", "供货商名称"), qty("jhsl", "进货数量"), cost("jhje", "进货金额"),
                                qty("xssl", "销售数量"), sale("xsje", "销售金额"), saleRate("xswcl", "销售完成率(%)"),
                                profit("xslr", "销售毛利"), rate("lrl", "毛利率(%)")},
                    .title = QStringLiteral("按供货商统计"),
                    .popup = exportPopup,
                    .countCaption = QStringLiteral("供货商数：")},
           .query = [this](const stats::Filters& f) { return reports::supplierSummary(dm().db(), f, partners(f)); },
           .lower = {.columns = lineColumns(true), .countCaption = QStringLiteral("记录数：")},
           .lowerQuery = [](const stats::Filters& f, const db::ResultSet& r,
                            int row) { return reports::supplierLines(dm().db(), f, r.text(row, "ghs_sn")); },
           .lowerCaption = [](const db::ResultSet& r, int row) {
             return QStringLiteral("供货商商品销售明细：") + r.text(row, "ghs_name");
           },
           .lowerDrillDown = analyse,
           .partners = stats::Partners::Suppliers,
           .group = QStringLiteral("按供货商统计")});
  // The customer's code also comes as ghs_sn, although its name is khname; lowerQuery finds the
  // customer's lines by it.
  QList<stats::Column> customers = {text("khname", "客户名称")};
  customers += customerMeasures();
  addView({.caption = QStringLiteral("按客户统计"),
           .main = {.columns = customers,
                    .title = QStringLiteral("按客户统计"),
                    .popup = exportPopup,
                    .countCaption = QStringLiteral("客户数：")},
           .query = [this](const stats::Filters& f) { return reports::customerSummary(dm().db(), f, partners(f)); },
           .lower = {.columns = lineColumns(true), .countCaption = QStringLiteral("记录数：")},
           .lowerQuery = [](const stats::Filters& f, const db::ResultSet& r,
                            int row) { return reports::customerLines(dm().db(), f, r.text(row, "ghs_sn")); },
           .lowerCaption = [](const db::ResultSet& r, int row) {
             return QStringLiteral("客户销售商品：") + r.text(row, "khname");
           },
           .lowerDrillDown = analyse,
           .partners = stats::Partners::Customers,
           .group = QStringLiteral("按客户统计")});
  // Each row is one customer with one goods class. There is no lower grid, so neither a goods code
  // nor a document number can be taken from this view.
  QList<stats::Column> customerClasses = {text("khname", "客户名称"), text("gcname", "商品类别")};
  customerClasses += customerMeasures();
  addView({.caption = QStringLiteral("按商品分类统计"),
           .main = {.columns = customerClasses,
                    .title = QStringLiteral("按商品分类统计"),
                    .popup = exportPopup,
                    .countCaption = QStringLiteral("记录数：")},
           .query = [this](const stats::Filters& f) { return reports::customerClasses(dm().db(), f, partners(f)); },
           .partners = stats::Partners::Customers,
           .group = QStringLiteral("按客户统计")});

  addButton(QStringLiteral("查询(F2)"), [this] { search(); }, QStringLiteral("btn_Query"));
  addButton(QStringLiteral("查看单据"), [this] { showDocument(); }, QStringLiteral("btn_Chakan"));
  addButton(QStringLiteral("单品分析"), [this] { singleItemAnalysis(); }, QStringLiteral("btn_Fx"));
  // These two buttons are kept in members because entered() shows or hides them for each view.
  btnFilter_ = addButton(QStringLiteral("过滤"), [this] { filterClick(); }, QStringLiteral("btn_Filter"));
  btnAdvanced_ = addButton(QStringLiteral("高级查询"), [this] { advancedClick(); }, QStringLiteral("btn_Gjcx"));
  // The partner tabs have neither warehouse nor goods key.
  connect(this, &StatsScreen::viewShown, this, [this](int view) {
    // Suppliers is 4, so views 0 to 3, Lines to ClassChart, keep both boxes and views 4 to 6 lose
    // them.
    setFilterShown(warehouseBox(), view < Suppliers);
    setFilterShown(keyBox(), view < Suppliers);
  });
  // One stored customer: the one picked on the customer tab also limits tab 1.
  connect(this, &StatsScreen::partnerChosen, this, [](stats::Partners side, const QString& sn) {
    if (side == stats::Partners::Customers) rowFilter().customerSn = sn;
  });
  placeButtons();
  onPrint = [this] { printView(); };
  // curGoodsSn must be set before the dialog runs, because its FormActivate() takes the goods from
  // there; only the name is passed directly.
  openAnalysis = [](const QString& goodsSn, const QString& goodsName) {
    state::curGoodsSn = goodsSn;
    auto& fx = forms::get<TF_Spxstj_Fx>();
    fx.setGoodsName(goodsName);
    windowing::runModal(fx);
  };
}

void TF_Spxstj::prepare() {
  printButton()->setEnabled(mayPrint());
  // drawChart() looks at bars_ and not at the radio button, so both are put back to bars together.
  bars_ = true;
  if (auto* b = findChild<QRadioButton*>(QStringLiteral("rb_Bars"))) b->setChecked(true);
  // The customer picked on a partner tab last time is not kept.
  rowFilter().customerSn.clear();
}

// A picked partner wins over typed text: with partnerSn "K01" and the text "abc", only "K01" is
// passed on and text stays empty. Area and type come from the members, as Filters does not carry
// advancedClick()'s choice.
reports::PartnerFilter TF_Spxstj::partners(const stats::Filters& f) const {
  reports::PartnerFilter p;
  p.partnerSn = f.partnerSn;
  if (p.partnerSn.isEmpty()) p.text = f.partner;
  p.area = area_;
  p.type = type_;
  return p;
}

// The reset matters between partner tabs: type_ holds a type name for suppliers but a type code
// for customers, so a value left over from one side would mean nothing on the other.
void TF_Spxstj::entered(int view) {
  // A partner tab starts with every partner, area and type.
  area_.clear();
  type_.clear();
  // This also drops a customer that was chosen in the filter dialog, as both are stored in the
  // same field.
  if (view == Customers || view == CustomerClasses) rowFilter().customerSn.clear();
  btnAdvanced_->setVisible(view == Suppliers || view == Customers || view == CustomerClasses);
  // The chart view keeps this button too, since drawChart() applies rowFilter() as well.
  btnFilter_->setVisible(view < Suppliers);
}

// The two dialogs are used through their common base, so the rest need not know whether type()
// gives a name or a code. The search at the end is what brings the new area and type into the
// query, by way of partners().
void TF_Spxstj::advancedClick() {
  PartnerAreaTypeDialog* dialog = nullptr;
  if (currentView() == Suppliers) {
    dialog = &forms::get<TF_Spxstj_Ghs>();
  } else if (currentView() == Customers || currentView() == CustomerClasses) {
    dialog = &forms::get<TF_Spxstj_Kh>();
  } else {
    return;
  }
  windowing::runModal(*dialog);
  // Both of its buttons only close it: its choice counts either way.
  area_ = dialog->area();
  type_ = dialog->type();
  search();
}

// Uses the same classSummary query and the same filter as the class table, so both show the same
// figures; zje is plotted for each gcname. It queries afresh on each call, also when only the
// style has changed.
void TF_Spxstj::drawChart(const stats::Filters& f) {
  reports::SaleRowFilter r = rowFilter();
  r.customerText = f.partner;
  const db::ResultSet rows = dm().db().query(reports::classSummary(dm().db(), f, r));
  const QString title = QStringLiteral("分类销售额(") + f.fromText() + QStringLiteral("至") + f.toText() +
                        QStringLiteral(") 统计仓库：") + warehouseBox()->currentText();
  chart_->draw(rows, QStringLiteral("gcname"), QStringLiteral("zje"),
               bars_ ? stats::ChartStyle::Bars : stats::ChartStyle::PieLabelled, title, QStringLiteral("销售额(元)"));
}

// On another view the style is only remembered; it is applied when the chart is next drawn.
void TF_Spxstj::setBars(bool bars) {
  bars_ = bars;
  if (currentView() == ClassChart) drawChart(filters());
}

// On the supplier and customer views the main row names a partner, so the goods comes from the
// lower grid. The result is empty when no row is current and on the views whose rows name no
// single goods.
QString TF_Spxstj::currentGoods() const {
  const int view = currentView();
  if (view == Suppliers || view == Customers) {
    const int r = currentLowerRow(view);
    return r < 0 ? QString() : lowerRows(view).text(r, QStringLiteral("g_sn"));
  }
  if (view != Lines && view != Goods) return {};
  const int r = currentMainRow(view);
  return r < 0 ? QString() : mainText(view, r, QStringLiteral("g_sn"));
}

// Unlike currentGoods(), this leaves out the Goods view: a row there sums up many sales and has no
// single document number.
QString TF_Spxstj::currentDocNo() const {
  const int view = currentView();
  if (view == Suppliers || view == Customers) {
    const int r = currentLowerRow(view);
    return r < 0 ? QString() : lowerRows(view).text(r, QStringLiteral("gl_djh"));
  }
  if (view != Lines) return {};
  const int r = currentMainRow(view);
  return r < 0 ? QString() : mainText(view, r, QStringLiteral("gl_djh"));
}

void TF_Spxstj::singleItemAnalysis() {
  const QString goods = currentGoods();
  // The amount-only placeholder has nothing to analyse.
  if (goods.isEmpty() || goods == documents::kPlaceholderGoods) return;
  // The name is read from the goods table because the views disagree on its field: the lines have
  // g_name, the goods summary gname.
  const QString name =
      dm().db().query(QStringLiteral("SELECT g_name FROM qmx_goods WHERE g_sn=?"), {goods}).text(0, "g_name");
  openAnalysis(goods, name);
}

void TF_Spxstj::showDocument() {
  const QString no = currentDocNo();
  if (!no.isEmpty()) stats::showSaleDocument(no, showReport);
}

// Each printable view has a layout file, the data set name given to that layout and a flag for the
// warehouse variable. Goods, for example, gives spxstjhzb.fr3, spxstjhzb and true.
void TF_Spxstj::printView() {
  struct Print {
    const char* file;
    const char* dataSet;
    bool warehouse;
  };
  const int view = currentView();
  Print p{};
  switch (view) {
    case Lines: p = {"spxstjmxb.fr3", "spxstjmxb", true}; break;
    case Goods: p = {"spxstjhzb.fr3", "spxstjhzb", true}; break;
    case Classes: p = {"spxstjflb.fr3", "spxstjflb", true}; break;
    case Suppliers: p = {"spxstjghs.fr3", "spxstjghs", false}; break;
    case Customers: p = {"spxstjkh.fr3", "spxstjkh", false}; break;
    case CustomerClasses: p = {"spxstjsplb.fr3", "spxstjsplb", false}; break;
    default: return;  // the chart prints nothing
  }
  // With no rows the command ends before the layout is even loaded.
  if (mainRows(view).empty()) return;
  report::Report r;
  r.load(paths::inProgram(QStringLiteral("report/") + QLatin1String(p.file)));
  // Texts go in as quoted literals, so that a stored quote stays text.
  const stats::Filters f = filters();
  r.setVariable(QStringLiteral("date1"), report::quoted(f.fromText()));
  r.setVariable(QStringLiteral("date2"), report::quoted(f.toText()));
  // Only the views that show the warehouse box pass its text on; the partner views hide the box.
  if (p.warehouse) r.setVariable(QStringLiteral("ckName"), report::quoted(warehouseBox()->currentText().trimmed()));
  // The report takes over this local table, and the rows on screen stay as they are.
  DataTable rows = mainRows(view);
  r.setDataSet(QLatin1String(p.dataSet), std::move(rows));
  showReport(r);
}

void TF_Spxstj::filterClick() {
  auto& dialog = forms::get<TF_Spxstj_Cx>();
  windowing::runModal(dialog);
  if (!dialog.confirmed()) return;
  // The whole filter is replaced, including a customer set earlier by picking one on a customer
  // tab. A cancelled dialog has returned above and leaves the old filter in force.
  rowFilter() = dialog.chosen();
  if (!rowFilter().warehouseName.isEmpty()) {
    // The warehouse box follows the dialog's choice before the search runs. findText() gives -1
    // for a name not in the list, and the box then keeps its entry.
    const int at = warehouseBox()->findText(rowFilter().warehouseName);
    if (at >= 0) warehouseBox()->setCurrentIndex(at);
  }
  search();
}
