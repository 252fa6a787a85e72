/*
 * Runs a two-pane dialog in which products are searched on the left, collected as scratch rows on
 * the right and written to a document on OK. The opener is set first, then prepare() resets the
 * search, applies the rights, empties the scratch rows and loads the first list. Tab, class, tick
 * and sort changes go through cxPageChange(), which queries again, while the search box only
 * filters rows already loaded, through a text index. Picks and corrections are stored as scratch
 * rows, and loadScratch() refills the right pane from them, so the widgets never hold the only
 * copy. Closing with rows left asks first.
 */
#include "coreui/documents/lines/productpicker.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <stdexcept>
#include <utility>

#include "core/datamodule/datamodule.h"
#include "core/services/rights.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/classtree.h"
#include "coreui/datasetmodel.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "core/documents/documents.h"
#include "posting/store/documentstore.h"
#include "platform/ui/guard.h"

namespace {

// Scratch row id, kept on the item in column 0 of each picked row. currentScratch() and
// setChange() read it there to find the stored row.
constexpr int kIdRole = Qt::UserRole + 1;

// Product list columns: caption and result column; the last three are
// hidden and searched.
const std::vector<std::pair<QString, QString>> kGoodsColumns = {
    {"商品编号", "g_sn"}, {"商品名称", "g_name"}, {"单位", "dw_name"}, {"款型说明", "gg_name"},
    {"参考进价", "g_jj"}, {"库存数", "kc_sl"},     {"", "g_jm"},       {"", "g_sptm"},
    {"", "color_name"}};
// The order matters: scratchEditable() and setChange() address 进价 to 折扣 as columns 2 to 5, and the
// header's constants count on 9, 10 and 11 for the last three.
const std::vector<std::pair<QString, QString>> kTempColumns = {
    {"商品名称", "g_name"}, {"单位", "dw_name"}, {"进价", "ts_dj"},  {"税率", "ts_tax"},    {"含税单价", "ts_taxdj"},
    {"折扣", "ts_dzl"},     {"折后价", "g_sj"},  {"数量", "ts_sl"}, {"总金额", "ts_zje"},
    // Shown by the kinds that list them: a transfer's style, a loss's note, the
    // warehouse a split or bundle line keeps in the scratch row's ghs_sn.
    {"款型说明", "gg_name"}, {"备注", "ts_note"}, {"仓库", "ck_name"}};


// Position of a field, or -1 when this set of columns lacks it. Callers test for -1, since a kind
// may bring its own columns.
int columnOf(const std::vector<std::pair<QString, QString>>& columns, const QString& field) {
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].second == field) return int(i);
  return -1;
}

// The rows with the given columns, in that order.
db::ResultSet projected(const db::ResultSet& rows, const QStringList& columns) {
  db::ResultSet out{columns, {}};
  // A column the result lacks is remembered as -1 and filled with an empty value below, so each
  // row keeps the full width and later columns do not shift.
  std::vector<int> from;
  for (const QString& c : columns) from.push_back(rows.columnIndex(c));
  for (const QVariantList& row : rows.rows) {
    QVariantList r;
    for (int i : from) r << (i >= 0 ? row.value(i) : QVariant());
    out.rows.push_back(r);
  }
  return out;
}

// Searched by the live filter, compared upper-cased.
const QStringList kSearchFields = {"g_name", "g_jm", "g_sn", "g_sptm", "gg_name", "color_name"};
// Handed to the text index as its folding; hcjSx() upper-cases the typed text to match.
QString upper(const QString& text) { return text.toUpper(); }

QTableView* listView(QAbstractItemModel* model) {
  auto* v = new QTableView;
  v->setModel(model);
  v->setSelectionBehavior(QAbstractItemView::SelectRows);
  v->setSelectionMode(QAbstractItemView::SingleSelection);
  v->verticalHeader()->hide();
  return v;
}

