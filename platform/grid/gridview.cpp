/*
 * Shows a result model as a sortable table, with a band row above and a footer below painted to
 * line up with the header's sections. Data passes from the model through a sorting proxy to the
 * table, so view rows are mapped to model rows before the model is read. Column order, visibility,
 * widths and summaries are kept by lower-cased name and outlive a reset or a change of model. The
 * column setters store a wish and applyColumns puts all of them on the header, while the header's
 * signals bring the user's changes back. updateFooter drops the cached summaries when data or
 * settings change.
 */
#include "platform/grid/gridview.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "platform/base/numberformat.h"

namespace grid {

// Beside a caption's text: the header's margins and the sort mark.
constexpr int kCaptionRoom = 28;

// Sorts by stored value: empty cells first, numbers by value, texts in
// the locale's order.
class ValueSortProxy : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

 protected:
  bool lessThan(const QModelIndex& a, const QModelIndex& b) const override {
    const QVariant x = a.data(RawRole), y = b.data(RawRole);
    // Null sorts before a value but not before another null, which keeps the order strict, as
    // sorting requires.
    if (x.isNull() || y.isNull()) return x.isNull() && !y.isNull();
    bool okX = false, okY = false;
    const double dx = x.toDouble(&okX), dy = y.toDouble(&okY);
    // Texts that look like numbers stay texts: the numbers 9 and 10 compare by value, the strings
    // "9" and "10" by locale.
    const bool numbers = x.typeId() != QMetaType::QString && y.typeId() != QMetaType::QString;
    if (numbers && okX && okY) return dx < dy;
    return QString::localeAwareCompare(x.toString(), y.toString()) < 0;
  }
};

// A row of texts lined up under (or over) the header's sections.
class SectionStrip : public QWidget {
 public:
  // One box of the strip, reaching from one section to another; an invalid colour means the
  // palette's text colour.
  struct Cell {
    int firstLogical;
    int lastLogical;
    QString text;
    Qt::Alignment align;
    QColor color = {};
  };
  using Source = std::function<QList<Cell>()>;

  // The source is asked again at each paint, so the strip keeps no cells and update() is enough to
  // show a change.
  SectionStrip(QTableView* view, Source source, QWidget* parent)
      : QWidget(parent), view_(view), source_(std::move(source)) {
    setFixedHeight(fontMetrics().height() + 8);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    QHeaderView* h = view_->horizontalHeader();
    // Section positions count from the header's viewport; a visible row header and the table's
    // frame are added to reach the strip's own coordinates.
    const int offset = view_->verticalHeader()->isVisible() ? view_->verticalHeader()->width() : 0;
    for (const Cell& c : source_()) {
      if (h->isSectionHidden(c.firstLogical)) continue;
      int left = h->sectionViewportPosition(c.firstLogical);
      int right = left + h->sectionSize(c.firstLogical);
      if (c.lastLogical != c.firstLogical && !h->isSectionHidden(c.lastLogical)) {
        left = std::min(left, h->sectionViewportPosition(c.lastLogical));
        right = std::max(right, h->sectionViewportPosition(c.lastLogical) + h->sectionSize(c.lastLogical));
      }
      QRect r(offset + left + view_->frameWidth(), 0, right - left, height());
      p.setPen(palette().color(QPalette::WindowText));
      // The outline falls one pixel beyond the rectangle at the right and bottom, so a smaller one
      // is drawn to stay inside the strip.
      p.drawRect(r.adjusted(0, 0, -1, -1));
      if (c.color.isValid()) p.setPen(c.color);
      p.drawText(r.adjusted(3, 0, -3, 0), int(c.align | Qt::AlignVCenter), c.text);
    }
  }

 private:
  QTableView* view_;
  Source source_;
};

// Rows added to a grid repaint from the first of them down instead of the
// whole grid, as Qt's table does after any change of the row count: a till
// repainted all of its sale for the one line each scan added. The other
// changes that lay the rows out anew still repaint them all; a reset, a
// hidden or resized row and changed cells repaint themselves as before.
class RowsTable : public QTableView {
 public:
  explicit RowsTable(QWidget* parent) : QTableView(parent), watch_(new QObject(this)) {}

