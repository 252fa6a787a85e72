/*
 * Supplies the parts the statement windows are assembled from: tab pages, a partner list and
 * prints. A page passes its keys and its preparation on to callbacks, which the owning window sets
 * after building it. The list queries active partners by text and hands the chosen code and name
 * to the callback given with the last showFor. The prints take their rows from a grid in on-screen
 * order or, for a purchase document, choose a template by the number's prefix.
 */
#include "finance/statements/statementparts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/db/dialect.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/paths.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/report/expression.h"
#include "platform/report/report.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "posting/print/documentprint.h"
#include "shell/settings/prinsele.h"

namespace finance::statements {

// Starts out empty, and calling an empty std::function throws std::bad_function_call, so a caller
// has to test it first.
std::function<bool(QWidget*, bool, const QString&)> settleDocument;

namespace {

// The statements' partner lists match the code too.
stats::FilterRow matchingCode(stats::FilterRow row) {
  // The row is a copy, so the caller's own row keeps its setting.
  row.partnerMatchesCode = true;
  return row;
}

}  // namespace

StatementPage::StatementPage(const QString& objectName, const stats::FilterRow& row)
    : StatsScreen(objectName, QString(), matchingCode(row)) {
  // A page of its window, not a window of its own.
  setWindowFlags(Qt::Widget);
  // A page's built-in print names its period; pages with a print of their own replace it.
  onPrint = [this] {
    // A negative view index never reaches mainGrid, and a null grid prints nothing.
    const int v = currentView();
    if (grid::GridView* g = v < 0 ? nullptr : mainGrid(v)) printGridOfPeriod(*g, view(v).main.title);
  };
}

void StatementPage::closeKey() {
  if (onClose) onClose();
}

void StatementPage::confirmKey() {
  if (onConfirm) onConfirm();
}

// A set onSearch replaces the query entirely. If it still wants the query it must call search(),
// since calling searchKey() from inside it would come straight back here without end.
void StatementPage::searchKey() {
  if (onSearch) onSearch();
  else search();
}

void StatementPage::prepare() {
  if (onPrepare) onPrepare();
}

PartnerList::PartnerList(Side side, QWidget* parent) : QFrame(parent), side_(side) {
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  auto* v = new QVBoxLayout(this);
  grid_ = new grid::GridView;
  grid_->setModel(new grid::ResultModel(grid_));
  grid_->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  v->addWidget(grid_, 1);
  auto* h = new QHBoxLayout;
  // On the supplier side all_ stays null, so allBox() returns null there and showFor tests it
  // before use.
  if (side_ == Side::Customer) {
    all_ = new QCheckBox(QStringLiteral("查询全部客户"));
    h->addWidget(all_);
    // clicked fires for the user's own click but not for setChecked, so the reset in showFor does
    // not run onAll.
    connect(all_, &QCheckBox::clicked, this, [this](bool on) {
      if (on && onAll) onAll();
    });
  }
  h->addStretch(1);
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"));
  auto* quit = new QPushButton(QStringLiteral("退出(Esc)"));
  h->addWidget(ok);
  h->addWidget(quit);
  v->addLayout(h);
  connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
  connect(quit, &QPushButton::clicked, this, &QWidget::hide);
  connect(grid_->view(), &QAbstractItemView::doubleClicked, this, [this] { confirm(); });
  resize(560, 260);
  // An explicit hide keeps this child widget from appearing together with its parent; showFor
  // brings it up.
  hide();
}

void PartnerList::showFor(QLineEdit* box, bool unfiltered,
                          std::function<void(const QString&, const QString&)> chosen) {
  chosen_ = std::move(chosen);
  if (all_) all_->setChecked(false);
  filter(unfiltered ? QString() : sanitizeText(box->text().trimmed()).trimmed());
  // mapTo needs parentWidget() to be an ancestor of the box. The point is the box's lower left
  // corner, so the list opens directly below it.
  const QPoint at = box->mapTo(parentWidget(), QPoint(0, box->height()));
  move(at);
  show();
  // Sibling widgets created later would otherwise be stacked above the list.
  raise();
}

// Both sides share one query through the column prefix: kh reads kh_sn, kh_name and so on from
// qmx_khxx, ghs the same columns from qmx_ghsxx. Only these fixed names are formatted into the
// SQL; the typed text goes through matchKey.
void PartnerList::filter(const QString& text) {
  const bool kh = side_ == Side::Customer;
  const QString p = kh ? QStringLiteral("kh") : QStringLiteral("ghs");
  // A NULL forbid flag counts as 0, so such a partner is still listed.
  db::Statement s{QStringLiteral("SELECT %1_sn, %1_name, %1_lxr, %1_tele, %1_address FROM %2 "
                                 "WHERE coalesce(%1_forbid,0)=0")
                      .arg(p, kh ? "qmx_khxx" : "qmx_ghsxx"),
                  {}};
  // The key condition extends the WHERE clause, so it has to be added before ORDER BY.
  stats::matchKey(s, dm().db(), text, {p + "_name", p + "_jm", p + "_sn"});
  s.add(QStringLiteral(" ORDER BY %1_sn").arg(p));
  const db::ResultSet rows = dm().db().query(s);
  grid_->model()->setTable(rows.columns, rows.rows);
  grid_->setCaption(p + "_sn", QStringLiteral("编号"));
  grid_->setCaption(p + "_name", kh ? QStringLiteral("客户名称") : QStringLiteral("供货商名称"));
  grid_->setCaption(p + "_lxr", QStringLiteral("联系人"));
  grid_->setCaption(p + "_tele", QStringLiteral("联系电话"));
  grid_->setCaption(p + "_address", QStringLiteral("联系地址"));
  // With the first row current, confirm can take it without a click in the grid.
  if (!rows.empty()) grid_->setCurrentRow(0);
}

void PartnerList::confirm() {
  const int r = grid_->currentRow();
  // Without a valid row the list stays open and the callback is not run.
  if (r < 0 || r >= grid_->recordCount()) return;
  const QString p = side_ == Side::Customer ? QStringLiteral("kh") : QStringLiteral("ghs");
  const QString code = grid_->model()->value(r, p + "_sn").toString();
  const QString name = grid_->model()->value(r, p + "_name").toString();
  // Hidden before the callback runs, so a callback that shows the list again is not undone by this
  // hide.
  hide();
  if (chosen_) chosen_(code, name);
}

std::function<void(QMenu&)> exportItem(stats::StatsScreen* page) {
  return [page](QMenu& m) {
    m.addAction(QStringLiteral("导出为Excel(&E)"), page, [page] {
      // The grid is looked up when the item is chosen, so the export follows the view on show at
      // that moment. The page must outlive the returned function.
      if (grid::GridView* g = page->mainGrid(page->currentView())) page->exportGridAsked(*g);
    });
  };
}

DataTable shownRows(grid::GridView& g) {
  DataTable rows;
  rows.columns = g.model()->columnNames();
  // Only the row order comes from the view; the values are read by model row, and the columns keep
  // the model's order.
  for (int r : g.rowsInViewOrder()) {
    QVariantList row;
    for (int c = 0; c < rows.columns.size(); ++c) row << g.model()->value(r, c);
    rows.rows.push_back(std::move(row));
  }
  return rows;
}

void printStatement(stats::StatsScreen& page, Side side, const QString& templateFile, const QString& dataset,
                    const QString& namePart, const QString& partnerSn) {
  grid::GridView* g = page.mainGrid(0);
  if (!g || g->recordCount() == 0) return;
  DataTable rows = shownRows(*g);
  const stats::Filters f = page.filters();
  // The balance is read from the ledger up to the period's end, not added up from the printed
  // rows. An empty partnerSn gives the sum over the partners.
  const double balance = closingBalance(dm().db(), side, partnerSn, f.to);
  report::Report r;
  r.load(paths::inProgram(templateFile));
  r.setDataSet(dataset, std::move(rows));
  // Every value goes in as a quoted text: a name is data, never an expression.
  const QString title = side == Side::Customer ? QStringLiteral("客户对账单") : QStringLiteral("供货商对账单");
  // With a namePart of "ABC" on the customer side the title becomes "ABC客户对账单".
  r.setVariable(QStringLiteral("bTitle"), report::quoted(namePart + title));
  r.setVariable(QStringLiteral("sLjjeAll"), report::quoted(balanceText(balance)));
  r.setVariable(QStringLiteral("date1"), report::quoted(f.fromText()));
  r.setVariable(QStringLiteral("date2"), report::quoted(f.toText()));
  if (page.showReport) page.showReport(r);
}

// The first two characters decide, in either case: "cj001" is handled as CJ. A number with another
// prefix shows nothing and returns false.
bool showPurchaseDocument(const QString& docNo, const std::function<void(report::Report&)>& show) {
  const QString prefix = docNo.left(2).toUpper();
  if (prefix == QLatin1String("CJ")) {
    if (settings::isTrue(settings::csCs011)) {
      // h lives until the end of this block, so it is still there while the modal dialog runs.
      state::HandOver h{{state::printStyleKind, QStringLiteral("cgjh")}};
      windowing::runModal(forms::get<TF_PrinSele>());
    }
    // Read after the dialog has closed, so a change it makes to the setting counts for this print.
    const QString file =
        settings::purchaseReportFile.isEmpty() ? QStringLiteral("cgjh.fr3") : settings::purchaseReportFile;
    posting::showDocument(file, docNo, QStringLiteral("cgjh"), show);
    return true;
  }
  if (prefix == QLatin1String("CT")) {
    posting::showDocument(settings::canSeeCost ? QStringLiteral("cgth.fr3") : QStringLiteral("cgth2.fr3"), docNo,
                          QStringLiteral("cgth"), show);
    return true;
  }
  return false;
}

}  // namespace finance::statements
