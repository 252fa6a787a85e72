/*
 * Shows sales and customer returns as five views over one set of filters: documents, totals by
 * product, ledger lines, colour and size cells, and a chart by day. The constructor gives each
 * view its columns and a function that builds its SQL; the base class calls these with the current
 * filters. The document list reads the sale and return tables, while the other lists and the
 * default chart read the goods ledger. The chart draws from chartRows_, which either the general
 * query or a single product's query fills. prepare resets dates and rights at each opening, and
 * the buttons act on the current document.
 */
#include "sales/xscx.h"

#include <cmath>

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QStackedBarSeries>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QTableView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "finance/ledgers/settle.h"
#include "core/db/dialect.h"
#include "core/services/lookups.h"
#include "core/services/rights.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/detail.h"
#include "coreui/stats/queryparts.h"
#include "masterdata/contracts/htgl_chakan.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"
#include "platform/grid/exportgrid.h"
#include "platform/grid/gridview.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"
#include "posting/print/documentprint.h"
#include "sales/express/kdddy_sele.h"
#include "sales/xscx_search.h"
#include "sales/xsth.h"
#include "sales/xsth_whole.h"
#include "shell/settings/prinsele.h"
#include "core/state/dates.h"

namespace {

using stats::Column;
using stats::Kind;

bool on(const QString& flag) { return settings::isTrue(flag); }
// Tax columns depend on a setting together with a right for sales, and are tested by this function
// whenever the column's visibility is decided.
bool taxShown() { return settings::isTrueWithRight(settings::csHs, QStringLiteral("xs")); }
bool retailShown() { return on(settings::csLsj); }

// Sale amounts need the right to see sale prices, costs the cost right.
Column sale(const QString& field, const QString& caption, bool sum = true) {
  // The last two flags are the cost right and the sale price right, in that order. Swapping them
  // would show prices to operators who may only see costs, and the reverse.
  return {field, caption, Kind::Amount, sum, false, true};
}
Column taxed(const QString& field, const QString& caption, bool sum = true) {
  return {field, caption, Kind::Amount, sum, false, true, taxShown};
}
Column cost(const QString& field, const QString& caption, bool sum) {
  return {field, caption, Kind::Amount, sum, true};
}
Column retail() { return {"gl_lsj", "零售价", Kind::Amount, false, false, false, retailShown}; }
Column qty(const QString& field, const QString& caption) { return {field, caption, Kind::Qty, true}; }
// Takes the address of the setting and not its value, so a setting changed after the column list
// was built still takes effect. The setting must therefore be a variable that outlives the column.
Column shownBy(const QString& field, const QString& caption, const QString* flag, Kind kind = Kind::Text,
               bool sum = false) {
  return {field, caption, kind, sum, false, false, [flag] { return on(*flag); }};
}

// The field names are the column aliases of the document query, so renaming one means changing
// both. exportDocumentsOf goes through this same list, which makes a column added here part of the
// export too.
QList<Column> documentColumns() {
  return {{"gl_djh", "单据号"},
          {"rq", "开单日期"},
          {"kh_name", "客户名称"},
          {"ck_name", "仓库名称"},
          sale("yfje", "应收金额"),
          sale("sfje", "实收金额"),
          sale("wfje", "欠款金额"),
          shownBy("hkje", "回款金额", &settings::csZerocost, Kind::Amount, true),
          sale("yhje", "优惠金额"),
          shownBy("ls_yf", "运费", &settings::csKddy, Kind::Amount, true),
          shownBy("ls_bzf", "包装费", &settings::csKddy, Kind::Amount, true),
          shownBy("ls_yffs", "付费方式", &settings::csKddy),
          shownBy("ht_sn", "合同编号", &settings::csHt),
          {"gtype", "单据类型"},
          {"checker", "审核人"},
          {"chkrq", "审核日期"},
          {"u_name", "经办人"},
          {"a_name", "操作员"},
          shownBy("gl_djh2", "原始单号", &settings::csYsdh),
          {"dnote", "备注 "}};
}

QList<Column> lineColumns() {
  return {{"g_sn", "商品编号"},
          {"g_name", "商品名称"},
          {"gg_name", "款型说明"},
          {"dw_name", "单位"},
          cost("gl_cbj", "成本价", false),
          retail(),
          sale("gl_dj", "单价", false),
          {"gl_dzl", "打折率", Kind::Number, false, false, true,
           [] { return settings::isTrueWithRight(settings::csJhzk, QStringLiteral("xs")); }},
          qty("gl_sl", "数量"),
          cost("gl_zcb", "总成本", true),
          taxed("gl_je", "金额"),
          taxed("gl_tax", "税率", false),
          taxed("gl_taxdj", "含税单价", false),
          taxed("gl_taxje", "税额"),
          sale("gl_zje", "总金额"),
          {"a_name", "操作员"},
          {"gl_bz", "备注"}};
}

QList<Column> summaryColumns() {
  return {{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"gc_name", "商品类别"}, {"dw_name", "单位"},
          qty("sl", "数量"),    taxed("je", "金额"),     taxed("taxje", "税额"),   sale("zje", "总金额"),
          qty("g_kc", "库存数量"), {"gg_name", "款型说明"}, {"g_sccs", "生产厂商"}, {"g_bz", "备注"}};
}

QList<Column> summaryLineColumns() {
  return {{"ghs_name", "客户名称"}, {"gl_djh", "单据号"}, {"gl_kdrq", "开单日期"}, retail(),
          sale("gl_dj", "单价", false), qty("gl_sl", "数量"), taxed("gl_je", "金额"), taxed("gl_tax", "税率", false),
          taxed("gl_taxdj", "含税单价", false), taxed("gl_taxje", "税额"), sale("gl_zje", "总金额"), {"dw_name", "单位"},
          {"gg_name", "款型说明"}, {"gc_name", "商品类别"}};
}

QList<Column> detailColumns() {
  // Profit beside the sale amount would give away the cost, so both rights are needed to see it.
  const auto profit = [] { return settings::canSeeCost && settings::canSeeSalePrice; };
  return {{"gl_kdrq", "开单日期"},
          {"gl_djh", "单据号"},
          {"g_sn", "商品编号"},
          {"g_name", "商品名称"},
          {"ghs_name", "客户名称"},
          cost("gl_cbj", "成本价", false),
          retail(),
          sale("gl_dj", "单价", false),
          qty("gl_sl", "数量"),
          cost("gl_zcb", "总成本", true),
          taxed("gl_je", "金额"),
          taxed("gl_tax", "税率", false),
          taxed("gl_taxdj", "含税单价", false),
          taxed("gl_taxje", "税额"),
          sale("gl_zje", "总金额"),
          {"lr", "毛利", Kind::Amount, true, false, false, profit},
          {"lrl", "毛利率", Kind::Number, false, false, false, profit},
          {"dw_name", "单位"},
          {"gg_name", "规格型号"},
          {"color_name", "颜色"},
          {"gc_name", "商品类别"},
          {"g_sccs", "品牌厂家"},
          {"ck_name", "仓库"},
          shownBy("gl_djh2", "原始单号", &settings::csYsdh),
          {"gl_note", "商品备注"},
          {"dnote", "单据备注"},
          {"gl_checker", "审核人"},
          {"gl_chkrq", "审核日期"},
          {"u_name", "经办人"},
          {"kh_lxr", "客户联系人"},
          {"kh_address", "客户地址"},
          {"kh_tele", "联系电话"}};
}

QList<Column> cellColumns() {
  return {{"gl_kdrq", "开单日期"}, {"gl_djh", "单据号"},  {"g_sn", "商品编号"},     {"g_name", "商品名称"},
          {"gg_name", "款型说明"}, {"color_name", "颜色"}, {"cm_name", "尺码"},      qty("glsl", "数量"),
          sale("gl_dj", "单价", false), sale("zje", "总金额"), {"dw_name", "单位"},  {"gc_name", "商品类别"},
          {"g_sccs", "品牌厂家"},  {"ck_name", "仓库"},     {"u_name", "经办人"},      {"ghs_name", "客户名称"},
          {"gl_note", "商品备注"}, {"dnote", "单据备注"}};
}

// Audited sales and returns whose customer, handler and warehouse exist;
// each part takes its date range before the union, so that only the
// period's documents are joined.
constexpr auto kSales =
    "SELECT * FROM ("
    "SELECT a.gl_djh, a.kh_sn, a.ck_sn, a.u_sn, a.a_name, a.ls_xsrq AS rq, a.ls_yfje AS yfje, a.ls_sfje AS sfje, "
    "coalesce(a.ls_yfje,0)-coalesce(a.ls_sfje,0)-coalesce(a.ls_yhje,0)-coalesce(a.ls_hkje,0) AS wfje, "
    "coalesce(a.ls_yhje,0) AS yhje, coalesce(a.ls_hkje,0) AS hkje, '商品销售' AS gtype, a.ls_note AS dnote, "
    "a.gl_djh2 AS gl_djh2, coalesce(a.ls_th,0) AS ls_th, k.kh_name, k.kh_jm, k.kh_tele, u.u_name, c.ck_name, "
    "'1' AS dsort, a.ht_sn AS ht_sn, a.ls_checker AS checker, a.ls_chkrq AS chkrq, coalesce(a.ls_yf,0) AS ls_yf, "
    "coalesce(a.ls_bzf,0) AS ls_bzf, a.ls_yffs AS ls_yffs "
    "FROM qmx_lsxsd a JOIN qmx_khxx k ON k.kh_sn=a.kh_sn JOIN qmx_user u ON u.u_sn=a.u_sn "
    "JOIN qmx_ckxx c ON c.ck_sn=a.ck_sn WHERE a.ls_status=1 AND ?<>'xt'";
// The union matches columns by position and takes their names from the sales part, so this list
// must keep the same 27 places, with 0 or an empty text where a return has no such value. The kind
// is bound into each part: 'xs' switches this part off, 'xt' switches the sales off, and 'qk'
// leaves both in.
constexpr auto kReturns =
    " UNION ALL "
    "SELECT b.gl_djh, b.kh_sn, b.ck_sn, b.u_sn, b.a_name, b.th_xsrq, b.th_yfje, b.th_sfje, "
    "coalesce(b.th_yfje,0)-coalesce(b.th_sfje,0)-coalesce(b.th_hkje,0), 0, coalesce(b.th_hkje,0), '顾客退货', "
    "b.th_note, '', 0, k.kh_name, k.kh_jm, k.kh_tele, u.u_name, c.ck_name, '2', '', b.th_checker, b.th_chkrq, 0, 0, "
    "'' FROM qmx_xsthd b JOIN qmx_khxx k ON k.kh_sn=b.kh_sn JOIN qmx_user u ON u.u_sn=b.u_sn "
    "JOIN qmx_ckxx c ON c.ck_sn=b.ck_sn WHERE b.th_status=1 AND ?<>'xs'";

// Ledger rows of sales and returns with goods, class, customer and document.
constexpr auto kLedger =
    "SELECT l.*, g.g_kc, g.g_bz, g.g_sccs, gc.gc_name, k.kh_jm, k.kh_tele, k.kh_lxr, k.kh_address, "
    "CASE WHEN coalesce(l.gl_je,0)<>0 THEN l.gl_lr*100/l.gl_je ELSE 0 END AS lrl, l.gl_lr AS lr, "
    "coalesce(a.gl_djh2,'') AS gl_djh2, coalesce(a.ls_note, b.th_note, '') AS dnote "
    "FROM qmx_goodslist l LEFT JOIN qmx_goods g ON g.g_sn=l.g_sn LEFT JOIN qmx_goodsclass gc ON gc.gc_sn=g.gc_sn "
    "LEFT JOIN qmx_khxx k ON k.kh_sn=l.ghs_sn "
    "LEFT JOIN qmx_lsxsd a ON a.gl_djh=l.gl_djh AND l.gl_flag='xs' "
    "LEFT JOIN qmx_xsthd b ON b.gl_djh=l.gl_djh AND l.gl_flag='xt' "
    "WHERE coalesce(l.gl_djh,'')<>''";

// The first two letters of the number tell a sale from a return: "xs0001" gives "XS".
QString prefixOf(const QString& docNo) { return docNo.left(2).toUpper(); }

}  // namespace