void setHeaders(QStandardItemModel* m, const std::vector<std::pair<QString, QString>>& cols) {
  QStringList captions;
  for (const auto& c : cols) captions << c.first;
  m->setColumnCount(int(cols.size()));
  m->setHorizontalHeaderLabels(captions);
}

// A static inside the function is built on first use, so the dialog can be registered without
// depending on the initialisation order of other globals.
std::function<QString()>& newProductDialog() {
  static std::function<QString()> open;
  return open;
}

}  // namespace

// One function for all pickers. The default newProduct looks it up when called, so pickers built
// before the registration use it too.
void ProductPicker::setNewProductDialog(std::function<QString()> open) { newProductDialog() = std::move(open); }

// Empty column lists in the config fall back to the goods defaults. From here on listColumns_ and
// pickedColumns_ decide the column positions, and neither is empty.
ProductPicker::ProductPicker(const Config& config, QWidget* parent)
    : BaseDialog(parent),
      config_(config),
      listColumns_(config.listColumns.empty() ? kGoodsColumns : config.listColumns),
      pickedColumns_(config.pickedColumns.empty() ? kTempColumns : config.pickedColumns) {
  setWindowTitle(config_.title);
  resize(1200, 640);
  auto* lay = new QHBoxLayout(this);

  auto* left = new QGroupBox(QStringLiteral("查询商品列表"));
  auto* leftLay = listLayout_ = new QVBoxLayout(left);
  searchCaption = new QLabel;
  tkey = new QLineEdit;
  leftLay->addWidget(searchCaption);
  leftLay->addWidget(tkey);
  chkCk = new QCheckBox(config_.warehouseTick);
  chkGhs = new QCheckBox(config_.partnerTick);
  leftLay->addWidget(chkCk);
  leftLay->addWidget(chkGhs);
  goodsJh = new lists::ListModel(this);
  goods2 = new lists::ListModel(this);
  // The price field replaces g_jj only in the model. With priceField g_sj, default column 4 lists
  // g_sj under its own caption, while listColumns_ still says g_jj, which is how showListPrice()
  // finds the column.
  for (lists::ListModel* m : {goodsJh, goods2}) {
    QStringList fields;
    for (const auto& c : listColumns_) {
      const bool price = c.second == QLatin1String("g_jj") && !config_.priceField.isEmpty();
      fields << (price ? config_.priceField : c.second);
      if (price) m->setCaption(config_.priceField, config_.priceCaption);
      else if (!c.first.isEmpty()) m->setCaption(c.second, c.first);
    }
    for (const auto& [field, caption] : config_.listCaptions) m->setCaption(field, caption);
    // The fields go in before the views hide columns below, because QTableView ignores
    // setColumnHidden for a column its header does not have.
    m->setRows(nullptr, fields);
  }
  // Applied after the loop so that these captions win over the shared ones, on the first list
  // alone.
  for (const auto& [field, caption] : config_.firstListCaptions) goodsJh->setCaption(field, caption);
  gridGoodsJh = listView(goodsJh);
  gridGoods2 = listView(goods2);
  for (QTableView* v : {gridGoodsJh, gridGoods2}) {
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With the default of 6 shown out of nine goods columns, 6, 7 and 8 (g_jm, g_sptm, color_name)
    // are hidden but stay loaded for the search.
    for (int c = config_.shownColumns; c < int(listColumns_.size()); ++c) v->setColumnHidden(c, true);
    // The view must not sort by itself: a header click changes the order of the query instead, and
    // the lists are read again.
    v->setSortingEnabled(false);
    v->horizontalHeader()->setSortIndicatorShown(true);
    v->horizontalHeader()->setSectionsClickable(true);
    connect(v->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
      // Entries follow the first six default columns, and the range check keeps the section inside
      // the array. A first click on a column sorts ascending, a second on the same one descending:
      // from UseCount, clicking 1 gives Name ascending, clicking 1 again finds the same key not
      // descending and turns it round.
      static const SortKey keys[] = {SortKey::Code, SortKey::Name, SortKey::Unit,
                                     SortKey::Style, SortKey::Price, SortKey::Stock};
      if (!config_.sortable || section < 0 || section > 5) return;
      const bool desc = sortKey_ == keys[section] && !sortDescending_;
      sortBy(keys[section], desc);
    });
    connect(v, &QTableView::doubleClicked, this, &ProductPicker::btnSeleClick);
  }
  cxPage = new QTabWidget;
  cxPage->addTab(gridGoodsJh, QStringLiteral("商品清单"));
  auto* byClass = new QSplitter;
  classTree = new QTreeWidget;
  classTree->setHeaderHidden(true);
  byClass->addWidget(classTree);
  byClass->addWidget(gridGoods2);
  cxPage->addTab(byClass, QStringLiteral("商品列表"));
  leftLay->addWidget(cxPage);
  if (config_.productCount) {
    productCount = new QLabel(QStringLiteral("商品数：0"));
    leftLay->addWidget(productCount);
    // Reads the model of the open tab, so it has to run on tab changes as well as on changes of
    // either model.
    const auto show = [this] {
      const lists::ListModel* m = cxPage->currentIndex() == 1 ? goods2 : goodsJh;
      productCount->setText(QStringLiteral("商品数：") + QString::number(m->rowCount()));
    };
    for (lists::ListModel* m : {goodsJh, goods2}) {
      connect(m, &QAbstractItemModel::modelReset, productCount, show);
      connect(m, &QAbstractItemModel::layoutChanged, productCount, show);
    }
    connect(cxPage, &QTabWidget::currentChanged, productCount, show);
  }
  auto* leftButtons = listButtons_ = new QHBoxLayout;
  auto* sele = new QPushButton(QStringLiteral("加入所选商品"));
  auto* add = btnAdd = new QPushButton(QStringLiteral("添加新商品"));
  add->setObjectName(QStringLiteral("btnAdd"));
  leftButtons->addWidget(sele);
  leftButtons->addWidget(add);
  leftLay->addLayout(leftButtons);
  lay->addWidget(left, 3);

  auto* right = pickedGroup_ = new QGroupBox(QStringLiteral("所选商品"));
  auto* rightLay = new QVBoxLayout(right);
  temp = new QStandardItemModel(this);
  setHeaders(temp, pickedColumns_);
  for (const auto& [field, caption] : config_.pickedCaptions) setPickedCaption(field, caption);
  gridTemp = listView(temp);
  // Switches typing off for the whole grid, even in columns that scratchEditable() allows.
  if (!config_.pickedTyped) gridTemp->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(gridTemp, &QTableView::doubleClicked, this, &ProductPicker::btnModiClick);
  rightLay->addWidget(gridTemp);
  if (config_.pickedCount) {
    pickedCountLabel = new QLabel;
    rightLay->addWidget(pickedCountLabel);
  }
  auto* rightButtons = new QHBoxLayout;
  auto* modi = new QPushButton(QStringLiteral("修改(F9)"));
  auto* del = new QPushButton(QStringLiteral("删除(Del)"));
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"));
  auto* cancel = new QPushButton(QStringLiteral("取消(Esc)"));
  for (auto* b : {modi, del, ok, cancel}) rightButtons->addWidget(b);
  rightLay->addLayout(rightButtons);
  lay->addWidget(right, 2);

  connect(sele, &QPushButton::clicked, this, &ProductPicker::btnSeleClick);
  connect(add, &QPushButton::clicked, this, &ProductPicker::btnAddClick);
  connect(modi, &QPushButton::clicked, this, &ProductPicker::btnModiClick);
  connect(del, &QPushButton::clicked, this, &ProductPicker::btnDelClick);
  connect(ok, &QPushButton::clicked, this, &ProductPicker::btnOKClick);
  connect(cancel, &QPushButton::clicked, this, &ProductPicker::btnCancelClick);
  connect(cxPage, &QTabWidget::currentChanged, this, &ProductPicker::cxPageChange);
  connect(classTree, &QTreeWidget::currentItemChanged, this, &ProductPicker::cxPageChange);
  // clicked fires for the user's clicks only, so the setChecked(false) calls in prepare() do not
  // reload the list.
  connect(chkCk, &QCheckBox::clicked, this, &ProductPicker::cxPageChange);
  connect(chkGhs, &QCheckBox::clicked, this, &ProductPicker::cxPageChange);
  // The setting is read at each keystroke: when it is on, typing does nothing and only Enter
  // filters; when it is off, both do.
  connect(tkey, &QLineEdit::textChanged, this, [this] {
    if (!settings::isTrue(settings::csHcj)) hcjSx();
  });
  connect(tkey, &QLineEdit::returnPressed, this, &ProductPicker::hcjSx);
  // loadScratch() raises loadingScratch_ while it refills the model, so its own changes are not
  // taken for typing. The text is passed as a copy because setChange() reloads the rows, which
  // deletes the item.
  connect(temp, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
    if (!loadingScratch_) setChange(item->row(), item->column(), item->text());
  });

  runEditor = [](LineEditor& editor) { return editor.exec() == QDialog::Accepted; };
  // Without a registered dialog this gives an empty code, which btnAddClick() treats as no product
  // saved.
  newProduct = [] { return newProductDialog() ? newProductDialog()() : QString(); };
}