  void setModel(QAbstractItemModel* model) override {
    // watch_ is the receiver of these connections alone, so cutting them leaves the table's own
    // connections to the model untouched.
    if (QAbstractItemModel* old = this->model()) disconnect(old, nullptr, watch_, nullptr);
    QTableView::setModel(model);
    firstAdded_ = -1;
    whole_ = false;
    if (!model) return;
    // Keeps the lowest row inserted since the last layout: inserts at 7 and then at 3 leave 3, and
    // the repaint covers both.
    connect(model, &QAbstractItemModel::rowsInserted, watch_, [this](const QModelIndex& parent, int first, int) {
      if (parent.isValid()) whole_ = true;
      else firstAdded_ = firstAdded_ < 0 ? first : std::min(firstAdded_, first);
    });
    // Row numbers from before a reset mean nothing after it; -1 makes the next layout a full one.
    connect(model, &QAbstractItemModel::modelReset, watch_, [this] { firstAdded_ = -1; });
    const auto whole = [this] { whole_ = true; };
    connect(model, &QAbstractItemModel::rowsRemoved, watch_, whole);
    connect(model, &QAbstractItemModel::rowsMoved, watch_, whole);
    connect(model, &QAbstractItemModel::columnsInserted, watch_, whole);
    connect(model, &QAbstractItemModel::columnsRemoved, watch_, whole);
    connect(model, &QAbstractItemModel::columnsMoved, watch_, whole);
    connect(model, &QAbstractItemModel::layoutChanged, watch_, whole);
  }

 protected:
  // Takes what the signals recorded since the last layout and clears it before working. With no
  // rows added, first is -1 and Qt's full layout runs.
  void doItemsLayout() override {
    const int first = firstAdded_;
    const bool whole = whole_ || first < 0;
    firstAdded_ = -1;
    whole_ = false;
    if (whole) {
      QTableView::doItemsLayout();
      return;
    }
    // Fits the scroll bars to the new row count, which can move the rows, so it comes before
    // asking for a row's position.
    updateGeometries();
    // Rows added above the viewport move everything in it.
    const int top = std::max(0, rowViewportPosition(first));
    // Rows added below the visible part need no repaint: at position 440 in a viewport 300 high,
    // nothing is updated.
    if (top < viewport()->height()) viewport()->update(0, top, viewport()->width(), viewport()->height() - top);
  }

 private:
  QObject* watch_;
  int firstAdded_ = -1;
  bool whole_ = false;
};

GridView::GridView(QWidget* parent) : QWidget(parent) {
  own_ = new ResultModel(this);
  model_ = own_;
  proxy_ = new ValueSortProxy(this);
  proxy_->setSourceModel(model_);
  view_ = new RowsTable(this);
  view_->setModel(proxy_);
  view_->setSortingEnabled(true);
  // Column -1 means unsorted, so the rows start in the model's order; enabling sorting alone would
  // sort by the header's current section.
  view_->sortByColumn(-1, Qt::AscendingOrder);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->verticalHeader()->setDefaultSectionSize(22);
  view_->verticalHeader()->hide();
  view_->horizontalHeader()->setSectionsMovable(true);
  view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

  // A band runs from its leftmost to its rightmost column on screen, so its ends are chosen by
  // visual place: logical columns 0, 1, 2 at places 2, 0, 1 give first 1 and last 0.
  bandStrip_ = new SectionStrip(view_, [this] {
    QList<SectionStrip::Cell> cells;
    for (const Band& b : bands_) {
      int first = -1, last = -1, firstVisual = INT_MAX, lastVisual = -1;
      for (const QString& name : b.columns) {
        const int logical = model_->columnIndex(name);
        if (logical < 0) continue;
        const int visual = header()->visualIndex(logical);
        if (visual < firstVisual) firstVisual = visual, first = logical;
        if (visual > lastVisual) lastVisual = visual, last = logical;
      }
      // A band with none of its columns in the model still has first at -1 and gets no cell.
      if (first >= 0) cells.append({first, last, b.caption, Qt::AlignHCenter});
    }
    return cells;
  }, this);
  bandStrip_->hide();

  footerStrip_ = new SectionStrip(view_, [this] {
    QList<SectionStrip::Cell> cells;
    for (int c = 0; c < model_->columnCount(); ++c)
      cells.append({c, c, footerText(model_->columnName(c)), Qt::AlignRight, footerColor(model_->columnName(c))});
    return cells;
  }, this);
  footerStrip_->hide();

  countLabel_ = new QLabel(this);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(bandStrip_);
  lay->addWidget(view_, 1);
  lay->addWidget(footerStrip_);
  lay->addWidget(countLabel_);

  QHeaderView* h = view_->horizontalHeader();
  auto repaintStrips = [this] {
    bandStrip_->update();
    footerStrip_->update();
  };
  connect(h, &QHeaderView::sectionResized, this, [this, repaintStrips](int logical, int, int size) {
    repaintStrips();
    // Sizes set by applyColumns or by stretching are not the user's choice, so they are neither
    // stored nor announced.
    if (applying_ || autoWidth_) return;
    widths_[model_->columnName(logical).toLower()] = size;
    emit layoutChangedByUser();
  });
  connect(h, &QHeaderView::sectionMoved, this, [this, repaintStrips] {
    repaintStrips();
    if (applying_) return;
    // Storing the order now on screen makes the next applyColumns repeat the user's move instead
    // of undoing it.
    captureOrder();
    emit layoutChangedByUser();
  });
  connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintStrips);
  // Comes last because it ends in modelReset, which writes to the strips and the count label.
  setModel(own_);
}

