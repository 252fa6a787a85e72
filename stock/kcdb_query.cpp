#include "stock/kcdb_query.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/exportpath.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/periodmenu.h"
#include "platform/ui/windowing.h"
#include "posting/audit/cancelaudit.h"
#include "stock/kcdb_cx.h"
#include "stock/stockpending.h"
#include "stock/warehouses.h"
#include "core/state/dates.h"

namespace {

using Columns = std::vector<std::pair<const char*, const char*>>;

StockQueryTab::Columns named(const Columns& c) {
  StockQueryTab::Columns out;
  for (const auto& [caption, column] : c) out.push_back({QString::fromUtf8(caption), QString::fromLatin1(column)});
  return out;
}
const Columns kDocuments = {{"单据号", "gl_djh"},  {"调拨日期", "db_dbrq"}, {"调出仓库", "dcck"},
                            {"调入仓库", "drck"},  {"经办人", "u_name"},    {"审核人", "db_checker"},
                            {"审核日期", "db_chkrq"}, {"操作员", "a_name"},  {"备注", "db_note"}};
const Columns kLines = {{"商品编号", "g_sn"}, {"商品名称", "g_name"}, {"单位", "dw_name"}, {"款型说明", "gg_name"},
                        {"数量", "db_sl"},    {"单价", "db_dj"},      {"总金额", "db_zje"}, {"售价", "db_sj"}};
const Columns kSummary = {{"商品编号", "g_sn"},  {"商品名称", "g_name"}, {"单位", "dw_name"}, {"款型说明", "gg_name"},
                          {"颜色", "color_name"}, {"品牌", "g_sccs"},   {"数量", "sl"},      {"总金额", "zje"},
                          {"备注", "g_bz"}};
const Columns kOfGoods = {{"单据号", "gl_djh"}, {"数量", "db_sl"},      {"单价", "db_dj"},      {"总金额", "db_zje"},
                          {"售价", "db_sj"},    {"调出仓库", "dcck"},   {"调入仓库", "drck"},   {"调拨日期", "db_dbrq"},
                          {"审核人", "db_checker"}, {"审核日期", "db_chkrq"}, {"经办人", "u_name"}, {"操作员", "a_name"},
                          {"备注", "db_note"}};
const Columns kDetails = {{"单据号", "gl_djh"}, {"调拨日期", "db_dbrq"}, {"调出仓库", "dcck"}, {"调入仓库", "drck"},
                          {"商品编号", "g_sn"}, {"商品名称", "g_name"},  {"单位", "dw_name"}, {"数量", "db_sl"},
                          {"单价", "db_dj"},    {"总金额", "db_zje"},    {"经办人", "u_name"}, {"备注", "db_note"}};
const Columns kCells = {{"单据号", "gl_djh"},   {"调拨日期", "db_dbrq"}, {"商品名称", "g_name"}, {"款型说明", "gg_name"},
                        {"颜色", "color_name"}, {"尺码", "cm_name"},     {"数量", "t_sl"},      {"单价", "db_dj"},
                        {"总金额", "zje"},      {"单位", "dw_name"},     {"品牌", "g_sccs"},    {"调出仓库", "ck_name"},
                        {"调入仓库", "ck_name2"}};

QString typed(const QLineEdit* e) { return sanitizeText(e->text().trimmed()); }

}  // namespace