// Inserted at the top, above the search caption, so the option added last stands first.
void ProductPicker::addListOption(const QString& caption, QWidget* field) {
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(caption));
  row->addWidget(field, 1);
  listLayout_->insertLayout(0, row);
}

// Inserted before the last button, 添加新商品, so several added buttons keep their order: with two
// present the first goes to index 1, the next to index 2.
void ProductPicker::addListButton(QPushButton* button) { listButtons_->insertWidget(listButtons_->count() - 1, button); }

int ProductPicker::pickedColumn(const QString& field) const { return columnOf(pickedColumns_, field); }

// Sets only the starting visibility. prepare() applies the kind's own hidden and shown fields
// afterwards, and these may overrule it.
void ProductPicker::showPrices() {
  // Cost columns by the right to see costs, tax and discount by their settings.
  const bool tax = settings::isTrueWithRight(settings::csHs, QStringLiteral("cj"));
  const bool discount = settings::isTrueWithRight(settings::csJhzk, QStringLiteral("cj"));
  showListPrice(settings::canSeeCost);
  showPicked({"ts_dj", "ts_zje"}, settings::canSeeCost);
  showPicked({"ts_tax", "ts_taxdj"}, tax);
  showPicked({"ts_dzl", "g_sj"}, discount);
}

// Call it after setOpener() and before use. It discards whatever scratch rows were left and puts
// tab, search, ticks and order back to their start.
void ProductPicker::prepare() {
  if (!config_.searchCaption.isEmpty()) searchCaption->setText(config_.searchCaption);
  else
    searchCaption->setText(settings::isTrue(settings::csHcj) ? QStringLiteral("输入商品编号或名称,回车查询：")
                                                             : QStringLiteral("输入商品编号或名称查询商品："));
  if (!config_.searchToolTip.isEmpty()) searchCaption->setToolTip(config_.searchToolTip);
  if (!config_.searchPlaceholder.isEmpty()) tkey->setPlaceholderText(config_.searchPlaceholder);
  chkCk->setChecked(false);
  chkGhs->setChecked(false);
  sortKey_ = SortKey::UseCount;
  sortDescending_ = true;
  {
    // Clearing the box, switching the tab and filling the tree would each set off a filter or a
    // query. The signals stay blocked to the end of this block, and the one cxPageChange() below
    // does the loading.
    const QSignalBlocker a(tkey), b(cxPage), c(classTree);
    tkey->clear();
    cxPage->setCurrentIndex(0);
    fillGoodsClassTree(classTree);
  }
  btnAdd->setVisible(config_.newProducts && hasRight(QStringLiteral("qtcz"), 1));
  chkCk->setVisible(config_.listChoices);
  chkGhs->setVisible(config_.listChoices);
  // Later calls win in this run: rights first, then the fields hidden by default, then the kind's
  // hidden list, then its shown list. A field in both lists ends up visible, and ts_dj in
  // shownPicked shows even without the right to see costs.
  showPrices();
  showPicked({"gg_name", "ts_note", "ck_name"}, false);
  if (!config_.listPrice) showListPrice(false);
  showPicked(config_.hiddenPicked, false);
  showPicked(config_.shownPicked, true);
  // The stored rows go before the lists are read, so loadScratch() finds nothing of an earlier
  // picking and alreadyPicked() does not count it.
  clearScratch();
  cxPageChange();
  loadScratch();
  tkey->setFocus();
  // If the dialog is already on screen no show is pending, and a flag left set would wrongly be
  // used up by a later one.
  preparedForShow_ = !isVisible();
}

