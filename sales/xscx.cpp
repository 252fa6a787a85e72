#include "sales/xscx.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QRadioButton>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

#include "core/datamodule/datamodule.h"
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
#include "platform/grid/gridview.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"
#include "posting/print/documentprint.h"
#include "sales/xscx_search.h"
#include "shell/settings/prinsele.h"

namespace {

using stats::Column;
using stats::Kind;

bool on(const QString& flag) { return settings::isTrue(flag); }
bool taxShown() { return settings::isTrueWithRight(settings::csHs, QStringLiteral("xs")); }
bool retailShown() { return on(settings::csLsj); }

// Sale amounts need the right to see sale prices, costs the cost right.
Column sale(const QString& field, const QString& caption, bool sum = true) {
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
Column shownBy(const QString& field, const QString& caption, const QString* flag, Kind kind = Kind::Text,
               bool sum = false) {
  return {field, caption, kind, sum, false, false, [flag] { return on(*flag); }};
}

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

// Audited sales and returns whose customer, handler and warehouse exist.
constexpr auto kDocuments =
    "SELECT * FROM ("
    "SELECT a.gl_djh, a.kh_sn, a.ck_sn, a.u_sn, a.a_name, a.ls_xsrq AS rq, a.ls_yfje AS yfje, a.ls_sfje AS sfje, "
    "coalesce(a.ls_yfje,0)-coalesce(a.ls_sfje,0)-coalesce(a.ls_yhje,0)-coalesce(a.ls_hkje,0) AS wfje, "
    "coalesce(a.ls_yhje,0) AS yhje, coalesce(a.ls_hkje,0) AS hkje, '商品销售' AS gtype, a.ls_note AS dnote, "
    "a.gl_djh2 AS gl_djh2, coalesce(a.ls_th,0) AS ls_th, k.kh_name, k.kh_jm, k.kh_tele, u.u_name, c.ck_name, "
    "'1' AS dsort, a.ht_sn AS ht_sn, a.ls_checker AS checker, a.ls_chkrq AS chkrq, coalesce(a.ls_yf,0) AS ls_yf, "
    "coalesce(a.ls_bzf,0) AS ls_bzf, a.ls_yffs AS ls_yffs "
    "FROM qmx_lsxsd a JOIN qmx_khxx k ON k.kh_sn=a.kh_sn JOIN qmx_user u ON u.u_sn=a.u_sn "
    "JOIN qmx_ckxx c ON c.ck_sn=a.ck_sn WHERE a.ls_status=1 AND ?<>'xt' "
    "UNION ALL "
    "SELECT b.gl_djh, b.kh_sn, b.ck_sn, b.u_sn, b.a_name, b.th_xsrq, b.th_yfje, b.th_sfje, "
    "coalesce(b.th_yfje,0)-coalesce(b.th_sfje,0)-coalesce(b.th_hkje,0), 0, coalesce(b.th_hkje,0), '顾客退货', "
    "b.th_note, '', 0, k.kh_name, k.kh_jm, k.kh_tele, u.u_name, c.ck_name, '2', '', b.th_checker, b.th_chkrq, 0, 0, "
    "'' FROM qmx_xsthd b JOIN qmx_khxx k ON k.kh_sn=b.kh_sn JOIN qmx_user u ON u.u_sn=b.u_sn "
    "JOIN qmx_ckxx c ON c.ck_sn=b.ck_sn WHERE b.th_status=1 AND ?<>'xs'"
    ") t WHERE 1=1";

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

QString prefixOf(const QString& docNo) { return docNo.left(2).toUpper(); }

}  // namespace

TF_Xsdjcx::TF_Xsdjcx(QWidget* parent)
    : stats::StatsScreen(QStringLiteral("TF_Xsdjcx"), QStringLiteral("销售退货查询"),
                         {.keyLabel = QStringLiteral("按客户/单据号/单据备注查询："), .views = stats::Switch::Radios},
                         parent) {
  comRq_ = addChoice({}, {QStringLiteral("开单日期"), QStringLiteral("审核日期")});
  comSort_ = addChoice({}, {QStringLiteral("倒序"), QStringLiteral("顺序")});
  const auto colours = [](const db::ResultSet& rows, int row, const QString& column) -> QColor {
    if (column.compare("gtype", Qt::CaseInsensitive) == 0 && rows.number(row, "ls_th") == 1) return Qt::red;
    if (column.compare("hkje", Qt::CaseInsensitive) == 0 && rows.number(row, "hkje") != 0) return Qt::blue;
    if (column.compare("wfje", Qt::CaseInsensitive) == 0 && rows.number(row, "wfje") != 0) return Qt::red;
    return {};
  };
  addView({.caption = QStringLiteral("单据表"),
           .main = {.columns = documentColumns(),
                    .layoutName = QStringLiteral("TF_Xsdjcx_Djb"),
                    .title = QStringLiteral("商品销售单据表"),
                    .cellColor = colours,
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
                 return db::Statement{QStringLiteral("SELECT l.*, l.gl_dj*coalesce(l.gl_dzl,1) AS sj FROM qmx_goodslist l "
                                                     "JOIN qmx_goods g ON g.g_sn=l.g_sn WHERE l.gl_djh=? ORDER BY l.id"),
                                      {rows.value(row, "gl_djh")}};
               },
           .lowerCaption =
               [](const db::ResultSet& rows, int row) {
                 return rows.text(row, "gl_djh") + QStringLiteral("  ") + rows.text(row, "kh_name");
               },
           .drillDown = [this](int) { btnChakanClick(); }});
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
                 chartRows_ = dm().db().query(chartQuery(f));
                 setChartValue();
               }});

  addButton(QStringLiteral("查看单据"), [this] { btnChakanClick(); }, QStringLiteral("btn_Chakan"));
  auto* filter = addButton(QStringLiteral("数据过滤"), [] {}, QStringLiteral("btn_Filter"));
  auto* menu = new QMenu(this);
  menu->addAction(QStringLiteral("所有单据(&W)"), this, [this] { setKindFilter({}); });
  menu->addAction(QStringLiteral("销售单(&X)"), this, [this] { setKindFilter(QStringLiteral("xs")); });
  menu->addAction(QStringLiteral("退货单(&Y)"), this, [this] { setKindFilter(QStringLiteral("xt")); });
  menu->addAction(QStringLiteral("欠款单据查询(&Z)"), this, [this] { setKindFilter(QStringLiteral("qk")); });
  filter->setMenu(menu);
  btnQxsh_ = addButton(QStringLiteral("取消审核"), [this] { btnQxshClick(); }, QStringLiteral("btn_Qxsh"));
  btnQbqx_ = addButton(QStringLiteral("全部取消"), [this] { btnQbqxClick(); }, QStringLiteral("btn_Qbqx"));
  // Receipts come with the finance screens; the whole-sale return needs the
  // customer return window.
  btnSk_ = addButton(QStringLiteral("销售收款"), [] {}, QStringLiteral("btn_Sk"));
  btnSk_->setEnabled(false);
  btnZdth_ = addButton(QStringLiteral("整单退货"), [] {}, QStringLiteral("btn_Zdth"));
  btnZdth_->setEnabled(false);
  addButton(QStringLiteral("高级查询"), [this] { btnSearchClick(); }, QStringLiteral("btn_Search"));
  addButton(QStringLiteral("连续打印"), [this] { btnLxdyClick(); }, QStringLiteral("btn_Lxdy"));
  placeButtons();
  onPrint = [this] { btnPrintClick(); };
  onExport = [this] {
    if (currentView() == Detail || currentView() == Cells) {
      exportView(false);
      return;
    }
    QMenu m;
    const bool docs = currentView() == Documents;
    m.addAction(docs ? QStringLiteral("单据表(&Y)") : QStringLiteral("汇总表(&Y)"), [this] { exportView(false); });
    m.addAction(docs ? QStringLiteral("单据的详细信息(&Z)") : QStringLiteral("单据明细表(&Z)"), [this] { exportView(true); });
    m.exec(QCursor::pos());
  };
  previewDocument = [this](report::Report& r) { r.showPreview(this); };
  printDocumentDirect = [](report::Report& r) { r.printTo(QString()); };
  resize(1100, 650);
}

