/*
 * Query page for audited stock documents, with a transfer version. StockQueryTab builds the filter
 * bar, four views and the commands, while TransferQueryTab supplies the statements, columns and
 * titles through virtual methods. A search turns the fields into a QueryFilter, to which the
 * transfer tab adds the choices of its advanced dialog, and passes it to the statement of the
 * current view. The window that owns the page must set canCancel, canPrint and the two callbacks,
 * viewDocument and printList, for cancelling, viewing and printing to work.
 */
#include "stock/kcdb_query.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/services/text.h"
#include "core/state/dates.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/stats/columns.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"
#include "posting/audit/cancelaudit.h"
#include "stock/kcdb_cx.h"
#include "stock/warehouses.h"

namespace {

using Columns = std::vector<std::pair<const char*, const char*>>;
// Captions hold Chinese text and are read as UTF-8; column names are plain ASCII, so Latin-1 is
// enough.
StockQueryTab::Columns named(const Columns& c) {
  StockQueryTab::Columns out;
  for (const auto& [caption, column] : c) out.push_back({QString::fromUtf8(caption), QString::fromLatin1(column)});
  return out;
}
// Pairs of caption and result column; the column names must match those the statement returns.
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
// The warehouses are ck_name and ck_name2 here, where the other transfer lists use dcck and drck.
const Columns kCells = {{"单据号", "gl_djh"},   {"调拨日期", "db_dbrq"}, {"商品名称", "g_name"}, {"款型说明", "gg_name"},
                        {"颜色", "color_name"}, {"尺码", "cm_name"},     {"数量", "t_sl"},      {"单价", "db_dj"},
                        {"总金额", "zje"},      {"单位", "dw_name"},     {"品牌", "g_sccs"},    {"调出仓库", "ck_name"},
                        {"调入仓库", "ck_name2"}};

QString typed(const QLineEdit* e) { return sanitizeText(e->text().trimmed()); }

stats::FilterRow filterRow() {
  return {.keyLabel = QStringLiteral("关键字："), .views = stats::Switch::Radios, .dateLabel = QStringLiteral("日期：")};
}

}  // namespace

// Reuses the base's dates, key field and buttons, and adds the goods field and the commands. The
// views are not added here, because addViews needs columns(), which the derived class provides.
StockQueryTab::StockQueryTab(QWidget* parent)
    : stats::DocumentQuery(QStringLiteral("StockQueryTab"), QString(), filterRow(), {{}, {}, {}, {}, QStringLiteral("gl_djh")},
                           parent, false) {
  // A page of its window, not a window of its own.
  setWindowFlags(Qt::Widget);
  tdate1 = fromBox();
  tdate2 = toBox();
  periodButton()->setText(QStringLiteral("日期"));
  periodButton()->setMinimumWidth(0);
  periodButton()->setMaximumWidth(QWIDGETSIZE_MAX);
  tkey3 = keyBox();
  tkey3->setMaxLength(32);
  // Finds the key field's label by position: it is the item directly before the field in the bar,
  // so nothing may be inserted between them.
  lblKey = qobject_cast<QLabel*>(bar()->itemAt(bar()->indexOf(tkey3) - 1)->widget());
  tgname3 = new QLineEdit;
  tgname3->setMaxLength(32);
  // The new label and field follow the key field: if that is item 5, they become items 6 and 7.
  const int after = bar()->indexOf(tkey3) + 1;
  bar()->insertWidget(after, new QLabel(QStringLiteral("商品名称编号：")));
  bar()->insertWidget(after + 1, tgname3, 1);
  auto* find = new QPushButton(QStringLiteral("查询(F2)"));
  btnAdvanced = new QPushButton(QStringLiteral("高级查询"));
  bar()->addWidget(find);
  bar()->addWidget(btnAdvanced);
  connect(find, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { btnSearch2Click(); }); });
  connect(btnAdvanced, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { btn_CxClick(); }); });

  // The commands at the right, without "退出": the window has its own.
  buttonLayout()->addStretch();
  addButton(QStringLiteral("查看单据"), [this] { btn_ChaKanClick(); });
  btnCancel = addButton(QStringLiteral("取消审核"), [this] { btn_UnChkClick(); });
  btnPrint = printButton();
  buttonLayout()->addWidget(btnPrint);
  buttonLayout()->addWidget(exportButton());
  buttonLayout()->addWidget(exitButton());
  exitButton()->hide();
  onPrint = [this] { btn_PrinClick(); };
  onExport = [this] { btn_ExportClick(); };
  // Below the grids, before the status line, as the tab always had them.
  if (auto* root = qobject_cast<QVBoxLayout*>(layout())) {
    // The button row is taken out before it is put back, as a layout can have only one parent.
    // With four items left it goes in at index 3, just above the last.
    root->removeItem(buttonLayout());
    root->insertLayout(root->count() - 1, buttonLayout());
  }

  // The goods field belongs to the colour and size view alone. modeChanged() then lets the derived
  // tab drop filters chosen for the previous view.
  connect(this, &StatsScreen::viewShown, this, [this](int v) {
    setFilterShown(tgname3, v == int(stock::QueryMode::Cells));
    modeChanged();
  });
  // Rights are read again with each search.
  connect(this, &StatsScreen::searched, this, [this] { applyColumns(); });
  setFilterShown(tgname3, false);
}