void ProductPicker::showEvent(QShowEvent* event) {
  // One preparation serves one show: the flag is read and cleared together, and BaseDialog's
  // handling is bypassed by calling QDialog directly.
  if (std::exchange(preparedForShow_, false)) {
    QDialog::showEvent(event);
    tkey->setFocus();
    return;
  }
  BaseDialog::showEvent(event);
  preparedForShow_ = false;
}

// A picker closed without being shown (driven by its handlers) leaves no
// preparation standing for a later show.
void ProductPicker::done(int r) {
  preparedForShow_ = false;
  BaseDialog::done(r);
}

// Must pick the same tab as activeModel(), since currentRow() takes the cursor from one and maps
// it through the other.
QTableView* ProductPicker::activeGrid() const { return cxPage->currentIndex() == 0 ? gridGoodsJh : gridGoods2; }
lists::ListModel* ProductPicker::activeModel() const { return cxPage->currentIndex() == 0 ? goodsJh : goods2; }

posting::DocumentStore ProductPicker::store() const {
  return posting::DocumentStore::forPrefix(dm().ADOConn, config_.prefix);
}

// Turns the key of the tree's class into its gc_sn code.
QString ProductPicker::selectedClass() const {
  return db::valueText(
      dm().ADOConn.scalar(QStringLiteral("select gc_sn from qmx_goodsclass where gc_key=?"), {classKeyOf(classTree)}));
}