QMenu* TF_Xsdjcx::documentMenu() {
  if (!docMenu_) {
    docMenu_ = new QMenu(this);
    miCancel_ = docMenu_->addAction(QStringLiteral("取消审核(&W)"), this,
                                    [this] { ui::guard(this, [this] { btnQxshClick(); }); });
    miInvoice_ = docMenu_->addAction(QStringLiteral("已开发票(&X)"));
    miReceipt_ = docMenu_->addAction(QStringLiteral("单据收款(&Y)"));
    miContract_ = docMenu_->addAction(QStringLiteral("查看合同(&Z)"), this,
                                      [this] { ui::guard(this, [this] { btnContractClick(); }); });
  }
  miCancel_->setEnabled(btnQxsh_->isEnabled());
  miInvoice_->setEnabled(false);
  miReceipt_->setEnabled(false);
  miContract_->setEnabled(on(settings::csHt));
  return docMenu_;
}

void TF_Xsdjcx::FormActivate() {
  if (continuous_) return;
  stats::StatsScreen::FormActivate();
}

void TF_Xsdjcx::prepare() {
  // The kind filter stays from one opening to the next; the others go.
  warehouseFilter_.clear();
  operatorFilter_.clear();
  classFilter_.clear();
  const QDate today = QDate::currentDate();
  setDates(QDate(today.year(), today.month(), 1).addMonths(-1), today);
  showView(Documents);
  chartContent_->setCurrentIndex(1);
  chartBars_->setChecked(true);
  db::Database& db = dm().db();
  const bool sales = hasRight(db, QStringLiteral("xsgl"), 11), returns = hasRight(db, QStringLiteral("xsgl"), 12);
  btnQxsh_->setEnabled(sales || returns);
  btnQbqx_->setEnabled(sales && returns);
  btnSk_->setVisible(on(settings::csZerocost));
  printButton()->setEnabled(settings::canSeeCost && settings::canSeeSalePrice);
}