TF_Xsdjcx::TF_Xsdjcx(QWidget* parent)
    : stats::DocumentQuery(QStringLiteral("TF_Xsdjcx"), QStringLiteral("销售退货查询"),
                           {.keyLabel = QStringLiteral("按客户/单据号/单据备注查询："), .views = stats::Switch::Radios},
                           Sides::of(QStringLiteral("XS"), QStringLiteral("XT"), QStringLiteral("gl_djh")), parent) {
  // The document view pairs each document with its ledger lines below it. The context menu borrows
  // the shared document actions, and it stays without them while the list is empty, since they
  // need a current document.
  addView({.caption = QStringLiteral("单据表"),
           .main = {.columns = documentColumns(),
                    .layoutName = QStringLiteral("TF_Xsdjcx_Djb"),
                    .title = QStringLiteral("商品销售单据表"),
                    .cellColor = documentColours(QStringLiteral("ls_th")),
                    .popup = [this](QMenu& m) {
                      if (mainRows(Documents).empty()) return;
                      for (QAction* a : documentMenu()->actions()) m.addAction(a);
                    }},
           .query = [this](const stats::Filters& f) { return documentsQuery(f); },
           .lower = {.columns = lineColumns(), .layoutName = QStringLiteral("TF_Xsdjcx_Djmx"),
                     .title = QStringLiteral("单据的详细信息"),
                     .popup = [this](QMenu& m) {
                       m.addAction(QStringLiteral("查看详细数量"), this, [this] { ui::guard(this, [this] { linkMxClick(); }); });
                     }},
           .lowerQuery =
               [](const stats::Filters&, const db::ResultSet& rows, int row) {
                 // sj is the price after discount, with a missing discount counted as 1: 50 at 0.9
                 // gives 45. The inner join leaves out lines whose product no longer exists.
                 return db::Statement{QStringLiteral("SELECT l.*, l.gl_dj*coalesce(l.gl_dzl,1) AS sj FROM qmx_goodslist l "
                                                     "JOIN qmx_goods g ON g.g_sn=l.g_sn WHERE l.gl_djh=? ORDER BY l.id"),
                                      {rows.value(row, "gl_djh")}};
               },
           .lowerCaption =
               [](const db::ResultSet& rows, int row) {
                 return rows.text(row, "gl_djh") + QStringLiteral("  ") + rows.text(row, "kh_name");
               },
           .drillDown = [this](int) { btnChakanClick(); }});
  // The lower list reuses the ledger query, narrowed to the product of the selected row, so it
  // follows the same filters as the totals above it.
  addView({.caption = QStringLiteral("汇总表"),
           .main = {.columns = summaryColumns(), .layoutName = QStringLiteral("TF_Xsdjcx_Hzb"),
                    .title = QStringLiteral("商品销售总表")},
           .query = [this](const stats::Filters& f) { return summaryQuery(f); },
           .lower = {.columns = summaryLineColumns(), .layoutName = QStringLiteral("TF_Xsdjcx_Hzmx"),
                     .title = QStringLiteral("单据明细表")},
           .lowerQuery = [this](const stats::Filters& f, const db::ResultSet& rows,
                                int row) { return ledgerQuery(f, rows.text(row, "g_sn")); },
           .lowerCaption = [](const db::ResultSet& rows, int row) { return rows.text(row, "g_name"); },
           .lowerDrillDown = [this](int) { btnChakanClick(); }});
  // The same ledger query with no product given lists all lines in the filters.
  addView({.caption = QStringLiteral("明细表"),
           .main = {.columns = detailColumns(), .layoutName = QStringLiteral("TF_Xsdjcx_Mxb"),
                    .title = QStringLiteral("明细表")},
           .query = [this](const stats::Filters& f) { return ledgerQuery(f, {}); },
           .drillDown = [this](int) { btnChakanClick(); }});
  addView({.caption = QStringLiteral("颜色尺码"),
           .main = {.columns = cellColumns(), .layoutName = QStringLiteral("TF_Xsdjcx_Yscm"),
                    .title = QStringLiteral("颜色尺码")},
           .query = [this](const stats::Filters& f) { return cellsQuery(f); }});

  addView({.caption = QStringLiteral("统计图"),
           .page = makeChartPage(),
           .refresh =
               [this](const stats::Filters& f) {
                 // Each refresh returns the chart to the whole shop, even when a single product
                 // was charted before.
                 chartRows_ = dm().db().query(chartQuery(f));
                 // Clearing by code does not send textEdited, so the product picker stays closed.
                 chartGoodsBox_->clear();
                 setChartValue();
                 // The picker's product list is read again here, and typing later filters this
                 // copy without going back to the database.
                 loadChartGoods();
               }});

  addButton(QStringLiteral("查看单据"), [this] { btnChakanClick(); }, QStringLiteral("btn_Chakan"));
  // The button's own handler is empty because clicking it opens the menu set below.
  auto* filter = addButton(QStringLiteral("数据过滤"), [] {}, QStringLiteral("btn_Filter"));
  auto* menu = new QMenu(this);
  menu->addAction(QStringLiteral("所有单据(&W)"), this, [this] { setKindFilter({}); });
  menu->addAction(QStringLiteral("销售单(&X)"), this, [this] { setKindFilter(QStringLiteral("xs")); });
  menu->addAction(QStringLiteral("退货单(&Y)"), this, [this] { setKindFilter(QStringLiteral("xt")); });
  menu->addAction(QStringLiteral("欠款单据查询(&Z)"), this, [this] { setKindFilter(QStringLiteral("qk")); });
  filter->setMenu(menu);
  btnQxsh_ = addButton(QStringLiteral("取消审核"), [this] { btnQxshClick(); }, QStringLiteral("btn_Qxsh"));
  btnQbqx_ = addButton(QStringLiteral("全部取消"), [this] { btnQbqxClick(); }, QStringLiteral("btn_Qbqx"));
  // Receipts come with the finance screens.
  btnSk_ = addButton(QStringLiteral("销售收款"), [this] { btnSkClick(); }, QStringLiteral("btn_Sk"));
  btnKdd_ = addButton(QStringLiteral("打快递单"), [this] { btnKddClick(); }, QStringLiteral("btn_Kdd"));
  btnZdth_ = addButton(QStringLiteral("整单退货"), [this] { ui::guard(this, [this] { btnZdthClick(); }); },
                       QStringLiteral("btn_Zdth"));
  addButton(QStringLiteral("高级查询"), [this] { btnSearchClick(); }, QStringLiteral("btn_Search"));
  addButton(QStringLiteral("连续打印"), [this] { btnLxdyClick(); }, QStringLiteral("btn_Lxdy"));
  placeButtons();
  onPrint = [this] { btnPrintClick(); };
  offerExports(QStringLiteral("单据表(&Y)"), QStringLiteral("单据的详细信息(&Z)"), QStringLiteral("汇总表(&Y)"),
               QStringLiteral("单据明细表(&Z)"));

  // How a report is shown or printed sits in two replaceable functions, and showDocument picks
  // between them by its direct argument.
  previewDocument = [this](report::Report& r) { r.showPreview(this); };
  printDocumentDirect = [](report::Report& r) { r.printTo(QString()); };
  resize(1100, 650);
}