// The kind's statement must name its goods table g and carry no order of its own. A column name
// cannot be bound as a parameter, so it comes from sortColumn() and never from input. The closing
// g.id settles ties: at the start the order is g.g_cgpl desc, g.id unless the kind names another
// use count column.
db::ResultSet ProductPicker::listRows(bool byClass) {
  GoodsList list = listStatement(byClass);
  db::Statement& s = list.statement;
  const QString order = sortColumn(sortKey_, list);
  s.add(QStringLiteral(" order by ") + order + (sortDescending_ ? QStringLiteral(" desc") : QString()) +
        QStringLiteral(", g.id"));
  return dm().ADOConn.query(s);
}

// Replaces the rows of one list and its index. It does not apply the search text; callers run
// hcjSx() afterwards.
void ProductPicker::loadList(lists::ListModel* model, bool byClass) {
  db::ResultSet rows = listRows(byClass);
  // A kind's own statement may return its columns in another order or with extras, so the rows are
  // cut to listColumns_, on which the hidden columns depend.
  if (!config_.listColumns.empty()) {
    QStringList fields;
    for (const auto& c : listColumns_) fields << c.second;
    rows = projected(rows, fields);
  }
  // The index is rebuilt right after the store is replaced. hcjSx() passes its row numbers to the
  // model, so both must describe the same rows.
  model->setRows(lists::ColumnStore(std::move(rows)));
  (model == goodsJh ? indexJh_ : index2_)
      .emplace(model->store(), config_.searchFields.isEmpty() ? kSearchFields : config_.searchFields, &upper);
}