void TF_Xsdjcx::setKindFilter(const QString& kind) {
  kind_ = kind;
  search();
}

void TF_Xsdjcx::setSearchFilters(const QString& warehouseSn, const QString& operatorName, const QString& classSn) {
  warehouseFilter_ = warehouseSn;
  operatorFilter_ = operatorName;
  classFilter_ = classSn;
}

QString TF_Xsdjcx::dateColumn(const QString& document, const QString& audit) const {
  return comRq_->currentIndex() == 1 ? audit : document;
}

QString TF_Xsdjcx::direction() const { return comSort_->currentIndex() == 0 ? QStringLiteral(" DESC") : QString(); }

db::Statement TF_Xsdjcx::documentsQuery(const stats::Filters& f) const {
  db::Database& db = dm().db();
  db::Statement s{kDocuments, {kind_, kind_}};
  const QString date = dateColumn(QStringLiteral("t.rq"), QStringLiteral("t.chkrq"));
  stats::matchDates(s, date, f);
  stats::matchKey(s, db, f.key, {"t.kh_sn", "t.kh_name", "t.kh_jm", "t.kh_tele", "t.gl_djh", "t.dnote"});
  if (kind_ == QLatin1String("qk")) s.add(QStringLiteral(" AND t.wfje>0"));
  if (!warehouseFilter_.isEmpty()) s.add(QStringLiteral(" AND t.ck_sn=?"), {warehouseFilter_});
  if (!operatorFilter_.isEmpty()) s.add(QStringLiteral(" AND t.a_name=?"), {operatorFilter_});
  stats::bindWarehouses(s, db, QStringLiteral("t.ck_sn"));
  // A sale before a return of the same date, in either order.
  s.add(QStringLiteral(" ORDER BY %1%2, t.dsort, t.gl_djh%2").arg(date, direction()));
  return s;
}