// The menu is built on first use and kept, but its enabled states are set again on each call,
// because rights and settings can differ between openings. The cancel entry copies the state of
// the cancel button, so prepare must have set that button before.
QMenu* TF_Xsdjcx::documentMenu() {
  if (!docMenu_) {
    docMenu_ = new QMenu(this);
    miCancel_ = docMenu_->addAction(QStringLiteral("取消审核(&W)"), this,
                                    [this] { ui::guard(this, [this] { btnQxshClick(); }); });
    miInvoice_ = docMenu_->addAction(QStringLiteral("已开发票(&X)"));
    miReceipt_ = docMenu_->addAction(QStringLiteral("单据收款(&Y)"), this,
                                     [this] { ui::guard(this, [this] { btnSkClick(); }); });
    miContract_ = docMenu_->addAction(QStringLiteral("查看合同(&Z)"), this,
                                      [this] { ui::guard(this, [this] { btnContractClick(); }); });
  }
  miCancel_->setEnabled(btnQxsh_->isEnabled());
  miInvoice_->setEnabled(false);
  miReceipt_->setEnabled(on(settings::csZerocost));
  miContract_->setEnabled(on(settings::csHt));
  return docMenu_;
}

void TF_Xsdjcx::prepare() {
  // The kind filter stays from one opening to the next; the others go.
  clearSearchFilters();
  const QDate today = dates::currentDate();
  // The range runs from the first day of the previous month to today. Going to the first day
  // before stepping back avoids months of different length, and January steps back into December.
  setDates(QDate(today.year(), today.month(), 1).addMonths(-1), today);
  showView(Documents);
  // The chart opens on the second entry, the total quantity, drawn as bars.
  chartContent_->setCurrentIndex(1);
  chartBars_->setChecked(true);
  db::Database& db = dm().db();
  // Sales and returns have separate cancel rights. One of them is enough to enable cancelling a
  // single document, but cancelling all needs both, since the list can hold both kinds.
  const bool sales = hasRight(db, QStringLiteral("xsgl"), 11), returns = hasRight(db, QStringLiteral("xsgl"), 12);
  btnQxsh_->setEnabled(sales || returns);
  btnQbqx_->setEnabled(sales && returns);
  btnSk_->setVisible(on(settings::csZerocost));
  btnKdd_->setVisible(on(settings::csKddy));
  // The return window's F7 needs the same right.
  btnZdth_->setEnabled(hasRight(db, QStringLiteral("xsgl"), 1));
  // Printed lists can carry costs and sale prices, so the print button needs both rights whichever
  // view is open.
  printButton()->setEnabled(settings::canSeeCost && settings::canSeeSalePrice);
}