// The sort column comes from this fixed list, qualified by the list mode.
QString ProductPicker::sortColumn(SortKey key, const GoodsList& list) const {
  switch (key) {
    case SortKey::UseCount: return list.useCountColumn;
    case SortKey::Code: return QStringLiteral("g.g_sn");
    case SortKey::Name: return QStringLiteral("g.g_name");
    case SortKey::Unit: return QStringLiteral("g.dw_name");
    case SortKey::Style: return QStringLiteral("g.gg_name");
    case SortKey::Price: return QStringLiteral("g.g_jj");
    case SortKey::Stock: return list.stockColumn;
  }
  return QStringLiteral("g.id");
}

// The setting is turned round: with csSprk on, lines are not moved as received at once.
bool ProductPicker::receivedAtOnce() const { return !settings::isTrue(settings::csSprk); }

// Where the product lists keep their price, whichever price they list;
// lists of other rows have none.
void ProductPicker::showListPrice(bool visible) {
  const int c = columnOf(listColumns_, QStringLiteral("g_jj"));
  if (c < 0) return;
  for (QTableView* v : {gridGoodsJh, gridGoods2}) v->setColumnHidden(c, !visible);
}

// Fields this kind's picked list lacks are skipped, so callers can name the usual ones without
// checking.
void ProductPicker::showPicked(const QStringList& fields, bool visible) {
  for (const QString& f : fields)
    if (const int c = pickedColumn(f); c >= 0) gridTemp->setColumnHidden(c, !visible);
}

void ProductPicker::setPickedCaption(const QString& field, const QString& caption) {
  if (const int c = pickedColumn(field); c >= 0) temp->setHeaderData(c, Qt::Horizontal, caption);
}

// Loads the open tab only; the other one is read when the user switches to it. The filter has to
// follow, because the index has just been rebuilt.
void ProductPicker::cxPageChange() {
  loadList(activeModel(), cxPage->currentIndex() == 1);
  hcjSx();
}

// Key and direction are shared by both tabs, so the other list takes the same order when it is
// next loaded.
void ProductPicker::sortBy(SortKey key, bool descending) {
  sortKey_ = key;
  sortDescending_ = descending;
  cxPageChange();
}

// Works in memory without a query. Before the first load there is no index and nothing happens.
// Typed text " ab1 " is looked up as "AB1".
void ProductPicker::hcjSx() {
  const std::optional<lists::TextIndex>& index = activeModel() == goodsJh ? indexJh_ : index2_;
  if (index) activeModel()->setShownRows(index->rowsMatching(tkey->text().trimmed().toUpper()));
}

// The view counts shown rows, the store loaded ones. If the filter shows loaded rows 3 and 7, a
// cursor on view row 1 gives 7.
int ProductPicker::currentRow() const {
  const QModelIndex i = activeGrid()->currentIndex();
  // Nothing focused: the first row shown.
  return activeModel()->sourceRow(i.isValid() ? i.row() : 0);
}

QString ProductPicker::currentText(const QString& field) const {
  const int r = currentRow();
  return r < 0 ? QString() : activeModel()->store().text(r, field);
}

QString ProductPicker::currentGoods() const { return currentText(QStringLiteral("g_sn")); }

QString ProductPicker::currentStock() const { return currentText(QStringLiteral("kc_sl")); }

// Falls back to the first line when the grid has no cursor. Callers take 0 as nothing to act on.
qint64 ProductPicker::currentScratch() const {
  if (temp->rowCount() == 0) return 0;
  const int row = gridTemp->currentIndex().isValid() ? gridTemp->currentIndex().row() : 0;
  return temp->item(row, 0)->data(kIdRole).toLongLong();
}