void TF_Xsdjcx::ledgerConditions(db::Statement& s, const stats::Filters& f, const QString& date, bool withCode) const {
  db::Database& db = dm().db();
  // Under "qk" the ledger views show both kinds: no ledger row is of kind "qk".
  if (kind_ == QLatin1String("xs") || kind_ == QLatin1String("xt"))
    s.add(QStringLiteral(" AND l.gl_flag=?"), {kind_});
  else
    s.add(QStringLiteral(" AND l.gl_flag IN ('xs','xt')"));
  stats::matchDates(s, date, f);
  QStringList columns{"l.gl_djh", "l.ghs_name", "l.gl_note"};
  if (withCode) columns << "k.kh_jm" << "k.kh_tele" << "l.ghs_sn";
  stats::matchKey(s, db, f.key, columns);
  if (!warehouseFilter_.isEmpty()) s.add(QStringLiteral(" AND l.ck_sn=?"), {warehouseFilter_});
  if (!operatorFilter_.isEmpty()) s.add(QStringLiteral(" AND l.a_name=?"), {operatorFilter_});
  if (!classFilter_.isEmpty())
    s.add(" AND " + db::sql::likeNoCase(db, QStringLiteral("g.gc_sn"), QStringLiteral("?")),
          {db::sql::likeLiteral(classFilter_) + "%"});
  stats::bindWarehouses(s, db, QStringLiteral("l.ck_sn"));
}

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
  if (!goodsSn.isEmpty()) s.add(QStringLiteral(" AND l.g_sn=?"), {goodsSn});
  s.add(QStringLiteral(") x ORDER BY x.%1%2, x.gl_flag%2, x.gl_djh%2, x.id%2").arg(date.mid(2), direction()));
  return s;
}

db::Statement TF_Xsdjcx::cellsQuery(const stats::Filters& f) const {
  db::Statement s{QStringLiteral(
                      "SELECT DISTINCT m.id, l.gl_kdrq, l.gl_flag, l.gl_djh, l.g_sn, g.g_name, g.gg_name, "
                      "c.color_name, z.cm_name, CASE WHEN l.gl_flag='xs' THEN m.gl_sl ELSE -m.gl_sl END AS glsl, "
                      "l.gl_dj, CASE WHEN l.gl_flag='xs' THEN 1 ELSE -1 END * m.gl_sl * m.gl_dj * coalesce(l.gl_dzl,1) "
                      "AS zje, g.dw_name, gc.gc_name, g.g_sccs, l.ck_name, l.u_name, l.ghs_name, l.gl_note, "
                      "coalesce(a.ls_note, b.th_note, '') AS dnote "
                      "FROM qmx_goodslistmx m JOIN qmx_goodslist l ON l.gl_djh=m.gl_djh AND l.g_sn=m.g_sn AND l.tid=m.tid "
                      "LEFT JOIN qmx_goods g ON g.g_sn=l.g_sn LEFT JOIN qmx_goodsclass gc ON gc.gc_sn=g.gc_sn "
                      "LEFT JOIN qmx_khxx k ON k.kh_sn=l.ghs_sn LEFT JOIN qmx_color c ON c.color_sn=m.color_sn "
                      "LEFT JOIN qmx_cm z ON z.cm_sn=m.cm_sn LEFT JOIN qmx_lsxsd a ON a.gl_djh=l.gl_djh AND l.gl_flag='xs' "
                      "LEFT JOIN qmx_xsthd b ON b.gl_djh=l.gl_djh AND l.gl_flag='xt' WHERE coalesce(l.gl_djh,'')<>''"),
                  {}};
  // The cells carry no audit date: the document date whatever the choice.
  ledgerConditions(s, f, QStringLiteral("l.gl_kdrq"), false);
  s.add(QStringLiteral(" ORDER BY l.gl_kdrq%1, l.gl_flag%1, l.gl_djh%1, m.id%1").arg(direction()));
  return s;
}