StockQueryTab::StockQueryTab(QWidget* parent) : QWidget(parent) {
  askExportPath = [this] { return coreui::askExportPath(this); };
  auto* root = new QVBoxLayout(this);
  bar_ = new QHBoxLayout;
  auto* bar = bar_;
  tdate1 = new QDateEdit;
  tdate2 = new QDateEdit;
  for (QDateEdit* d : {tdate1, tdate2}) {
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
  }
  auto* periods = new QToolButton;
  periods->setText(QStringLiteral("日期"));
  periods->setPopupMode(QToolButton::InstantPopup);
  periods->setMenu(period::makeMenu(periods, tdate1, tdate2, [this] { btnSearch2Click(); }));
  tkey3 = new QLineEdit;
  tkey3->setMaxLength(32);
  tgname3 = new QLineEdit;
  tgname3->setMaxLength(32);
  auto* goodsLabel = new QLabel(QStringLiteral("商品名称编号："));
  rDj = new QRadioButton(QStringLiteral("单据表"));
  rHz = new QRadioButton(QStringLiteral("汇总表"));
  rMx = new QRadioButton(QStringLiteral("明细表"));
  rYscm = new QRadioButton(QStringLiteral("颜色尺码"));
  rDj->setChecked(true);
  auto* search = new QPushButton(QStringLiteral("查询(F2)"));
  btnAdvanced = new QPushButton(QStringLiteral("高级查询"));
  lblKey = new QLabel(QStringLiteral("关键字："));
  bar->addWidget(new QLabel(QStringLiteral("日期：")));
  bar->addWidget(tdate1);
  bar->addWidget(new QLabel(QStringLiteral("至")));
  bar->addWidget(tdate2);
  bar->addWidget(periods);
  bar->addWidget(lblKey);
  bar->addWidget(tkey3, 1);
  bar->addWidget(goodsLabel);
  bar->addWidget(tgname3, 1);
  for (QWidget* w : std::initializer_list<QWidget*>{rDj, rHz, rMx, rYscm, search, btnAdvanced}) bar->addWidget(w);
  root->addLayout(bar);

  upper = stock::makeQueryGrid(this);
  lower = stock::makeQueryGrid(this);
  details = stock::makeQueryGrid(this);
  cells = stock::makeQueryGrid(this);
  auto* split = new QSplitter(Qt::Vertical);
  split->addWidget(upper);
  split->addWidget(lower);
  views_ = new QStackedWidget;
  views_->addWidget(split);
  views_->addWidget(details);
  views_->addWidget(cells);
  root->addWidget(views_, 1);

  auto* buttons = new QHBoxLayout;
  auto* view = new QPushButton(QStringLiteral("查看单据"));
  btnCancel = new QPushButton(QStringLiteral("取消审核"));
  btnPrint = new QPushButton(QStringLiteral("打印"));
  auto* exportButton = new QPushButton(QStringLiteral("导出"));
  buttons->addStretch();
  for (QPushButton* b : {view, btnCancel, btnPrint, exportButton}) buttons->addWidget(b);
  root->addLayout(buttons);

  connect(search, &QPushButton::clicked, this, &StockQueryTab::btnSearch2Click);
  connect(btnAdvanced, &QPushButton::clicked, this, &StockQueryTab::btn_CxClick);
  connect(view, &QPushButton::clicked, this, &StockQueryTab::btn_ChaKanClick);
  connect(btnCancel, &QPushButton::clicked, this, &StockQueryTab::btn_UnChkClick);
  connect(btnPrint, &QPushButton::clicked, this, &StockQueryTab::btn_PrinClick);
  connect(exportButton, &QPushButton::clicked, this, &StockQueryTab::btn_ExportClick);
  const std::pair<QRadioButton*, stock::QueryMode> modes[] = {{rDj, stock::QueryMode::Documents},
                                                              {rHz, stock::QueryMode::Summary},
                                                              {rMx, stock::QueryMode::Details},
                                                              {rYscm, stock::QueryMode::Cells}};
  for (const auto& [button, m] : modes)
    connect(button, &QRadioButton::clicked, this, [this, m] { setMode(m); });
  connect(upper->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    mode_ == stock::QueryMode::Summary ? setDbhzb2() : setDbdjb2();
  });
  connect(upper->view(), &QAbstractItemView::doubleClicked, this, &StockQueryTab::btn_ChaKanClick);
  connect(lower->view(), &QAbstractItemView::doubleClicked, this, [this] {
    if (mode_ == stock::QueryMode::Summary) btn_ChaKanClick();
  });
  connect(details->view(), &QAbstractItemView::doubleClicked, this, &StockQueryTab::btn_ChaKanClick);
  goodsLabel->setVisible(false);
  tgname3->setVisible(false);
  connect(rYscm, &QRadioButton::toggled, goodsLabel, &QWidget::setVisible);
  connect(rYscm, &QRadioButton::toggled, tgname3, &QWidget::setVisible);
}