// Must be called from the derived constructor, since virtual calls made in the base constructor
// would not reach the derived columns(). The order of the views has to follow the values of
// QueryMode, because buttons and grids are fetched below by that value.
void StockQueryTab::addViews() {
  // Builds a grid from a list's columns and marks those found in costColumns as cost columns.
  const auto gridOf = [this](List l) {
    stats::GridSpec g;
    for (const auto& [caption, column] : columns(l))
      g.columns << stats::Column{.field = column, .caption = caption, .cost = costColumns.contains(column)};
    return g;
  };
  // Captures the mode, but calls filter() when the search runs, so the statement uses the fields
  // as they are then. The filters handed in by the base are ignored.
  const auto view = [this](stock::QueryMode m) {
    return [this, m](const stats::Filters&) { return query(m, filter()); };
  };
  // The row argument is not needed, as btn_ChaKanClick asks for the current document number
  // itself.
  const auto open = [this](int) { btn_ChaKanClick(); };
  addView({.caption = QStringLiteral("单据表"),
           .main = gridOf(List::Documents),
           .query = view(stock::QueryMode::Documents),
           .lower = gridOf(List::Lines),
           .lowerQuery = [this](const stats::Filters&, const db::ResultSet& rows,
                                int row) { return linesOf(rows.text(row, "gl_djh")); },
           .drillDown = open});
  // Below the summary, the lower grid lists the documents of the selected product under the same
  // filter, so its rows stay within the period and warehouses searched.
  addView({.caption = QStringLiteral("汇总表"),
           .main = gridOf(List::Summary),
           .query = view(stock::QueryMode::Summary),
           .lower = gridOf(List::OfGoods),
           .lowerQuery = [this](const stats::Filters&, const db::ResultSet& rows,
                                int row) { return documentsOfGoods(rows.text(row, "g_sn"), filter()); },
           .drillDown = open,
           .lowerDrillDown = open});
  addView({.caption = QStringLiteral("明细表"),
           .main = gridOf(List::Details),
           .query = view(stock::QueryMode::Details),
           .drillDown = open});
  addView({.caption = QStringLiteral("颜色尺码"), .main = gridOf(List::Cells), .query = view(stock::QueryMode::Cells)});
  const auto radio = [this](stock::QueryMode m) { return qobject_cast<QRadioButton*>(viewButton(int(m))); };
  rDj = radio(stock::QueryMode::Documents);
  rHz = radio(stock::QueryMode::Summary);
  rMx = radio(stock::QueryMode::Details);
  rYscm = radio(stock::QueryMode::Cells);
  upper = mainGrid(Documents);
  lower = lowerGrid(Documents);
  details = mainGrid(int(stock::QueryMode::Details));
  cells = mainGrid(int(stock::QueryMode::Cells));
  // The lists count nothing beneath.
  for (int v = 0; v < viewCount(); ++v)
    for (grid::GridView* g : {mainGrid(v), lowerGrid(v)})
      if (g) g->setFooterVisible(false);
  // The lines' caption has nothing to say here.
  for (int v = 0; v < viewCount(); ++v)
    if (QLabel* caption = lowerCaptionLabel(v)) caption->hide();
}