// Builds the union piece by piece. The values are bound in the order of the question marks, so
// each part needs its kind first and its dates next, and the conditions on the joined result come
// last. Moving a piece of text without its values would bind them to the wrong places.
db::Statement TF_Xsdjcx::documentsQuery(const stats::Filters& f) const {
  db::Statement s{kSales, {kind_}};
  stats::matchDates(s, dateColumn(QStringLiteral("a.ls_xsrq"), QStringLiteral("a.ls_chkrq")), f);
  s.add(kReturns, {kind_});
  stats::matchDates(s, dateColumn(QStringLiteral("b.th_xsrq"), QStringLiteral("b.th_chkrq")), f);
  s.add(QStringLiteral(") t WHERE 1=1"));
  const QString date = dateColumn(QStringLiteral("t.rq"), QStringLiteral("t.chkrq"));
  documentConditions(s, f, {"t.kh_sn", "t.kh_name", "t.kh_jm", "t.kh_tele", "t.gl_djh", "t.dnote"});
  // A sale before a return of the same date, in either order.
  s.add(QStringLiteral(" ORDER BY %1%2, t.dsort, t.gl_djh%2").arg(date, direction()));
  return s;
}

// The extra search columns belong to the customer table with alias k, so withCode may be true only
// for a query that joins it; the cell query does not and passes false. The qualified call reaches
// the base class's version, which this one hides.
void TF_Xsdjcx::ledgerConditions(db::Statement& s, const stats::Filters& f, const QString& date, bool withCode) const {
  QStringList columns{"l.gl_djh", "l.ghs_name", "l.gl_note"};
  if (withCode) columns << "k.kh_jm" << "k.kh_tele" << "l.ghs_sn";
  stats::DocumentQuery::ledgerConditions(s, f, date, columns);
}