QHeaderView* GridView::header() const { return view_->horizontalHeader(); }

// Null puts the grid's own model back. The model replaced is disconnected but not deleted.
void GridView::setModel(ResultModel* model) {
  if (model_ && model_ != model) disconnect(model_, nullptr, this, nullptr);
  model_ = model ? model : own_;
  // Qt calls slots in the order they were connected. The proxy connects first, so on a reset the
  // header has its new sections before modelReset arranges them.
  proxy_->setSourceModel(model_);
  connect(model_, &QAbstractItemModel::modelReset, this, &GridView::modelReset);
  connect(model_, &QAbstractItemModel::dataChanged, this, &GridView::updateFooter);
  // A list filtered in place changes its rows without a reset.
  connect(model_, &QAbstractItemModel::layoutChanged, this, &GridView::updateFooter);
  connect(model_, &QAbstractItemModel::rowsInserted, this, &GridView::updateFooter);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, &GridView::updateFooter);
  modelReset();
}

void GridView::modelReset() {
  applyColumns();
  updateFooter();
}

void GridView::captureOrder() {
  // Hidden columns are in this order too, so one shown again later returns to its place.
  order_ = columnOrder();
  for (QString& n : order_) n = n.toLower();
}

QStringList GridView::columnOrder() const {
  QStringList out;
  for (int v = 0; v < header()->count(); ++v) out << model_->columnName(header()->logicalIndex(v));
  return out;
}

QStringList GridView::visibleColumns() const {
  QStringList out;
  for (int v = 0; v < header()->count(); ++v) {
    const int logical = header()->logicalIndex(v);
    if (!header()->isSectionHidden(logical)) out << model_->columnName(logical);
  }
  return out;
}

// Puts the stored order, visibility and widths on the header. While it runs, applying_ keeps the
// header's handlers from storing these changes as the user's.
void GridView::applyColumns() {
  applying_ = true;
  QHeaderView* h = header();
  // Wanted order first, the rest after them in model order.
  int target = 0;
  for (const QString& name : order_) {
    const int logical = model_->columnIndex(name);
    // Names the model lacks take up no place: the order c, x, a on columns a, b, c puts c at 0 and
    // a at 1, giving c, a, b.
    if (logical < 0) continue;
    const int from = h->visualIndex(logical);
    if (from != target) h->moveSection(from, target);
    ++target;
  }
  for (int c = 0; c < model_->columnCount(); ++c) {
    const QString key = model_->columnName(c).toLower();
    // A column without an entry of its own is hidden once showColumns has set onlyListed_.
    h->setSectionHidden(c, hidden_.value(key, onlyListed_));
    if (autoWidth_) continue;
    if (widths_.contains(key)) {
      h->resizeSection(c, widths_.value(key));
    } else {
      // A column nobody sized shows its whole caption (and the sort mark).
      const int caption = h->fontMetrics().horizontalAdvance(model_->caption(c)) + kCaptionRoom;
      // Widens but never narrows: a caption 60 wide asks for 88, so a section of 70 grows and one
      // of 100 stays.
      if (h->sectionSize(c) < caption) h->resizeSection(c, caption);
    }
  }
  h->setSectionResizeMode(autoWidth_ ? QHeaderView::Stretch : QHeaderView::Interactive);
  applying_ = false;
  bandStrip_->update();
}