// Pairs each grid with the list it was built from in addViews; a change to one has to be made in
// the other.
void StockQueryTab::applyCaptions() {
  const std::pair<grid::GridView*, List> grids[] = {
      {upper, List::Documents}, {lower, List::Lines}, {mainGrid(int(stock::QueryMode::Summary)), List::Summary},
      {lowerGrid(int(stock::QueryMode::Summary)), List::OfGoods}, {details, List::Details}, {cells, List::Cells}};
  for (const auto& [g, l] : grids)
    for (const auto& [caption, column] : columns(l)) g->setCaption(column, caption);
}

// Used for printing: the cost columns are removed from a copy if the operator may not see costs,
// so they do not reach the printed list.
StockQueryTab::Columns StockQueryTab::shownColumns(List l) const {
  Columns c = columns(l);
  if (!settings::canSeeCost)
    std::erase_if(c, [this](const auto& col) { return costColumns.contains(col.second); });
  return c;
}

// Presets the current month up to today: on 17 May the period runs from 1 May to 17 May. canCancel
// and canPrint must be set by then, as the buttons take their state from them here.
void StockQueryTab::arrive() {
  const QDate today = dates::currentDate();
  tdate1->setDate(QDate(today.year(), today.month(), 1));
  tdate2->setDate(today);
  btnCancel->setEnabled(canCancel);
  btnPrint->setEnabled(canPrint);
  setMode(stock::QueryMode::Documents);
}

stock::QueryFilter StockQueryTab::filter() const {
  stock::QueryFilter f;
  f.from = tdate1->date().toString(QStringLiteral("yyyy-MM-dd"));
  f.to = tdate2->date().toString(QStringLiteral("yyyy-MM-dd"));
  f.key = typed(tkey3);
  // Text left in the goods field, which is hidden in the other views, does not narrow their
  // results.
  f.goodsKey = mode() == stock::QueryMode::Cells ? typed(tgname3) : QString();
  // Set just for operators bound to warehouses; for the rest it keeps its default.
  if (stock::boundToWarehouses()) f.boundOperatorSn = state::curOperatorSn;
  return f;
}

void StockQueryTab::closeKey() { closeHostWindow(); }

// The advanced dialog does not serve the colour and size view. Elsewhere a new search follows if
// the dialog was confirmed.
void StockQueryTab::btn_CxClick() {
  if (mode() == stock::QueryMode::Cells) return;
  if (advancedSearch()) btnSearch2Click();
}

// Cancels the audit of the selected document. The right is tested again here besides the button's
// state, and the operation is limited to the document view, where a row stands for one document.
void StockQueryTab::btn_UnChkClick() {
  if (!canCancel) return;
  if (mode() != stock::QueryMode::Documents) {
    msg::notify(QStringLiteral("取消审核操作只能在“单据表”进行。"));
    return;
  }
  const QString no = currentDocNo();
  if (no.isEmpty()) return;
  // Cleared first, so that an "ok" left by an earlier cancellation is not taken for this one; the
  // list is reloaded on a fresh "ok".
  state::cancelResult.clear();
  cancelAudit(no);
  if (state::cancelResult == QLatin1String("ok")) btnSearch2Click();
}