// The operator's scratch rows are checked first, then the lines of the target document. ownOnly
// has no effect on a pending document.
bool ProductPicker::alreadyPicked(const QString& goods, bool ownOnly) const {
  db::Database& db = dm().db();
  if (db.scalar(QStringLiteral("select count(*) from qmx_tempspxf where a_name=? and g_sn=?"),
                {state::curOperatorName, goods})
          .toInt() > 0)
    return true;
  const documents::Lines& l = store().kind().lines;
  const documents::Header& h = store().kind().header;
  // Lines are tied to their document by number, so a pending one first needs its number read from
  // the header row. Table and column names come from the kind's description, while the values are
  // bound.
  if (opener_.headerId) {
    const QString docNo = db::valueText(
        db.scalar(QStringLiteral("select %1 from %2 where id=?").arg(h.number, h.table), {opener_.headerId}));
    return db.scalar(QStringLiteral("select count(*) from %1 where %2=? and %3=?").arg(l.table, l.number, l.goods),
                     {docNo, goods})
               .toInt() > 0;
  }
  if (!ownOnly)
    return db.scalar(QStringLiteral("select count(*) from %1 where %2=? and %3=?").arg(l.table, l.number, l.goods),
                     {opener_.docNo, goods})
               .toInt() > 0;
  return db.scalar(QStringLiteral("select count(*) from %1 where %2=? and %3=? and a_name=?")
                       .arg(l.table, l.number, l.goods),
                   {opener_.docNo, goods, state::curOperatorName})
             .toInt() > 0;
}

// Mode and product code are handed over through shared state, so h is set before prepare() and
// stays in scope until the editor has finished. After an accepted add the new line becomes
// current, after a change the same one; a cancelled editor leaves the list as it is.
void ProductPicker::openEditor(EditMode mode, const QString& goods, qint64 scratchId) {
  state::HandOver h{{state::editMode, editModeText(config_.modeStem, mode)}, {state::curGoodsSn, goods}};
  LineEditor& editor = lineEditor();
  editor.setOpener({opener_.docNo, opener_.date, opener_.warehouseSn, 0, opener_.headerId, scratchId});
  editor.prepare();
  if (runEditor(editor)) loadScratch(mode == EditMode::ScratchAdd ? editor.newScratchId() : scratchId);
  tkey->setFocus();
}

void ProductPicker::btnSeleClick() {
  const QString goods = currentGoods();
  // An empty code means no row is shown, for instance after a search without hits.
  if (goods.isEmpty()) return;
  if (alreadyPicked(goods, false) && !msg::ask(QStringLiteral("该商品已添加，需要重复添加吗？"))) return;
  openEditor(EditMode::ScratchAdd, goods, 0);
}

// The tree and both lists are read again even when no product was saved. The search text is
// applied to the open tab only, as switching tabs reloads and filters the other.
void ProductPicker::btnAddClick() {
  const QString goods = newProduct();
  if (!goods.isEmpty()) openEditor(EditMode::ScratchAdd, goods, 0);
  fillGoodsClassTree(classTree);
  loadList(goodsJh, false);
  loadList(goods2, true);
  hcjSx();
}

void ProductPicker::btnModiClick() {
  const qint64 id = currentScratch();
  if (!id) return;
  // The default picked columns carry no product code, so it is read from the stored row.
  const QString goods = db::valueText(dm().ADOConn.scalar(QStringLiteral("select g_sn from qmx_tempspxf where id=?"), {id}));
  openEditor(EditMode::ScratchModify, goods, id);
}