void GridView::setColumnVisible(const QString& column, bool visible) {
  hidden_[column.toLower()] = !visible;
  applyColumns();
}

bool GridView::isColumnVisible(const QString& column) const {
  return !hidden_.value(column.toLower(), onlyListed_);
}

// Replaces the earlier choices of visibility and order but keeps the widths. Columns that a later
// model brings stay hidden unless they are listed.
void GridView::showColumns(const QStringList& columns) {
  onlyListed_ = true;
  hidden_.clear();
  for (const QString& c : columns) hidden_[c.toLower()] = false;
  order_.clear();
  for (const QString& c : columns) order_ << c.toLower();
  applyColumns();
}

void GridView::setColumnWidth(const QString& column, int width) {
  // Kept by name even if the model has no such column yet, so a width can be set before the data
  // arrives.
  widths_[column.toLower()] = width;
  applyColumns();
}

// The size on screen comes first, which Qt gives as 0 for a hidden section; the stored width, or
// -1, is for columns the model lacks.
int GridView::columnWidth(const QString& column) const {
  const int logical = model_->columnIndex(column);
  if (logical >= 0) return header()->sectionSize(logical);
  return widths_.value(column.toLower(), -1);
}

void GridView::setColumnOrder(const QStringList& columns) {
  order_.clear();
  for (const QString& c : columns) order_ << c.toLower();
  applyColumns();
}

void GridView::setAutoWidth(bool on) {
  autoWidth_ = on;
  applyColumns();
}

void GridView::setBands(const QList<Band>& bands) {
  bands_ = bands;
  bandStrip_->setVisible(!bands_.isEmpty());
  bandStrip_->update();
}

void GridView::setFooterVisible(bool on) { footerStrip_->setVisible(on); }

// isHidden asks about the strip itself, so the answer holds before the grid is on screen, when
// isVisible would still be false.
bool GridView::footerVisible() const { return !footerStrip_->isHidden(); }

void GridView::setSummary(const QString& column, Summary kind, const QString& pattern) {
  summaries_[column.toLower()] = {kind, pattern};
  updateFooter();
}

void GridView::setSummaryFormat(const QString& column, const QString& pattern) {
  summaries_[column.toLower()].format = pattern;
  updateFooter();
}

QString GridView::summaryFormat(const QString& column) const {
  return summaries_.value(column.toLower()).format;
}

Summary GridView::summaryKind(const QString& column) const {
  return summaries_.value(column.toLower()).kind;
}

// Computed on first request and kept until updateFooter clears the cache, so the repaints of
// scrolling do not walk all rows again. A null result is kept as well.
QVariant GridView::summaryValue(const QString& column) const {
  const Summary kind = summaryKind(column);
  if (kind == Summary::None) return {};
  const QString key = column.toLower();
  const auto kept = summaryCache_.constFind(key);
  if (kept != summaryCache_.cend()) return *kept;
  const QVariant v = computeSummary(kind, model_->columnIndex(column));
  summaryCache_.insert(key, v);
  return v;
}

// Count takes each filled cell, the other kinds only cells that convert to a number. The cells 4,
// "x", null and 6 give Count 3, Sum 10, Average 5, Min 4 and Max 6.
QVariant GridView::computeSummary(Summary kind, int c) const {
  if (c < 0) return {};
  double sum = 0, best = 0;
  int count = 0;
  for (int r = 0; r < model_->rowCount(); ++r) {
    const QVariant v = model_->value(r, c);
    // A null or empty cell holds no value: counted by none of the summaries.
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())) continue;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (kind == Summary::Count) {
      ++count;
      continue;
    }
    if (!ok) continue;
    // The first number is taken as it is; the initial 0 would otherwise win as the minimum of
    // positive numbers or the maximum of negative ones.
    if (count == 0 || (kind == Summary::Min ? d < best : d > best)) best = d;
    sum += d;
    ++count;
  }
  // Without any numbers the sum is 0, while average, minimum and maximum are null and leave the
  // footer blank.
  switch (kind) {
    case Summary::Count: return double(count);
    case Summary::Sum: return sum;
    case Summary::Average: return count ? QVariant(sum / count) : QVariant();
    case Summary::Min:
    case Summary::Max: return count ? QVariant(best) : QVariant();
    case Summary::None: break;
  }
  return {};
}