// Adds up the ledger by product. The text columns are the same on all rows of a product, so max
// just picks that value for the grouping. Stock is handled the same way and must not be summed: a
// stock of 40 on three ledger rows has to stay 40 and not become 120.
db::Statement TF_Xsdjcx::summaryQuery(const stats::Filters& f) const {
  db::Statement s{QStringLiteral(
                      "SELECT g.id AS gid, l.g_sn, max(g.g_name) AS g_name, max(g.dw_name) AS dw_name, "
                      "max(g.g_kc) AS g_kc, max(g.gg_name) AS gg_name, max(g.color_name) AS color_name, "
                      "max(g.g_sccs) AS g_sccs, max(g.g_bz) AS g_bz, max(gc.gc_name) AS gc_name, sum(l.gl_sl) AS sl, "
                      "sum(l.gl_zje) AS zje, sum(l.gl_je) AS je, sum(l.gl_taxje) AS taxje FROM qmx_goodslist l "
                      "JOIN qmx_goods g ON g.g_sn=l.g_sn LEFT JOIN qmx_goodsclass gc ON gc.gc_sn=g.gc_sn "
                      "JOIN qmx_khxx k ON k.kh_sn=l.ghs_sn WHERE coalesce(l.gl_djh,'')<>''"),
                  {}};
  ledgerConditions(s, f, dateColumn(QStringLiteral("l.gl_kdrq"), QStringLiteral("l.gl_chkrq")), true);
  s.add(QStringLiteral(" GROUP BY g.id, l.g_sn ORDER BY g.id"));
  return s;
}

db::Statement TF_Xsdjcx::ledgerQuery(const stats::Filters& f, const QString& goodsSn) const {
  const QString date = dateColumn(QStringLiteral("l.gl_kdrq"), QStringLiteral("l.gl_chkrq"));
  db::Statement s{QStringLiteral("SELECT * FROM (") + kLedger, {}};
  ledgerConditions(s, f, date, true);
  // An empty product number means no restriction, which is how the detail view calls it.
  if (!goodsSn.isEmpty()) s.add(QStringLiteral(" AND l.g_sn=?"), {goodsSn});
  // The order applies outside the inner select, where the alias l no longer exists. mid(2) cuts
  // "l." from the date column, turning "l.gl_kdrq" into "gl_kdrq", so the alias must stay one
  // letter long. The row id comes last to keep the order of equal documents stable.
  s.add(QStringLiteral(") x ORDER BY x.%1%2, x.gl_flag%2, x.gl_djh%2, x.id%2").arg(date.mid(2), direction()));
  return s;
}

// Cells hold plain quantities, so the sign is set from the ledger flag: 3 pieces at 50 with
// discount 0.9 count as 3 and 135 for a sale, and as -3 and -135 for any other flag.
db::Statement TF_Xsdjcx::cellsQuery(const stats::Filters& f) const {
  // Each cell row names its ledger row by number, goods and line: the store
  // gives every sales and return line its own tid and the audit writes one
  // ledger row for it, so a cell meets exactly one ledger row and no row
  // comes twice.
  db::Statement s{QStringLiteral(
                      "SELECT m.id, l.gl_kdrq, l.gl_flag, l.gl_djh, l.g_sn, g.g_name, g.gg_name, "
                      "c.color_name, z.cm_name, CASE WHEN l.gl_flag='xs' THEN m.gl_sl ELSE -m.gl_sl END AS glsl, "
                      "l.gl_dj, CASE WHEN l.gl_flag='xs' THEN 1 ELSE -1 END * m.gl_sl * m.gl_dj * coalesce(l.gl_dzl,1) "
                      "AS zje, g.dw_name, gc.gc_name, g.g_sccs, l.ck_name, l.u_name, l.ghs_name, l.gl_note, "
                      "coalesce(a.ls_note, b.th_note, '') AS dnote "
                      "FROM qmx_goodslistmx m JOIN qmx_goodslist l ON l.gl_djh=m.gl_djh AND l.g_sn=m.g_sn AND l.tid=m.tid "
                      "LEFT JOIN qmx_goods g ON g.g_sn=l.g_sn LEFT JOIN qmx_goodsclass gc ON gc.gc_sn=g.gc_sn "
                      "LEFT JOIN qmx_color c ON c.color_sn=m.color_sn "
                      "LEFT JOIN qmx_cm z ON z.cm_sn=m.cm_sn LEFT JOIN qmx_lsxsd a ON a.gl_djh=l.gl_djh AND l.gl_flag='xs' "
                      "LEFT JOIN qmx_xsthd b ON b.gl_djh=l.gl_djh AND l.gl_flag='xt' WHERE coalesce(l.gl_djh,'')<>''"),
                  {}};
  // The cells carry no audit date: the document date whatever the choice.
  ledgerConditions(s, f, QStringLiteral("l.gl_kdrq"), false);
  // The cell's own id closes the sort, which keeps the cells of one document in a fixed order.
  s.add(QStringLiteral(" ORDER BY l.gl_kdrq%1, l.gl_flag%1, l.gl_djh%1, m.id%1").arg(direction()));
  return s;
}

void TF_Xsdjcx::btnQxshClick() {
  // The enabled state of the button stands for the right, and checking it here covers calls that
  // do not come from the button.
  if (btnQxsh_->isEnabled()) cancelCurrent();
}

void TF_Xsdjcx::btnQbqxClick() {
  if (btnQbqx_->isEnabled()) cancelAll();
}

// Opens the settlement of the current document and reports whether it went through. It returns
// false when another view is open, no row is selected, nothing is owed or the settlement fails to
// complete.
bool TF_Xsdjcx::btnSkClick() {
  if (!onDocuments(QStringLiteral("收款只能在“单据表”进行！"))) return false;
  const int r = currentMainRow(Documents);
  if (r < 0) return false;
  const db::ResultSet& rows = mainRows(Documents);
  const double due = rows.number(r, "yfje"), paid = rows.number(r, "sfje"), off = rows.number(r, "yhje"),
               back = rows.number(r, "hkje");
  // A sale owes while its amount is larger than everything settled: 1000 against 600 paid, 50
  // discounted and 350 received later is even, so nothing is due. Absolute values let a sale with
  // a negative total work the same way. A return is compared with its sign: due -200 and paid -50
  // is still open, because -50 is greater than -200.
  const bool owing = prefixOf(rows.text(r, "gl_djh")) == QLatin1String("XS") ? std::abs(due) > std::abs(paid + off + back)
                                                                            : paid + back > due;
  if (!owing) {
    msg::notify(QStringLiteral("该单据不需要收款！"));
    return false;
  }
  if (!finance::openDocumentSettlement(this, true, rows.text(r, "gl_djh"))) return false;
  // The list is read again so that the row shows the new amounts. rows refers to the old result
  // and must not be used after this.
  search();
  return true;
}

