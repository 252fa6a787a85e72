/*
 * Holds what the queries over a pair of document kinds share: the filters, the SQL conditions
 * built from them, and the commands on the listed documents. The filters are plain members that
 * documentConditions and ledgerConditions append to a statement when a search builds it, so a
 * changed filter shows only after the next search. The commands find their document through the
 * current view and row; those that run over the whole list first copy its numbers. The continuous
 * flag links the print run to FormActivate, which does nothing while it is set.
 */
#include "coreui/stats/documentquery.h"

#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QMenu>
#include <stdexcept>

#include "core/datamodule/datamodule.h"
#include "core/db/dialect.h"
#include "core/documents/documents.h"
#include "coreui/detail.h"
#include "coreui/stats/queryparts.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/grid/gridview.h"
#include "platform/report/report.h"

namespace stats {

// Both prefixes must be registered with a ledger kind, otherwise std::invalid_argument is thrown
// before any screen is built on them.
DocumentQuery::Sides DocumentQuery::Sides::of(const QString& firstPrefix, const QString& secondPrefix,
                                              const QString& numberColumn) {
  const auto kind = [](const QString& prefix) -> const documents::TDocKind& {
    const documents::TDocKind* k = documents::kindByPrefix(prefix);
    if (!k || k->ledgerKind.isEmpty()) throw std::invalid_argument("no ledger kind of prefix " + prefix.toStdString());
    return *k;
  };
  const documents::TDocKind& a = kind(firstPrefix);
  const documents::TDocKind& b = kind(secondPrefix);
  return {a.ledgerKind, b.ledgerKind, a.sizes.table, b.sizes.table, numberColumn};
}

DocumentQuery::DocumentQuery(const QString& objectName, const QString& title, const FilterRow& row, Sides sides,
                             QWidget* parent, bool dateChoices)
    : StatsScreen(objectName, title, row, parent), sides_(std::move(sides)) {
  // Without the choices both pointers stay null; dateColumn and direction check for that and fall
  // back to the document date and descending order.
  if (!dateChoices) return;
  dateKind_ = addChoice({}, {QStringLiteral("开单日期"), QStringLiteral("审核日期")});
  order_ = addChoice({}, {QStringLiteral("倒序"), QStringLiteral("顺序")});
}

std::function<QColor(const db::ResultSet&, int, const QString&)> DocumentQuery::documentColours(
    const QString& wholeReturnMark) {
  // The mark's column name is captured by copy because the returned function outlives this call.
  // The invalid QColor at the end stands for no special colour.
  return [wholeReturnMark](const db::ResultSet& rows, int row, const QString& column) -> QColor {
    if (column.compare("gtype", Qt::CaseInsensitive) == 0 && rows.number(row, wholeReturnMark) == 1) return Qt::red;
    if (column.compare("hkje", Qt::CaseInsensitive) == 0 && rows.number(row, "hkje") != 0) return Qt::blue;
    if (column.compare("wfje", Qt::CaseInsensitive) == 0 && rows.number(row, "wfje") != 0) return Qt::red;
    return {};
  };
}

void DocumentQuery::FormActivate() {
  // A continuous print re-activates the form with each document it shows.
  if (continuous_) return;
  StatsScreen::FormActivate();
}

// Searches at once, unlike setSearchFilters, which only stores its values and leaves the search to
// the caller.
void DocumentQuery::setKindFilter(const QString& kind) {
  kind_ = kind;
  search();
}

void DocumentQuery::setSearchFilters(const QString& warehouseSn, const QString& operatorName, const QString& classSn) {
  warehouseFilter_ = warehouseSn;
  operatorFilter_ = operatorName;
  classFilter_ = classSn;
}

void DocumentQuery::clearSearchFilters() { setSearchFilters({}, {}, {}); }

QString DocumentQuery::dateColumn(const QString& document, const QString& audit) const {
  // Index 1 is the second entry given to addChoice in the constructor, the audit date.
  return dateKind_ && dateKind_->currentIndex() == 1 ? audit : document;
}

// The leading space lets the result be appended directly to an ORDER BY column; the empty string
// leaves SQL's ascending default.
QString DocumentQuery::direction() const {
  return !order_ || order_->currentIndex() == 0 ? QStringLiteral(" DESC") : QString();
}

// Every piece added here starts with AND, so the statement must already have a WHERE condition. Of
// the kinds only "qk" has an effect, and the class filter is not used, since it needs the goods
// table that ledgerConditions expects as g.
void DocumentQuery::documentConditions(db::Statement& s, const Filters& f, const QStringList& keyColumns) const {
  db::Database& db = dm().db();
  matchKey(s, db, f.key, keyColumns);
  if (kind_ == QLatin1String("qk")) s.add(QStringLiteral(" AND t.wfje>0"));
  if (!warehouseFilter_.isEmpty()) s.add(QStringLiteral(" AND t.ck_sn=?"), {warehouseFilter_});
  if (!operatorFilter_.isEmpty()) s.add(QStringLiteral(" AND t.a_name=?"), {operatorFilter_});
  bindWarehouses(s, QStringLiteral("t.ck_sn"));
}

// Needs aliases l and g in the statement and a condition already in its WHERE, as the pieces start
// with AND. Placeholders and values are added together, which keeps their order matched.
void DocumentQuery::ledgerConditions(db::Statement& s, const Filters& f, const QString& date,
                                     const QStringList& keyColumns) const {
  db::Database& db = dm().db();
  // Under "qk" the ledger views show both kinds: no ledger row is of kind "qk".
  if (kind_ == sides_.first || kind_ == sides_.second)
    s.add(QStringLiteral(" AND l.gl_flag=?"), {kind_});
  else
    s.add(QStringLiteral(" AND l.gl_flag IN (?,?)"), {sides_.first, sides_.second});
  matchDates(s, date, f);
  matchKey(s, db, f.key, keyColumns);
  if (!warehouseFilter_.isEmpty()) s.add(QStringLiteral(" AND l.ck_sn=?"), {warehouseFilter_});
  if (!operatorFilter_.isEmpty()) s.add(QStringLiteral(" AND l.a_name=?"), {operatorFilter_});
  // A prefix match, so a class includes the classes whose codes begin with its own: filter "01"
  // binds "01%", which finds "01" and "0103".
  if (!classFilter_.isEmpty())
    s.add(" AND " + db::sql::likeNoCase(db, QStringLiteral("g.gc_sn"), QStringLiteral("?")),
          {db::sql::likeLiteral(classFilter_) + "%"});
  bindWarehouses(s, QStringLiteral("l.ck_sn"));
}

// Documents and Detail take the number from the upper grid's row, Summary from the ledger line
// below, since its upper rows are goods. The Cells view has no document and gives an empty string,
// as does a view without a current row.
QString DocumentQuery::currentDocNo() const {
  int r = -1;
  switch (currentView()) {
    case Documents:
      r = currentMainRow(Documents);
      return r < 0 ? QString() : mainText(Documents, r, sides_.numberColumn);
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

void DocumentQuery::closeHostWindow() {
  // Does nothing without a parent or when the parent's window is no BaseDialog; the last test
  // keeps the screen from closing itself as its own host.
  if (auto* host = qobject_cast<BaseDialog*>(parentWidget() ? parentWidget()->window() : nullptr); host && host != this)
    host->closeKey();
}

bool DocumentQuery::onDocuments(const QString& refusal) const {
  if (currentView() == Documents) return true;
  msg::notify(refusal);
  return false;
}

// Follows the order shown in the grid, so a run over the list handles the documents as the user
// sees them.
QStringList DocumentQuery::listedNumbers() const {
  QStringList numbers;
  for (int r : mainRowsInViewOrder(Documents)) numbers << mainText(Documents, r, sides_.numberColumn);
  return numbers;
}

void DocumentQuery::cancelCurrent() {
  if (!onDocuments(QStringLiteral("取消审核操作只能在“单据表”进行。"))) return;
  const QString no = currentDocNo();
  // The list is searched again only if cancelOne reports success; otherwise the rows and the
  // current position stay.
  if (!no.isEmpty() && cancelOne(no)) search();
}

void DocumentQuery::cancelAll() {
  if (!onDocuments(QStringLiteral("取消审核只能在单据表进行！"))) return;
  if (mainRows(Documents).empty()) return;
  // Taken before anything is cancelled, because the search below replaces the rows; the report
  // still needs the original count. With 5 listed and 3 cancelled it is given 5 and 3.
  const QStringList numbers = listedNumbers();
  const std::optional<int> done = cancelListed(numbers);
  // No value means the run did not take place: neither a search nor a report follows. A count of 0
  // still gets both.
  if (!done) return;
  search();
  msg::notify(cancelReport(int(numbers.size()), *done));
}

void DocumentQuery::printContinuously(const std::function<void(const QString&)>& print) {
  if (!onDocuments(QStringLiteral("连续打印只能在“单据表”进行。"))) return;
  if (mainRows(Documents).empty()) return;
  if (!msg::ask(QStringLiteral("您的操作将打印当前查询中的所有单据，\r\n\r\n将直接打印不做预览，确认打印吗？"))) return;
  // Copied before the first print, since printing re-activates the form.
  const QStringList numbers = listedNumbers();
  continuous_ = true;
  // Clears the flag on every way out, including an exception from `print`; left set, it would make
  // FormActivate return early from then on.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{continuous_};
  for (const QString& no : numbers) print(no);
}

void DocumentQuery::printDetail(const QString& reportFile, const QString& dataSet) {
  if (mainRows(Detail).empty()) return;
  // The apostrophes are part of the variable's value: 5 March 2024 is passed as '2024-03-05',
  // quotes included.
  const auto quoted = [](const QDate& d) { return "'" + d.toString(QStringLiteral("yyyy-MM-dd")) + "'"; };
  report::Report r;
  // A missing layout file is reported by the preview.
  r.load(paths::inProgram(QStringLiteral("report/") + reportFile));
  r.setVariable(QStringLiteral("date1"), quoted(fromBox()->date()));
  r.setVariable(QStringLiteral("date2"), quoted(toBox()->date()));
  // A copy, so that moving it into the report leaves the grid's own rows in place.
  DataTable rows = mainRows(Detail);
  r.setDataSet(dataSet, std::move(rows));
  showReport(r);
}

QString DocumentQuery::currentContract() const {
  const int r = currentMainRow(Documents);
  // The view is checked as well, because the document list can keep a current row while another
  // view is shown.
  if (currentView() != Documents || r < 0) return {};
  return mainText(Documents, r, QStringLiteral("ht_sn")).trimmed();
}

void DocumentQuery::exportView(bool lower) {
  grid::GridView* g = lower ? lowerGrid(currentView()) : mainGrid(currentView());
  if (g) exportGridAsked(*g);
}

void DocumentQuery::offerExports(const QString& documents, const QString& documentLines, const QString& summary,
                                 const QString& summaryLines) {
  // The view is read when the export is clicked, not when this is set up, and the captions are
  // captured by copy for that later call. Detail and Cells export their upper grid without a menu.
  onExport = [=, this] {
    if (currentView() != Documents && currentView() != Summary) {
      exportView(false);
      return;
    }
    const bool docs = currentView() == Documents;
    QMenu menu;
    menu.addAction(docs ? documents : summary, [this] { exportView(false); });
    menu.addAction(docs ? documentLines : summaryLines, [this] { exportView(true); });
    menu.exec(QCursor::pos());
  };
}

void DocumentQuery::linkMxClick() {
  if (currentView() != Documents) return;
  const int r = currentLowerRow(Documents);
  if (r < 0) return;
  const db::ResultSet& rows = lowerRows(Documents);
  const QString tid = rows.text(r, QStringLiteral("tid"));
  // Any flag other than the first kind's selects the second kind's table.
  const bool first = rows.text(r, QStringLiteral("gl_flag")) == sides_.first;
  // A tid of "0" is passed on as empty, any other tid unchanged.
  showLineDetail(first ? sides_.firstCells : sides_.secondCells, rows.text(r, QStringLiteral("g_sn")),
                 tid == QLatin1String("0") ? QString() : tid);
}

}  // namespace stats