QString TF_Xsdjcx::currentDocNo() const {
  int r = -1;
  switch (currentView()) {
    case Documents:
      r = currentMainRow(Documents);
      return r < 0 ? QString() : mainText(Documents, r, QStringLiteral("gl_djh"));
    case Summary:
      r = currentLowerRow(Summary);
      return r < 0 ? QString() : lowerRows(Summary).text(r, QStringLiteral("gl_djh"));
    case Detail:
      r = currentMainRow(Detail);
      return r < 0 ? QString() : mainText(Detail, r, QStringLiteral("gl_djh"));
    default:
      return {};
  }
}

bool TF_Xsdjcx::onDocuments(const QString& refusal) const {
  if (currentView() == Documents) return true;
  msg::notify(refusal);
  return false;
}

void TF_Xsdjcx::btnQxshClick() {
  if (!btnQxsh_->isEnabled()) return;
  if (!onDocuments(QStringLiteral("取消审核操作只能在“单据表”进行。"))) return;
  const QString no = currentDocNo();
  if (!no.isEmpty() && stats::cancelOne(no)) search();
}

void TF_Xsdjcx::btnQbqxClick() {
  if (!btnQbqx_->isEnabled()) return;
  if (!onDocuments(QStringLiteral("取消审核只能在单据表进行！"))) return;
  if (mainRows(Documents).empty()) return;
  QStringList numbers;
  for (int r : mainRowsInViewOrder(Documents)) numbers << mainText(Documents, r, QStringLiteral("gl_djh"));
  const std::optional<int> done = stats::cancelListed(numbers);
  if (!done) return;
  search();
  msg::notify(stats::cancelReport(int(numbers.size()), *done));
}