StockQueryTab::Columns StockQueryTab::shownColumns(List l) const {
  Columns c = columns(l);
  if (!settings::canSeeCost)
    std::erase_if(c, [this](const auto& col) { return costColumns.contains(col.second); });
  return c;
}

void StockQueryTab::fill(grid::GridView* g, const db::ResultSet& rs, List l) {
  g->model()->setTable(rs.columns, rs.rows);
  QStringList shown;
  for (const auto& [caption, column] : shownColumns(l)) {
    g->setCaption(column, caption);
    shown << column;
  }
  g->showColumns(shown);
  if (rs.size() > 0) g->setCurrentRow(0);
}

void StockQueryTab::arrive() {
  const QDate today = dates::currentDate();
  tdate1->setDate(QDate(today.year(), today.month(), 1));
  tdate2->setDate(today);
  btnCancel->setEnabled(canCancel);
  btnPrint->setEnabled(canPrint);
  rDj->setChecked(true);
  setMode(stock::QueryMode::Documents);
}

void StockQueryTab::setMode(stock::QueryMode m) {
  mode_ = m;
  modeChanged();
  views_->setCurrentIndex(m == stock::QueryMode::Details ? 1 : m == stock::QueryMode::Cells ? 2 : 0);
  btnSearch2Click();
}

stock::QueryFilter StockQueryTab::filter() const {
  stock::QueryFilter f;
  f.from = tdate1->date().toString(QStringLiteral("yyyy-MM-dd"));
  f.to = tdate2->date().toString(QStringLiteral("yyyy-MM-dd"));
  f.key = typed(tkey3);
  f.goodsKey = mode_ == stock::QueryMode::Cells ? typed(tgname3) : QString();
  if (stock::boundToWarehouses()) f.boundOperatorSn = state::curOperatorSn;
  return f;
}

grid::GridView* StockQueryTab::modeGrid() const {
  switch (mode_) {
    case stock::QueryMode::Details: return details;
    case stock::QueryMode::Cells: return cells;
    default: return upper;
  }
}

void StockQueryTab::btnSearch2Click() {
  rows_ = dm().db().query(query(mode_, filter()));
  switch (mode_) {
    case stock::QueryMode::Documents: fill(upper, rows_, List::Documents); setDbdjb2(); break;
    case stock::QueryMode::Summary: fill(upper, rows_, List::Summary); setDbhzb2(); break;
    case stock::QueryMode::Details: fill(details, rows_, List::Details); break;
    case stock::QueryMode::Cells: fill(cells, rows_, List::Cells); break;
  }
}

void StockQueryTab::setDbdjb2() {
  if (mode_ != stock::QueryMode::Documents) return;
  const int r = upper->currentRow();
  const QString no = r < 0 ? QString() : upper->model()->value(r, QStringLiteral("gl_djh")).toString();
  fill(lower, dm().db().query(linesOf(no)), List::Lines);
}

void StockQueryTab::setDbhzb2() {
  if (mode_ != stock::QueryMode::Summary) return;
  const int r = upper->currentRow();
  const QString goods = r < 0 ? QString() : upper->model()->value(r, QStringLiteral("g_sn")).toString();
  fill(lower, dm().db().query(documentsOfGoods(goods, filter())), List::OfGoods);
}

QString StockQueryTab::currentDocNo() const {
  grid::GridView* g = mode_ == stock::QueryMode::Summary ? lower : modeGrid();
  if (mode_ == stock::QueryMode::Cells) return {};
  const int r = g->currentRow();
  return r < 0 ? QString() : g->model()->value(r, QStringLiteral("gl_djh")).toString();
}

void StockQueryTab::btn_CxClick() {
  if (mode_ == stock::QueryMode::Cells) return;
  if (advancedSearch()) btnSearch2Click();
}