void TF_Xsdjcx::btnZdthClick() {
  if (!btnZdth_->isEnabled()) return;
  if (currentView() == Chart) {
    msg::notify(QStringLiteral("整单退货不能在统计图界面完成！"));
    return;
  }
  const QString no = currentDocNo();
  if (no.isEmpty()) return;
  try {
    // The check reports a refusal by throwing, and its text is shown as a plain message before any
    // return form is touched.
    checkWholeSaleReturn(dm().db(), no);
  } catch (const UserError& e) {
    msg::notify(e.text());
    return;
  }
  // Read before the return form is fetched, because it decides who shows that form. If the query
  // was opened from the return form, this window closes and gives control back; otherwise the form
  // is run from here and the list is refreshed afterwards.
  const bool fromReturnForm = state::editMode == QLatin1String("xsth");
  auto& form = forms::get<TF_Xsth>();
  // A false result means the form did not take the sale, so nothing is opened or closed.
  if (!form.receiveWholeSale(no, fromReturnForm)) return;
  if (fromReturnForm) {
    reject();
  } else {
    windowing::runModal(form);
    search();
  }
  reopenCustomers();
}

// Chooses the report file and kind from the document number and shows or prints it. Any number
// that does not start with XS is treated as a return.
void TF_Xsdjcx::showDocument(const QString& docNo, bool direct) {
  const bool isSale = prefixOf(docNo) == QLatin1String("XS");
  QString file;
  if (isSale) {
    // The style chooser never interrupts a continuous print.
    if (on(settings::csCs010) && !continuousRun()) {
      state::HandOver h{{state::printStyleKind, QStringLiteral("spxs")}};
      windowing::runModal(forms::get<TF_PrinSele>());
    }
    // Read after the style chooser has closed, so that a style picked there counts for this
    // document. An empty setting falls back to the standard file name.
    file = settings::salesReportFile.isEmpty() ? QStringLiteral("spxs.fr3") : settings::salesReportFile;
  } else {
    file = settings::returnReportFile.isEmpty() ? QStringLiteral("xsth.fr3") : settings::returnReportFile;
  }
  posting::showDocument(file, docNo, isSale ? QStringLiteral("spxs") : QStringLiteral("xsth"),
                        direct ? printDocumentDirect : previewDocument);
}

void TF_Xsdjcx::btnChakanClick() {
  const QString no = currentDocNo();
  if (!no.isEmpty()) showDocument(no, false);
}

void TF_Xsdjcx::btnLxdyClick() {
  // Each document goes straight to the printer, without a preview.
  printContinuously([this](const QString& no) { showDocument(no, true); });
}

void TF_Xsdjcx::btnPrintClick() {
  if (!printButton()->isEnabled()) return;
  // Documents and totals print their grid as it stands, while the detail view uses a report
  // template of its own. The colour and size view and the chart print nothing.
  switch (currentView()) {
    case Documents:
    case Summary:
      printGrid(*mainGrid(currentView()), view(currentView()).main.title);
      return;
    case Detail:
      printDetail(QStringLiteral("xsthmxb.fr3"), QStringLiteral("xsthmxb"));
      return;
    default:
      return;
  }
}

void TF_Xsdjcx::btnKddClick() {
  const QString no = currentDocNo();
  if (no.isEmpty()) return;
  // The document number and the edit mode are passed through global state for as long as the
  // window is open, so h has to stay in scope across runModal.
  state::HandOver h{{state::handOverText, no}, {state::editMode, QStringLiteral("kdddy_add")}};
  windowing::runModal(forms::get<TF_Kdddy_Sele>());
}

void TF_Xsdjcx::btnContractClick() {
  const QString contract = currentContract();
  if (contract.isEmpty()) return;
  // The contract number travels in state::detailTable, which other windows use for a different
  // kind of value.
  state::HandOver h{{state::detailTable, contract}};
  windowing::runModal(forms::get<TF_Htgl_Chakan>());
}

// Exports the documents of a period to the given path. All filters that could narrow the list are
// reset before the search runs. The kind filter is put back afterwards, but the dates, the search
// key, the other filters and the selected view stay as the export set them.
void TF_Xsdjcx::exportDocumentsOf(const QDate& from, const QDate& to, const QString& path) {
  const QString kind = kind_;
  kind_.clear();
  clearSearchFilters();
  keyBox()->clear();
  dateKindBox()->setCurrentIndex(0);
  orderBox()->setCurrentIndex(0);
  setDates(from, to);
  showView(Documents);
  search();
  grid::GridView& g = *mainGrid(Documents);
  // Columns hidden in the grid are switched on for the export, so that the output holds the full
  // list. applyColumns at the end sets the visibility anew.
  for (const Column& c : documentColumns()) g.setColumnVisible(c.field, true);
  grid::exportGrid(g, path);
  kind_ = kind;
  // Runs after the export, since it would otherwise hide columns again before they are written.
  applyColumns();
}

void TF_Xsdjcx::btnSearchClick() {
  stats::runAdvancedSearch(forms::get<TF_Xsth_Search>(), *this, QStringLiteral("xsdjcx"),
                           [this](const QString& warehouseSn, const QString& operatorName, const QString& classSn) {
                             setSearchFilters(warehouseSn, operatorName, classSn);
                           });
}