void TF_Xsdjcx::showDocument(const QString& docNo, bool direct) {
  const bool isSale = prefixOf(docNo) == QLatin1String("XS");
  QString file;
  if (isSale) {
    // The style chooser never interrupts a continuous print.
    if (on(settings::csCs010) && !continuous_) {
      state::HandOver h{{state::printStyleKind, QStringLiteral("spxs")}};
      windowing::runModal(forms::get<TF_PrinSele>());
    }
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
  if (!onDocuments(QStringLiteral("连续打印只能在“单据表”进行。"))) return;
  if (mainRows(Documents).empty()) return;
  if (!msg::ask(QStringLiteral("您的操作将打印当前查询中的所有单据，\r\n\r\n将直接打印不做预览，确认打印吗？"))) return;
  QStringList numbers;
  for (int r : mainRowsInViewOrder(Documents)) numbers << mainText(Documents, r, QStringLiteral("gl_djh"));
  continuous_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{continuous_};
  for (const QString& no : numbers) showDocument(no, true);
}

void TF_Xsdjcx::btnPrintClick() {
  if (!printButton()->isEnabled()) return;
  const auto quoted = [](const QDate& d) { return "'" + d.toString(QStringLiteral("yyyy-MM-dd")) + "'"; };
  switch (currentView()) {
    case Documents:
    case Summary:
      printGrid(*mainGrid(currentView()), view(currentView()).main.title);
      return;
    case Detail: {
      if (mainRows(Detail).empty()) return;
      report::Report r;
      r.load(paths::inProgram(QStringLiteral("report/xsthmxb.fr3")));
      r.setVariable(QStringLiteral("date1"), quoted(fromBox()->date()));
      r.setVariable(QStringLiteral("date2"), quoted(toBox()->date()));
      DataTable rows = mainRows(Detail);
      r.setDataSet(QStringLiteral("xsthmxb"), std::move(rows));
      showReport(r);
      return;
    }
    default:
      return;
  }
}

void TF_Xsdjcx::btnContractClick() {
  const int r = currentMainRow(Documents);
  if (currentView() != Documents || r < 0) return;
  const QString contract = mainText(Documents, r, QStringLiteral("ht_sn")).trimmed();
  if (contract.isEmpty()) return;
  state::HandOver h{{state::detailTable, contract}};
  windowing::runModal(forms::get<TF_Htgl_Chakan>());
}

void TF_Xsdjcx::exportView(bool lower) {
  grid::GridView* g = lower ? lowerGrid(currentView()) : mainGrid(currentView());
  if (g) exportGridAsked(*g);
}

void TF_Xsdjcx::linkMxClick() {
  if (currentView() != Documents) return;
  const int r = currentLowerRow(Documents);
  if (r < 0) return;
  const db::ResultSet& rows = lowerRows(Documents);
  const QString tid = rows.text(r, QStringLiteral("tid"));
  showLineDetail(rows.text(r, QStringLiteral("gl_flag")) == QLatin1String("xs") ? QStringLiteral("qmx_lsxsspmx")
                                                                                : QStringLiteral("qmx_xsthspmx"),
                 rows.text(r, QStringLiteral("g_sn")), tid == QLatin1String("0") ? QString() : tid);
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
  chartContent_->addItems({QStringLiteral("销售总金额"), QStringLiteral("销售总数量"), QStringLiteral("销售总毛利")});
  chartBars_ = new QRadioButton(QStringLiteral("以柱形图显示"));
  chartLine_ = new QRadioButton(QStringLiteral("以曲线图显示"));
  chartBars_->setChecked(true);
  row->addWidget(new QLabel(QStringLiteral("显示内容：")));
  row->addWidget(chartContent_);
  row->addWidget(chartBars_);
  row->addWidget(chartLine_);
  row->addStretch(1);
  v->addLayout(row);
  chartView_ = new QChartView;
  chartView_->setRenderHint(QPainter::Antialiasing);
  v->addWidget(chartView_, 1);
  connect(chartContent_, &QComboBox::currentIndexChanged, this, [this] { setChartValue(); });
  connect(chartBars_, &QRadioButton::toggled, this, [this] { setChartValue(); });
  return page;
}

db::Statement TF_Xsdjcx::chartQuery(const stats::Filters& f) const {
  db::Database& db = dm().db();
  // Every kind, warehouse and operator: the chart shows the shop's days.
  db::Statement s{QStringLiteral("SELECT substr(l.gl_kdrq,1,10) AS ls_xsrq, sum(l.gl_sl) AS xssl, sum(l.gl_zje) AS xsje, "
                                 "sum(l.gl_lr) AS xslr FROM qmx_goodslist l LEFT JOIN qmx_khxx k ON k.kh_sn=l.ghs_sn "
                                 "WHERE l.gl_flag IN ('xs','xt')"),
                  {}};
  stats::matchDates(s, QStringLiteral("l.gl_kdrq"), f);
  stats::matchKey(s, db, f.key, {"l.gl_djh", "l.ghs_sn", "k.kh_jm", "l.ghs_name", "k.kh_tele"});
  stats::bindWarehouses(s, db, QStringLiteral("l.ck_sn"));
  s.add(QStringLiteral(" GROUP BY substr(l.gl_kdrq,1,10) ORDER BY substr(l.gl_kdrq,1,10)"));
  return s;
}

void TF_Xsdjcx::setChartValue() {
  static const char* const fields[] = {"xsje", "xssl", "xslr"};
  const QString field = QString::fromLatin1(fields[std::max(0, chartContent_->currentIndex())]);
  auto* chart = new QChart;
  chart->legend()->hide();
  QStringList days;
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
  y->setRange(low, high > low ? high : low + 1);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  if (chartBars_->isChecked()) {
    auto* series = new QBarSeries;
    series->setLabelsVisible(true);
    auto* set = new QBarSet(chartContent_->currentText());
    for (int r = 0; r < chartRows_.size(); ++r) *set << chartRows_.number(r, field);
    series->append(set);
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
  } else {
    auto* series = new QLineSeries;
    series->setPointLabelsVisible(true);
    for (int r = 0; r < chartRows_.size(); ++r) series->append(r, chartRows_.number(r, field));
    chart->addSeries(series);
    series->attachAxis(y);
  }
  QChart* old = chartView_->chart();
  chartView_->setChart(chart);
  delete old;
}