void StockQueryTab::btn_ChaKanClick() {
  const QString no = currentDocNo();
  // Needs both a selected document and a window that has set the callback.
  if (!no.isEmpty() && viewDocument) viewDocument(no);
}

// Prints the current view's list through the owner's callback. An empty title marks a view without
// a printed list, and the method ends there.
void StockQueryTab::btn_PrinClick() {
  if (!canPrint || !printList) return;
  const QString title = listTitle(mode());
  if (title.isEmpty()) return;
  // The colour and size view has left through its empty title in the transfer tab, so the last
  // branch stands for the document view.
  const List l = mode() == stock::QueryMode::Summary   ? List::Summary
                 : mode() == stock::QueryMode::Details ? List::Details
                                                       : List::Documents;
  QList<report::ListColumn> shown;
  for (const auto& [caption, column] : shownColumns(l)) shown.push_back({caption, column});
  printList(title, shown, mainRows(currentView()), tdate1->date().toString(QStringLiteral("yyyy-MM-dd")),
            tdate2->date().toString(QStringLiteral("yyyy-MM-dd")));
}

void StockQueryTab::btn_ExportClick() {
  if (grid::GridView* g = mainGrid(currentView())) exportGridAsked(*g);
}

// ---------------------------------------------------------------- transfers

TransferQueryTab::TransferQueryTab(QWidget* parent) : StockQueryTab(parent) { addViews(); }

// The transfer statements live in the stock rules; this tab only forwards the view and filter to
// them.
db::Statement TransferQueryTab::query(stock::QueryMode m, const stock::QueryFilter& f) const {
  return stock::transferQuery(m, f);
}

db::Statement TransferQueryTab::linesOf(const QString& docNo) const { return stock::transferLines(docNo); }

db::Statement TransferQueryTab::documentsOfGoods(const QString& goodsSn, const stock::QueryFilter& f) const {
  return stock::transfersOfGoods(goodsSn, f);
}

// Connects each list to its table of captions above. A new List value needs a case here, otherwise
// its grid would have no columns.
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
    // The empty title is what keeps btn_PrinClick from printing this view.
    case stock::QueryMode::Cells: return {};
  }
  return {};
}

// Called whenever a view is shown, so advanced choices last only while the operator stays in that
// view.
void TransferQueryTab::modeChanged() {
  filterOutWarehouse.clear();
  filterInWarehouse.clear();
  filterHandler.clear();
}

// Extends the base filter with the advanced choices; they are empty until the dialog has been
// confirmed in the current view.
stock::QueryFilter TransferQueryTab::filter() const {
  stock::QueryFilter f = StockQueryTab::filter();
  f.outSn = filterOutWarehouse;
  f.inSn = filterInWarehouse;
  f.handlerSn = filterHandler;
  return f;
}

// Returns true if the operator pressed OK. The mark in state::formParam is cleared before the
// dialog, so closing it another way returns false and leaves the earlier choices in place, and
// cleared again afterwards so that it does not reach another reader.
bool TransferQueryTab::advancedSearch() {
  state::formParam.clear();
  auto& dialog = forms::get<TF_Kcdb_Cx>();
  dialog.FormActivate();
  windowing::runModal(dialog);
  if (state::formParam != QLatin1String("1")) return false;
  state::formParam.clear();
  // Turns the code "-1" into an empty string: sending "-1" and receiving "03" leave outSn empty
  // and set inSn to "03".
  const auto code = [](const QString& c) { return c == QLatin1String("-1") ? QString() : c; };
  filterOutWarehouse = code(dialog.comCk->code());
  filterInWarehouse = code(dialog.comCk2->code());
  filterHandler = code(dialog.comUser->code());
  return true;
}

// Returns nothing; btn_UnChkClick judges the outcome by state::cancelResult.
void TransferQueryTab::cancelAudit(const QString& docNo) { posting::cancelAuditTransfer(docNo); }