void ProductPicker::btnDelClick() {
  const qint64 id = currentScratch();
  // The id is tested first, so an empty list raises no question.
  if (!id || !msg::ask(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
  deleteScratch(id);
  loadScratch();
}

void ProductPicker::btnRDelAllClick() {
  if (temp->rowCount() == 0 || !msg::ask(QStringLiteral("您确定要删除当前全部商品吗！"))) return;
  clearScratch();
  loadScratch();
}

// Column numbers are mapped to the store's fields, for example 4 to TaxedPrice. Other columns,
// rows out of range and columns the kind does not allow are ignored.
void ProductPicker::setChange(int row, int column, const QString& typed) {
  static const std::map<int, posting::LineField> fields = {{2, posting::LineField::Price},
                                                           {3, posting::LineField::Tax},
                                                           {4, posting::LineField::TaxedPrice},
                                                           {5, posting::LineField::Discount}};
  const auto f = fields.find(column);
  if (f == fields.end() || row < 0 || row >= temp->rowCount() || !scratchEditable(column)) return;
  const qint64 id = temp->item(row, 0)->data(kIdRole).toLongLong();
  ui::guard(this, [&] {
    store().editScratchField(id, f->second, adjustScratchTyped(column, typed), posting::LineDecimals::current());
  });
  // Runs whether or not the guarded write succeeded, so the cell goes back to the stored value
  // after a failure. Passing the id keeps the cursor on the same line.
  loadScratch(id);
}

// Rebuilds the picked list from the stored rows. With ids 11, 12, 15 and selectId 15 the cursor
// goes to row 2; an id of 0 or one no longer present leaves it on the first line.
void ProductPicker::loadScratch(qint64 selectId) {
  loadingScratch_ = true;
  const db::ResultSet r = scratchRows();
  temp->removeRows(0, temp->rowCount());
  int select = 0;
  double quantity = 0;
  for (int i = 0; i < r.size(); ++i) {
    QList<QStandardItem*> row;
    quantity += r.number(i, "ts_sl");
    for (size_t c = 0; c < pickedColumns_.size(); ++c) {
      auto* item = new QStandardItem(r.text(i, pickedColumns_[c].second));
      item->setEditable(scratchEditable(int(c)));
      row << item;
    }
    // row[0] exists because pickedColumns_ is never empty.
    row[0]->setData(r.value(i, "id"), kIdRole);
    if (r.value(i, "id").toLongLong() == selectId) select = i;
    temp->appendRow(row);
  }
  if (temp->rowCount()) gridTemp->setCurrentIndex(temp->index(select, 0));
  // The label exists only when the kind asks for it. The sum is kept in doubles, where 0.1 + 0.2
  // gives 0.30000000000000004, so it is rounded for display.
  if (pickedCountLabel)
    pickedCountLabel->setText(QStringLiteral("记录数：") + QString::number(r.size()) + QStringLiteral("  数量：") +
                              roundedText(quantity, 6));
  loadingScratch_ = false;
}

// A pending document keeps its number, so the present value is handed back. For one being entered
// the store returns the number it used.
QString ProductPicker::moveScratch() {
  const bool atOnce = receivedAtOnce();
  if (opener_.headerId) {
    store().moveScratchToPending(opener_.headerId, atOnce);
    return writtenDocNo_;
  }
  return store().moveScratchToWorking(opener_.docNo, opener_.date, atOnce);
}

void ProductPicker::btnOKClick() {
  // On failure the dialog stays open and the number is not assigned, since moveScratch() did not
  // return.
  if (!ui::guard(this, [&] { writtenDocNo_ = moveScratch(); })) return;
  loadScratch();
  state::formParam.clear();
  BaseDialog::accept();
}

// With no rows picked it closes without asking. Yes goes through OK, No drops the rows and closes,
// and any other answer keeps the dialog and its picks.
bool ProductPicker::FormClose() {
  if (temp->rowCount() > 0) {
    switch (msg::askCancel(config_.closeQuestion)) {
      case msg::Answer::Yes:
        btnOKClick();
        return true;
      case msg::Answer::No:
        clearScratch();
        loadScratch();
        break;
      default:
        return false;
    }
  }
  state::formParam.clear();
  // The base version is named because this class's reject() calls FormClose(), which would recurse
  // without end.
  BaseDialog::reject();
  return true;
}

void ProductPicker::btnCancelClick() { FormClose(); }

// QDialog sends Esc and the closing of its window to reject(), so these ways out also meet the
// question about unsaved rows.
void ProductPicker::reject() { FormClose(); }