// A fixed text wins over the column's summary, which is then not computed here.
QString GridView::footerText(const QString& column) const {
  const auto fixed = footerTexts_.find(column.toLower());
  if (fixed != footerTexts_.end()) return fixed->first;
  const QVariant v = summaryValue(column);
  return v.isNull() ? QString() : num::formatValue(v, summaryFormat(column));
}

// An empty text removes the fixed one, and the summary shows again.
void GridView::setFooterText(const QString& column, const QString& text, const QColor& color) {
  if (text.isEmpty())
    footerTexts_.remove(column.toLower());
  else
    footerTexts_.insert(column.toLower(), {text, color});
  updateFooter();
}

QColor GridView::footerColor(const QString& column) const { return footerTexts_.value(column.toLower()).second; }

void GridView::updateFooter() {
  // Must come before the repaint, which fills the cache anew from the current rows.
  summaryCache_.clear();
  countLabel_->setText(recordCountText());
  footerStrip_->update();
}

QString GridView::recordCountText() const { return countCaption_ + QString::number(recordCount()); }

void GridView::setCountCaption(const QString& caption) {
  countCaption_ = caption;
  updateFooter();
}

QList<int> GridView::rowsInViewOrder() const {
  QList<int> out;
  out.reserve(model_->rowCount());
  // Unsorted (the proxy never filters), the view shows the model's order:
  // no row needs mapping through the proxy.
  if (proxy_->sortColumn() < 0) {
    for (int r = 0; r < model_->rowCount(); ++r) out << r;
    return out;
  }
  for (int r = 0; r < proxy_->rowCount(); ++r) out << proxy_->mapToSource(proxy_->index(r, 0)).row();
  return out;
}

// The table's index is a row of the proxy, which differs from the model's once sorted, so it is
// mapped back.
int GridView::currentRow() const {
  const QModelIndex i = view_->currentIndex();
  return i.isValid() ? proxy_->mapToSource(i).row() : -1;
}

void GridView::setCurrentRow(int modelRow) {
  const QModelIndex row = proxy_->mapFromSource(model_->index(modelRow, 0));
  if (!row.isValid()) return;
  // The current cell is the row's first shown column: a current cell in the
  // model's first column (hidden, or placed far right) would scroll the grid
  // away from its left edge.
  int first = -1;
  for (int v = 0; v < header()->count() && first < 0; ++v)
    if (!header()->isSectionHidden(header()->logicalIndex(v))) first = header()->logicalIndex(v);
  // With every column hidden, the row's first model column serves instead.
  const QModelIndex i = first >= 0 ? proxy_->index(row.row(), first) : row;
  view_->setCurrentIndex(i);
  view_->selectRow(i.row());
  view_->scrollTo(i);
}

// Searches the shown columns from the row after the current one, wraps round and tries the current
// row last, so repeated calls step through the matches. With 5 rows and row 3 current, the order
// is 4, 0, 1, 2, 3.
bool GridView::locate(const QString& text) {
  const int rows = proxy_->rowCount();
  if (text.isEmpty() || rows == 0) return false;
  const QModelIndex cur = view_->currentIndex();
  const int start = cur.isValid() ? cur.row() + 1 : 0;
  const QStringList shown = visibleColumns();
  for (int step = 0; step < rows; ++step) {
    const int viewRow = (start + step) % rows;
    // The walk follows the rows on screen, but displayText and setCurrentRow take model rows.
    const int row = proxy_->mapToSource(proxy_->index(viewRow, 0)).row();
    for (const QString& name : shown) {
      if (model_->displayText(row, model_->columnIndex(name)).contains(text, Qt::CaseInsensitive)) {
        setCurrentRow(row);
        return true;
      }
    }
  }
  return false;
}

}  // namespace grid