void StockQueryTab::btn_UnChkClick() {
  if (!canCancel) return;
  if (mode_ != stock::QueryMode::Documents) {
    msg::notify(QStringLiteral("取消审核操作只能在“单据表”进行。"));
    return;
  }
  const QString no = currentDocNo();
  if (no.isEmpty()) return;
  state::cancelResult.clear();
  cancelAudit(no);
  if (state::cancelResult == QLatin1String("ok")) btnSearch2Click();
}

void StockQueryTab::btn_ChaKanClick() {
  const QString no = currentDocNo();
  if (!no.isEmpty() && viewDocument) viewDocument(no);
}

void StockQueryTab::btn_PrinClick() {
  if (!canPrint || !printList) return;
  const QString title = listTitle(mode_);
  if (title.isEmpty()) return;
  const List l = mode_ == stock::QueryMode::Summary   ? List::Summary
                 : mode_ == stock::QueryMode::Details ? List::Details
                                                      : List::Documents;
  QList<report::ListColumn> shown;
  for (const auto& [caption, column] : shownColumns(l)) shown.push_back({caption, column});
  printList(title, shown, rows_, tdate1->date().toString(QStringLiteral("yyyy-MM-dd")),
            tdate2->date().toString(QStringLiteral("yyyy-MM-dd")));
}

void StockQueryTab::btn_ExportClick() {
  grid::GridView* g = modeGrid();
  if (g->recordCount() == 0) return;
  const QString path = askExportPath();
  if (!path.isEmpty()) coreui::exportGridTo(*g, path);
}

// ---------------------------------------------------------------- transfers

db::Statement TransferQueryTab::query(stock::QueryMode m, const stock::QueryFilter& f) const {
  return stock::transferQuery(m, f);
}

db::Statement TransferQueryTab::linesOf(const QString& docNo) const { return stock::transferLines(docNo); }

db::Statement TransferQueryTab::documentsOfGoods(const QString& goodsSn, const stock::QueryFilter& f) const {
  return stock::transfersOfGoods(goodsSn, f);
}

StockQueryTab::Columns TransferQueryTab::columns(List l) const {
  switch (l) {
    case List::Documents: return named(kDocuments);
    case List::Summary: return named(kSummary);
    case List::Details: return named(kDetails);
    case List::Cells: return named(kCells);
    case List::Lines: return named(kLines);
    case List::OfGoods: return named(kOfGoods);
  }
  return {};
}

QString TransferQueryTab::listTitle(stock::QueryMode m) const {
  switch (m) {
    case stock::QueryMode::Documents: return QStringLiteral("库存调拨货品单据表");
    case stock::QueryMode::Summary: return QStringLiteral("库存调拨货品汇总表");
    case stock::QueryMode::Details: return QStringLiteral("库存调拨货品明细表");
    case stock::QueryMode::Cells: return {};
  }
  return {};
}

void TransferQueryTab::modeChanged() {
  filterOutWarehouse.clear();
  filterInWarehouse.clear();
  filterHandler.clear();
}

stock::QueryFilter TransferQueryTab::filter() const {
  stock::QueryFilter f = StockQueryTab::filter();
  f.outSn = filterOutWarehouse;
  f.inSn = filterInWarehouse;
  f.handlerSn = filterHandler;
  return f;
}

bool TransferQueryTab::advancedSearch() {
  state::formParam.clear();
  auto& dialog = forms::get<TF_Kcdb_Cx>();
  dialog.FormActivate();
  windowing::runModal(dialog);
  if (state::formParam != QLatin1String("1")) return false;
  state::formParam.clear();
  const auto code = [](const QString& c) { return c == QLatin1String("-1") ? QString() : c; };
  filterOutWarehouse = code(dialog.comCk->code());
  filterInWarehouse = code(dialog.comCk2->code());
  filterHandler = code(dialog.comUser->code());
  return true;
}

void TransferQueryTab::cancelAudit(const QString& docNo) { posting::cancelAuditTransfer(docNo); }