QWidget* TF_Xsdjcx::makeChartPage() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  chartContent_ = new QComboBox;
  // The order of these entries is tied to the fields array in setChartValue: amount, quantity,
  // profit. A new entry needs its field at the same position.
  chartContent_->addItems({QStringLiteral("销售总金额"), QStringLiteral("销售总数量"), QStringLiteral("销售总毛利")});
  chartBars_ = new QRadioButton(QStringLiteral("以柱形图显示"));
  chartLine_ = new QRadioButton(QStringLiteral("以曲线图显示"));
  chartBars_->setChecked(true);
  row->addWidget(new QLabel(QStringLiteral("显示内容：")));
  row->addWidget(chartContent_);
  row->addWidget(chartBars_);
  row->addWidget(chartLine_);
  row->addSpacing(20);
  row->addWidget(new QLabel(QStringLiteral("统计商品：")));
  chartGoodsBox_ = new QLineEdit;
  chartGoodsBox_->setObjectName(QStringLiteral("tTjtKey"));
  row->addWidget(chartGoodsBox_);
  auto* pickButton = new QToolButton;
  pickButton->setText(QStringLiteral("..."));
  row->addWidget(pickButton);
  row->addStretch(1);
  v->addLayout(row);

  // The product picker over the chart, shown on demand.
  chartGoodsPanel_ = new QWidget;
  auto* pv = new QVBoxLayout(chartGoodsPanel_);
  pv->setContentsMargins(0, 0, 0, 0);
  chartGoodsGrid_ = new grid::GridView;
  chartGoodsGrid_->setObjectName(QStringLiteral("cxGrid6"));
  const QList<std::pair<const char*, const char*>> captions = {
      {"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"gc_name", "商品类别"}, {"dw_name", "单位"},
      {"gg_name", "款型说明"}, {"color_name", "颜色"}, {"g_bz", "备注"}};
  QStringList shownColumns;
  for (const auto& [field, caption] : captions) {
    // Field names are plain ASCII, while the captions are Chinese and have to be decoded as UTF-8.
    chartGoodsGrid_->setCaption(QString::fromLatin1(field), QString::fromUtf8(caption));
    shownColumns << QString::fromLatin1(field);
  }
  chartGoodsGrid_->showColumns(shownColumns);
  pv->addWidget(chartGoodsGrid_, 1);
  auto* pb = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"));
  auto* leave = new QPushButton(QStringLiteral("退出(Esc)"));
  pb->addStretch(1);
  pb->addWidget(ok);
  pb->addWidget(leave);
  pv->addLayout(pb);
  chartGoodsPanel_->setMaximumHeight(260);
  chartGoodsPanel_->hide();
  v->addWidget(chartGoodsPanel_);

  chartView_ = new QChartView;
  chartView_->setRenderHint(QPainter::Antialiasing);
  v->addWidget(chartView_, 1);
  // The signals are connected after all widgets exist. Filling the combo box and checking the
  // radio button already send them, and setChartValue would then use a chart view that has not
  // been created.
  connect(chartContent_, &QComboBox::currentIndexChanged, this, [this] { setChartValue(); });
  // The two radio buttons exclude each other, so this one changes on every switch and the other
  // needs no connection.
  connect(chartBars_, &QRadioButton::toggled, this, [this] { setChartValue(); });
  connect(pickButton, &QToolButton::clicked, this, [this] { showChartGoods(QString()); });
  // textEdited reports only the user's typing. Putting the chosen product's name into the box by
  // code therefore does not open the picker again.
  connect(chartGoodsBox_, &QLineEdit::textEdited, this, [this](const QString& t) { showChartGoods(t); });
  connect(ok, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { chooseChartGoods(); }); });
  connect(chartGoodsGrid_->view(), &QTableView::doubleClicked, this,
          [this] { ui::guard(this, [this] { chooseChartGoods(); }); });
  connect(leave, &QPushButton::clicked, chartGoodsPanel_, &QWidget::hide);
  return page;
}

// isVisible is also false when the chart page itself is not shown, so a picker left open there
// does not take these keys from another view.
void TF_Xsdjcx::keyPressEvent(QKeyEvent* e) {
  // F5 and Esc belong to the product picker while it is shown.
  if (chartGoodsPanel_->isVisible() && (e->key() == Qt::Key_F5 || e->key() == Qt::Key_Escape)) {
    if (e->key() == Qt::Key_F5)
      ui::guard(this, [this] { chooseChartGoods(); });
    else
      chartGoodsPanel_->hide();
    return;
  }
  stats::DocumentQuery::keyPressEvent(e);
}

void TF_Xsdjcx::loadChartGoods() {
  // Products with a g_jy other than 0 are left out. g_jm is loaded for the search although the
  // picker does not show it.
  chartGoods_ = dm().db().query(QStringLiteral(
      "SELECT g.g_sn, g.g_name, gc.gc_name, g.dw_name, g.gg_name, g.color_name, g.g_bz, g.g_jm FROM qmx_goods g "
      "LEFT JOIN qmx_goodsclass gc ON gc.gc_sn=g.gc_sn WHERE coalesce(g.g_jy,0)=0 ORDER BY g.id"));
}

// Filters the loaded products in memory and shows the picker, even when nothing matches. The pick
// button passes an empty text and so lists them all.
void TF_Xsdjcx::showChartGoods(const QString& typed) {
  // The short code, name or code holding the typed text; all for none.
  const QString key = typed.trimmed().toUpper();
  std::vector<QVariantList> rows;
  for (int r = 0; r < chartGoods_.size(); ++r) {
    const bool hit = key.isEmpty() || chartGoods_.text(r, "g_jm").contains(key, Qt::CaseInsensitive) ||
                     chartGoods_.text(r, "g_name").contains(key, Qt::CaseInsensitive) ||
                     chartGoods_.text(r, "g_sn").contains(key, Qt::CaseInsensitive);
    if (hit) rows.push_back(chartGoods_.rows[r]);
  }
  chartGoodsGrid_->model()->setTable(chartGoods_.columns, std::move(rows));
  // Selecting the first match lets F5 confirm it at once.
  if (chartGoodsGrid_->recordCount() > 0) chartGoodsGrid_->setCurrentRow(0);
  chartGoodsPanel_->show();
}

void TF_Xsdjcx::chooseChartGoods() {
  const int r = chartGoodsGrid_->currentRow();
  // Without a match there is no current row, and the picker stays open with the chart unchanged.
  if (r < 0) return;
  const QString sn = chartGoodsGrid_->model()->value(r, QStringLiteral("g_sn")).toString();
  chartGoodsBox_->setText(chartGoodsGrid_->model()->value(r, QStringLiteral("g_name")).toString());
  chartGoodsPanel_->hide();
  // The product query returns the same column names as the general one, so the drawing code works
  // on either result.
  chartRows_ = dm().db().query(goodsChartQuery(filters(), sn));
  setChartValue();
}

// Unlike the general chart this reads the sale documents and not the ledger, so returns have no
// part in it. Profit is the total less quantity times purchase price: 2 pieces sold for 200 and
// bought at 60 each give 80, and a missing purchase price counts as 0.
db::Statement TF_Xsdjcx::goodsChartQuery(const stats::Filters& f, const QString& goodsSn) const {
  // Saved sales of the product, audited or not, by day; today's sales
  // carry a time of day. Profit against the product's purchase price.
  db::Statement s{QStringLiteral("SELECT substr(h.ls_xsrq,1,10) AS ls_xsrq, sum(p.ls_sl) AS xssl, sum(p.ls_zje) AS xsje, "
                                 "sum(p.ls_zje-p.ls_sl*coalesce(g.g_jj,0)) AS xslr FROM qmx_lsxsd h "
                                 "JOIN qmx_lsxssp p ON p.gl_djh=h.gl_djh JOIN qmx_goods g ON g.g_sn=p.g_sn "
                                 "WHERE p.g_sn=? AND h.ls_xsrq>=? AND h.ls_xsrq<=?"),
                  {goodsSn, f.fromText(), f.toText() + QStringLiteral(" 23:59:59")}};
  stats::bindWarehouses(s, QStringLiteral("h.ck_sn"));
  s.add(QStringLiteral(" GROUP BY substr(h.ls_xsrq,1,10) ORDER BY substr(h.ls_xsrq,1,10)"));
  return s;
}

// Adds up quantity, amount and profit of sales and returns per day. The customer table is joined
// just for the search key, and the left join keeps ledger rows whose customer is not found.
db::Statement TF_Xsdjcx::chartQuery(const stats::Filters& f) const {
  db::Database& db = dm().db();
  // Every kind, warehouse and operator: the chart shows the shop's days.
  db::Statement s{QStringLiteral("SELECT substr(l.gl_kdrq,1,10) AS ls_xsrq, sum(l.gl_sl) AS xssl, sum(l.gl_zje) AS xsje, "
                                 "sum(l.gl_lr) AS xslr FROM qmx_goodslist l LEFT JOIN qmx_khxx k ON k.kh_sn=l.ghs_sn "
                                 "WHERE l.gl_flag IN ('xs','xt')"),
                  {}};
  stats::matchDates(s, QStringLiteral("l.gl_kdrq"), f);
  stats::matchKey(s, db, f.key, {"l.gl_djh", "l.ghs_sn", "k.kh_jm", "l.ghs_name", "k.kh_tele"});
  stats::bindWarehouses(s, QStringLiteral("l.ck_sn"));
  s.add(QStringLiteral(" GROUP BY substr(l.gl_kdrq,1,10) ORDER BY substr(l.gl_kdrq,1,10)"));
  return s;
}

// Builds a new chart from chartRows_ at each change of data, content or style. It runs no query,
// so switching between amount, quantity and profit is cheap.
void TF_Xsdjcx::setChartValue() {
  static const char* const fields[] = {"xsje", "xssl", "xslr"};
  // A combo box without a selection has index -1, which is treated as the first entry.
  const QString field = QString::fromLatin1(fields[std::max(0, chartContent_->currentIndex())]);
  auto* chart = new QChart;
  chart->legend()->hide();
  QStringList days;
  // Both limits start at 0, so the axis always includes the zero line. Days with more returned
  // than sold pull the lower end below it.
  double low = 0, high = 0;
  for (int r = 0; r < chartRows_.size(); ++r) {
    days << chartRows_.text(r, QStringLiteral("ls_xsrq"));
    low = std::min(low, chartRows_.number(r, field));
    high = std::max(high, chartRows_.number(r, field));
  }
  auto* x = new QBarCategoryAxis;
  x->append(days);
  auto* y = new QValueAxis;
  y->setTitleText(chartContent_->currentText());
  // With no rows, or with nothing but zeros, both limits are 0 and the axis would have no height,
  // so it runs from 0 to 1. Values of -50 and -20 give an axis from -50 to 0.
  y->setRange(low, high > low ? high : low + 1);
  // Axes and series must belong to the chart before they can be attached to each other, which is
  // why attachAxis comes last in both branches.
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  if (chartBars_->isChecked()) {
    // A colour of its own for each bar, from a cycle of kColours: set c
    // holds the days d with d % kColours == c, stacked over zeros
    // elsewhere, so every bar keeps its day's place. A set per day would
    // make days x days bars, far too many for a year.
    constexpr int kColours = 8;
    auto* series = new QStackedBarSeries;
    series->setLabelsVisible(true);
    const int n = chartRows_.size();
    // With fewer than eight days one set per day is enough, and with no days none is made.
    for (int c = 0; c < std::min(n, kColours); ++c) {
      auto* set = new QBarSet(chartContent_->currentText());
      // Day 10 gets its value in set 2 and a zero in the other sets, and stacking zeros leaves its
      // bar at the true height. For 400 days this makes 3200 values where a set per day would need
      // 160000.
      for (int d = 0; d < n; ++d) *set << (d % kColours == c ? chartRows_.number(d, field) : 0.0);
      // The hues are 45 degrees apart, from 0 to 315, so the last colour does not meet the first.
      set->setColor(QColor::fromHsv(c * 360 / kColours, 200, 230));
      series->append(set);
    }
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
  } else {
    auto* series = new QLineSeries;
    series->setPointLabelsVisible(true);
    // A line needs two points; a single day still shows as its point, on
    // its day's place of the axis.
    series->setPointsVisible(true);
    series->setMarkerSize(9);
    // The row number serves as the x value because the category axis places its first day at 0,
    // the second at 1 and so on.
    for (int r = 0; r < chartRows_.size(); ++r) series->append(r, chartRows_.number(r, field));
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
  }
  // setChart hands the new chart to the view and leaves the previous one to the caller. It is
  // fetched before the exchange and deleted after it, so the view never holds a deleted chart and
  // repeated redraws do not pile up old ones.
  QChart* old = chartView_->chart();
  chartView_->setChart(chart);
  delete old;
}
