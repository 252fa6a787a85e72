/*
 * Builds and runs the dialog for one product line, turning a colour by size matrix of quantities
 * and a few price fields into a line that is written to the document store. The constructor lays
 * out the widgets once; prepare() then fills them from the shared state and the opener, so
 * setOpener() has to come before it. From there a typed cell changes the quantity, which leads to
 * the taxed price and then the total, while the price, tax and discount fields join that chain
 * partway. OK gathers everything into one LineInput, and the edit mode read by prepare() picks the
 * store call that saves it. Both matrices take their layout from the same colour and size groups,
 * so a row and column mean the same cell in each.
 */
#include "coreui/documents/lines/lineeditor.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "core/datamodule/datamodule.h"
#include "core/matrix/matrixdb.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/matrixmodel.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "platform/ui/guard.h"

namespace {

QString numberText(double v) { return roundedText(v, 6); }

QTableView* matrixView(MatrixModel* model) {
  auto* v = new QTableView;
  // setModel also gives the view its selection model, which the constructor connects to; setting
  // another model later would drop that link.
  v->setModel(model);
  // Both headers are hidden because the captions live in the model's own cells: data starts at
  // view row 1 and column 1, hence the "+ 1" wherever a matrix index becomes a view index.
  v->horizontalHeader()->hide();
  v->verticalHeader()->hide();
  v->verticalHeader()->setDefaultSectionSize(18);
  v->horizontalHeader()->setDefaultSectionSize(64);
  return v;
}

// Places cells by their codes; a cell of a colour or size outside the
// layout is skipped, a later one for the same cell replaces the earlier.
void placeByCode(matrix::ColorSizeMatrix& m, const std::vector<posting::CellQty>& cells) {
  // Clearing first makes the list the whole content: a cell it doesn't name ends at zero instead
  // of keeping an earlier quantity.
  m.clearQuantities();
  for (const auto& c : cells) {
    const int row = m.colorIndex(c.colorSn), col = m.sizeIndex(c.sizeSn);
    if (row >= 0 && col >= 0) m.setQuantity(row, col, c.qty);
  }
}

}  // namespace

EditMode parseEditMode(const QString& m) {
  // No text can end in two of these suffixes, so the order of the tests is free: "spxs_modish"
  // does not end in "_modi", and neither does a text ending in "_modi2".
  if (m.endsWith(QLatin1String("_new"))) return EditMode::NewLine;
  if (m.endsWith(QLatin1String("modish")) || m.endsWith(QLatin1String("_sh")) || m.endsWith(QLatin1String("_modi2")))
    return EditMode::PendingLine;
  if (m.endsWith(QLatin1String("_add"))) return EditMode::ScratchAdd;
  if (m.endsWith(QLatin1String("_modi"))) return EditMode::ScratchModify;
  // Anything without a known suffix lands here, the empty text included.
  return EditMode::DocumentLine;
}

// The reverse of parseEditMode. Of the pending line's several spellings it writes only "_modish",
// and a DocumentLine survives the round trip only if the stem itself ends in none of the suffixes.
QString editModeText(const QString& stem, EditMode mode) {
  switch (mode) {
    case EditMode::NewLine: return stem + QStringLiteral("_new");
    case EditMode::DocumentLine: return stem;
    case EditMode::PendingLine: return stem + QStringLiteral("_modish");
    case EditMode::ScratchAdd: return stem + QStringLiteral("_add");
    case EditMode::ScratchModify: return stem + QStringLiteral("_modi");
  }
  return stem;
}

LineEditor::LineEditor(const Config& config, QWidget* parent) : BaseDialog(parent), config_(config) {
  setWindowTitle(config_.title);
  const Captions& cap = config_.captions;
  auto* lay = new QVBoxLayout(this);
  auto* tabs = tabs_ = new QTabWidget;
  auto* stockTab = new QWidget;
  auto* stockLay = new QVBoxLayout(stockTab);
  kcModel_ = new MatrixModel(kc_, MatrixModel::Look::Stock, this);
  StringGridKc = matrixView(kcModel_);
  StringGridKc->setEditTriggers(QAbstractItemView::NoEditTriggers);
  stockLay->addWidget(StringGridKc);
  chkHide = new QCheckBox(QStringLiteral("隐藏0库存的颜色尺码"));
  chkHide->setObjectName(QStringLiteral("chkHide"));
  stockLay->addWidget(chkHide);
  tabs->addTab(stockTab, cap.stockTab);

  auto* infoTab = new QWidget;
  auto* info = new QGridLayout(infoTab);
  // Each fact takes two grid columns, caption then value: gkc at column 1 has its caption in grid
  // column 2 and its value in 3. Registering the caption lets showField() hide the pair together.
  auto fact = [&](const char* name, const char* caption, int row, int col) {
    auto* c = new QLabel(QString::fromUtf8(caption));
    info->addWidget(c, row, col * 2);
    auto* l = new QLabel;
    l->setObjectName(QString::fromLatin1(name));
    info->addWidget(l, row, col * 2 + 1);
    addCaption(l, c);
    return l;
  };
  gsn = fact("gsn", "商品编号：", 0, 0);
  gname = fact("gname", "商品名称：", 0, 1);
  ggname = fact("ggname", "款型说明：", 1, 0);
  dwname = fact("dwname", "单位：", 1, 1);
  gsccs = fact("gsccs", "品牌厂商：", 2, 0);
  gkc = fact("gkc", "当前库存：", 2, 1);
  gbz = fact("gbz", "备注：", 3, 0);
  tabs->addTab(infoTab, QStringLiteral("商品信息"));
  lay->addWidget(tabs);

  quantityPrompt_ = new QLabel(cap.quantityPrompt);
  lay->addWidget(quantityPrompt_);
  inModel_ = new MatrixModel(in_, MatrixModel::Look::Input, this);
  StringGridIn = matrixView(inModel_);
  lay->addWidget(StringGridIn);

  auto* group = lineGroup_ = new QGroupBox(cap.lineGroup);
  // The group needs its grid layout before the first field is added, because addFieldWidget()
  // reaches it through lineFields().
  auto* g = new QGridLayout(group);
  auto field = [&](const char* name, const QString& caption, int row, int col, int maxLength) {
    QLineEdit* e = addField(QString::fromLatin1(name), caption, row, col);
    e->setMaxLength(maxLength);
    return e;
  };
  gscjj = new QLabel;
  gscjj->setObjectName(QStringLiteral("gscjj"));
  addFieldWidget(gscjj, QStringLiteral("上次进价："), 0, 0);
  tgpjjj = field("tgpjjj", cap.price, 0, 1, 14);
  // addFieldWidget() registers a QLabel as the first caption of a field, which is what makes
  // front() and the cast valid. The pointer is kept so that setCaptions() can reword it.
  priceCaption_ = static_cast<QLabel*>(captionsOf_[tgpjjj].front());
  tsl = field("tsl", cap.quantity, 1, 0, 14);
  quantityCaption_ = static_cast<QLabel*>(captionsOf_[tsl].front());
  // The quantity is never typed here: it is the total of the quantity grid.
  tsl->setReadOnly(true);
  tzje = field("tzje", QStringLiteral("总金额："), 1, 1, 14);
  tzje->setReadOnly(true);
  tdzl = field("tdzl", QStringLiteral("打折率："), 2, 0, 6);
  ttax = field("ttax", QStringLiteral("税率："), 2, 1, 9);
  auto* percent = new QLabel(QStringLiteral("%"));
  percent->setBuddy(ttax);
  // The tax field sits at column 1, so its caption and edit fill grid columns 2 and 3 and the sign
  // goes into 4. As a second caption it hides along with the field.
  g->addWidget(percent, 2, 4);
  addCaption(ttax, percent);
  ttaxdj = field("ttaxdj", QStringLiteral("含税单价："), 3, 0, 9);
  tnote = field("tnote", QStringLiteral("备注："), 3, 1, 60);
  lay->addWidget(group);
  extraRow_ = new QWidget;
  extraRow_->hide();
  lay->addWidget(extraRow_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"));
  auto* cancel = new QPushButton(QStringLiteral("退出(Esc)"));
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  lay->addLayout(buttons);

  // btnOKClick is virtual, so the button runs a derived editor's override, just as the key does
  // through confirmKey().
  connect(ok, &QPushButton::clicked, this, &LineEditor::btnOKClick);
  connect(cancel, &QPushButton::clicked, this, &LineEditor::btnCancelClick);
  connect(chkHide, &QCheckBox::clicked, this, &LineEditor::chkHideClick);
  // A typed cell has changed the totals already: the quantity follows.
  connect(inModel_, &MatrixModel::totalChanged, this, [this](double total) {
    tsl->setText(numberText(total));
    recomputeTaxedPrice();
  });
  // textEdited fires only for the user's typing and not for setText(), so the fields can write to
  // each other without setting off these handlers in a circle.
  connect(tgpjjj, &QLineEdit::textEdited, this, [this] { recomputeTaxedPrice(); });
  connect(ttax, &QLineEdit::textEdited, this, [this] { recomputeTaxedPrice(); });
  // The discount has no part in the taxed price, so only the total is worked out again.
  connect(tdzl, &QLineEdit::textEdited, this, [this] { setZje(); });
  connect(ttaxdj, &QLineEdit::textEdited, this, [this] {
    if (settingFields_) return;
    // The reverse of recomputeTaxedPrice(): a taxed price of 113 typed at a rate of 13 gives a
    // price of 113 / 1.13 = 100. Calling setZje() directly afterwards leaves the typed text as it
    // is, where a recompute would overwrite it.
    const double rate = fieldValue(ttax), taxed = fieldValue(ttaxdj);
    settingFields_ = true;
    tgpjjj->setText(numberText(rate > 0 ? taxed / (1 + rate / 100) : taxed));
    settingFields_ = false;
    setZje();
  });
  // A data cell of the quantity grid moves the stock grid along.
  connect(StringGridIn->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& cur) {
            // Caption cells are left out, so moving onto one leaves the stock grid where it was.
            if (inModel_->isDataCell(cur.row(), cur.column()))
              StringGridKc->setCurrentIndex(kcModel_->index(cur.row(), cur.column()));
          });
}

void LineEditor::setCaptions(const Captions& c) {
  // The configuration is updated along with the widgets, so captions() keeps agreeing with what is
  // on screen.
  config_.captions = c;
  tabs_->setTabText(0, c.stockTab);
  quantityPrompt_->setText(c.quantityPrompt);
  lineGroup_->setTitle(c.lineGroup);
  priceCaption_->setText(c.price);
  quantityCaption_->setText(c.quantity);
}

QGridLayout* LineEditor::lineFields() const { return static_cast<QGridLayout*>(lineGroup_->layout()); }

void LineEditor::addCaption(QWidget* field, QWidget* caption) { captionsOf_[field].push_back(caption); }

QLineEdit* LineEditor::addField(const QString& name, const QString& caption, int row, int column) {
  auto* e = new QLineEdit;
  e->setObjectName(name);
  addFieldWidget(e, caption, row, column);
  return e;
}

void LineEditor::addFieldWidget(QWidget* field, const QString& caption, int row, int column) {
  auto* label = new QLabel(caption);
  label->setBuddy(field);
  lineFields()->addWidget(label, row, column * 2);
  lineFields()->addWidget(field, row, column * 2 + 1);
  addCaption(field, label);
}

void LineEditor::showField(QWidget* field, bool visible) {
  field->setVisible(visible);
  // A widget without registered captions, such as chkHide, is simply shown or hidden alone.
  const auto c = captionsOf_.find(field);
  if (c != captionsOf_.end())
    for (QWidget* w : c->second) w->setVisible(visible);
}

void LineEditor::showField(const QString& name, bool visible) {
  auto* field = findChild<QWidget*>(name);
  // An unknown name is a programming mistake, for instance a misspelt entry in hiddenFields, and
  // throws instead of leaving the field visible unnoticed.
  if (!field) throw std::logic_error("no line editor field " + name.toStdString());
  showField(field, visible);
}

void LineEditor::takeMode() { mode_ = parseEditMode(state::editMode); }

// Made anew on each call from the virtual documentPrefix(), so a derived editor's answer at that
// moment decides which kind's rows are used.
posting::DocumentStore LineEditor::store() const {
  return posting::DocumentStore::forPrefix(dm().ADOConn, documentPrefix());
}

double LineEditor::fieldValue(QLineEdit* e) const {
  // While typing, what is not yet a number counts as nothing; OK refuses it.
  try {
    return posting::typedNumber(e->text()).value_or(0);
  } catch (const UserError&) {
    return 0;
  }
}

void LineEditor::setGoodsSL(const QString& sizeGroup, const QString& colorGroup, Grid grid) {
  // The layout call takes the colour group first, the opposite of this method's own parameter
  // order.
  matrix::layoutFromGroups(dm().ADOConn, colorGroup, sizeGroup, grid == Grid::Kc ? kc_ : in_);
  (grid == Grid::Kc ? kcModel_ : inModel_)->reload();
}

void LineEditor::setGoodsSLValue(const QString& warehouse, const QString& product, const QString& source, Grid grid,
                                   qint64 lineId) {
  // The grid must have its layout from setGoodsSL() already, since cells whose codes it lacks are
  // dropped. Stock uses only the warehouse and product, the other sources only lineId, and any
  // source other than "1" or "2" is read as line cells.
  matrix::ColorSizeMatrix& m = grid == Grid::Kc ? kc_ : in_;
  if (source == QLatin1String("1")) matrix::fillFromStock(dm().ADOConn, product, warehouse, m);
  else if (source == QLatin1String("2")) placeByCode(m, store().cellsOfScratch(lineId));
  else placeByCode(m, store().cellsOfLine(lineId));
  setGridSum(grid);
}

void LineEditor::placeCells(Grid grid, const std::vector<posting::CellQty>& cells) {
  placeByCode(grid == Grid::Kc ? kc_ : in_, cells);
  setGridSum(grid);
}

void LineEditor::setGridSum(Grid grid) {
  const QSignalBlocker quiet(inModel_);
  (grid == Grid::Kc ? kcModel_ : inModel_)->reload();
  // Only the quantity grid feeds the line's fields; refreshing the stock grid leaves quantity and
  // total alone.
  if (grid == Grid::In) {
    tsl->setText(numberText(in_.total()));
    recomputeTaxedPrice();
  }
}

// The reverse of placeByCode(): positions become colour and size codes again, so the stored cells
// don't depend on the order of rows and columns.
std::vector<posting::CellQty> LineEditor::saveGridValueMx() const {
  std::vector<posting::CellQty> out;
  for (const matrix::FilledCell& c : in_.filledCells()) out.push_back({c.colorSn, c.sizeSn, c.qty});
  return out;
}

void LineEditor::restoreHidden() {
  for (QTableView* v : {StringGridKc, StringGridIn}) {
    for (int r = 0; r < v->model()->rowCount(); ++r) v->setRowHidden(r, false);
    for (int c = 0; c < v->model()->columnCount(); ++c) v->setColumnHidden(c, false);
  }
}

void LineEditor::chkHideClick() {
  // Everything is shown again first, so unticking needs no more work and ticking starts from the
  // full grid.
  restoreHidden();
  if (!chkHide->isChecked()) return;
  // The stock decides what is hidden, but the same row goes from both grids to keep them aligned:
  // colour 0 is view row 1 in each.
  for (int r = 0; r < kc_.colorCount(); ++r)
    if (kc_.rowTotal(r) == 0)
      for (QTableView* v : {StringGridKc, StringGridIn}) v->setRowHidden(r + 1, true);
  for (int c = 0; c < kc_.sizeCount(); ++c)
    if (kc_.columnTotal(c) == 0)
      for (QTableView* v : {StringGridKc, StringGridIn}) v->setColumnHidden(c + 1, true);
  // Typed quantities are dropped when the box is ticked, so that no hidden cell can still count in
  // the total and be saved with the line. Unticking returned earlier and keeps them.
  in_.clearQuantities();
  setGridSum(Grid::In);
}

void LineEditor::recomputeTaxedPrice() {
  // While a group of fields is being set, the values are only half in place; whoever holds the
  // flag recalculates afterwards.
  if (settingFields_) return;
  settingFields_ = true;
  // The tax is a percentage: a price of 100 with a tax of 13 gives 113.
  ttaxdj->setText(numberText(fieldValue(tgpjjj) * (1 + fieldValue(ttax) / 100)));
  settingFields_ = false;
  setZje();
}

void LineEditor::setZje() {
  // The discount is a factor, with 1 meaning none: 113 × 0.9 × 10 pieces gives 1017.
  double total = fieldValue(ttaxdj) * fieldValue(tdzl) * fieldValue(tsl);
  if (settings::isTrue(settings::csZjews)) total = roundTo(total, posting::LineDecimals::current().amount);
  tzje->setText(numberText(total));
}

void LineEditor::prepare() {
  takeMode();
  // The results of an earlier opening are cleared, so written() and newScratchId() speak only for
  // this one.
  written_ = {};
  newScratchId_ = 0;
  // Kept as a copy, so OK saves the product shown here even if the shared state moves on to
  // another.
  goodsSn_ = state::curGoodsSn;
  db::Database& db = dm().ADOConn;
  const auto g = db.query(QStringLiteral("select * from qmx_goods where g_sn=?"), {goodsSn_});
  const auto text = [&](const char* c) { return g.text(0, QString::fromLatin1(c)); };
  gsn->setText(goodsSn_);
  gname->setText(text("g_name"));
  ggname->setText(text("gg_name"));
  dwname->setText(text("dw_name"));
  gsccs->setText(text("g_sccs"));
  gbz->setText(text("g_bz"));
  gscjj->setText(settings::csHbfh + text("g_scjj") + QStringLiteral("元"));
  // The setting picks which of the product's prices is proposed, with g_pjjj for any value but "1"
  // and "2". The label above shows g_scjj whatever the setting.
  const char* priceColumn = settings::csCgdj == QLatin1String("1")   ? "g_scjj"
                            : settings::csCgdj == QLatin1String("2") ? "g_jj"
                                                                     : "g_pjjj";
  settingFields_ = true;
  tgpjjj->setText(numberText(g.number(0, QString::fromLatin1(priceColumn))));
  tnote->clear();
  tdzl->setText(QStringLiteral("1"));
  tsl->setText(QStringLiteral("0"));
  ttax->setText(settings::csTax.isEmpty() ? QStringLiteral("0") : settings::csTax);
  settingFields_ = false;

  // setChecked() does not emit clicked, so chkHideClick() doesn't run and the rows have to be
  // shown again by the next call.
  chkHide->setChecked(false);
  restoreHidden();
  // Both layouts come before any quantities and from the same groups. The linked cursor, the
  // hiding of empty rows and the stock limits all use one grid's position in the other.
  setGoodsSL(text("cmz_sn"), text("colorz_sn"), Grid::In);
  setGoodsSL(text("cmz_sn"), text("colorz_sn"), Grid::Kc);
  setGoodsSLValue(opener_.warehouseSn, goodsSn_, QStringLiteral("1"), Grid::Kc, 0);
  gkc->setText(numberText(kc_.total()));
  setWindowTitle(config_.title + QStringLiteral("(商品编号:") + goodsSn_ + QStringLiteral(",商品名称:") +
                 text("g_name") + QStringLiteral(",当前库存:") + gkc->text() + ")");

  // Puts a stored line's values over the product defaults set above.
  const auto loadLine = [&](const posting::LineAmounts& a, const QString& note) {
    settingFields_ = true;
    tgpjjj->setText(numberText(a.price));
    tdzl->setText(numberText(a.discount));
    ttax->setText(numberText(a.tax));
    ttaxdj->setText(numberText(a.taxedPrice));
    tnote->setText(note);
    settingFields_ = false;
  };
  // An id of 0 means there is no line to load; the last branch then keeps the product's default
  // price, tax and discount.
  if (mode_ == EditMode::ScratchModify && opener_.scratchId) {
    const auto r = db.query(QStringLiteral("select * from qmx_tempspxf where id=?"), {opener_.scratchId});
    posting::LineAmounts a;
    a.price = r.number(0, "ts_dj");
    a.discount = r.number(0, "ts_dzl");
    a.tax = r.number(0, "ts_tax");
    a.taxedPrice = r.number(0, "ts_taxdj");
    loadLine(a, r.text(0, "ts_note"));
    setGoodsSLValue(opener_.warehouseSn, goodsSn_, QStringLiteral("2"), Grid::In, opener_.scratchId);
  } else if (config_.readsDocumentLine && (mode_ == EditMode::DocumentLine || mode_ == EditMode::PendingLine) &&
             opener_.lineId) {
    const auto s = store();
    // If the store has no amounts for the line, the defaults stay in the fields, while its cells
    // are still loaded below.
    if (const auto a = s.lineAmounts(opener_.lineId)) {
      // The note column's name is made from the price column's by swapping its last two
      // characters: "ab_dj" would give "ab_bz". Column and table names can't be bound as query
      // parameters, so they are put into the text and only the id is bound.
      const QString noteColumn = s.kind().lines.price.chopped(2) + "bz";
      loadLine(*a, db::valueText(db.scalar(
                       QStringLiteral("select %1 from %2 where id=?").arg(noteColumn, s.kind().lines.table),
                       {opener_.lineId})));
    }
    setGoodsSLValue(opener_.warehouseSn, goodsSn_, QStringLiteral("3"), Grid::In, opener_.lineId);
  } else {
    setGridSum(Grid::In);
  }
  recomputeTaxedPrice();
  // Prices by the right to see costs, tax and discount by their settings.
  const bool tax = settings::isTrueWithRight(settings::csHs, QStringLiteral("cj"));
  const bool discount = settings::isTrueWithRight(settings::csJhzk, QStringLiteral("cj"));
  for (QWidget* w : {static_cast<QWidget*>(gscjj), static_cast<QWidget*>(tgpjjj), static_cast<QWidget*>(tzje)})
    showField(w, settings::canSeeCost);
  showField(ttax, tax);
  showField(ttaxdj, tax);
  showField(tdzl, discount);
  // The configured names come last, so they win over the settings and rights: a listed tdzl stays
  // hidden even where discounts are switched on.
  for (const QString& name : config_.hiddenFields) showField(name, false);
}

void LineEditor::btnOKClick() {
  posting::LineInput line;
  // Everything is checked and computed before the store is touched; a refusal in here ends the
  // click with the dialog open and the entries intact.
  const bool ok = ui::guard(this, [&] {
    const double qty = in_.total();
    if (qty <= 0) throw UserError(QStringLiteral("数量不能为0或负数！"));
    // Every typed field must be a number before anything is written.
    for (QLineEdit* e : {tgpjjj, tdzl, ttax, ttaxdj}) posting::typedNumber(e->text());
    setZje();
    const posting::LineDecimals d = posting::LineDecimals::current();
    double price = fieldValue(tgpjjj), taxed = fieldValue(ttaxdj), discount = fieldValue(tdzl), tax = fieldValue(ttax);
    const double total = fieldValue(tzje);
    // With a total but no price, the price is worked back from the total: 500 for 10 pieces gives
    // 50. Discount 1 and tax 0 go with it so that quantity times price leads back to 500.
    if (total > 0 && price == 0) {
      discount = 1;
      tax = 0;
      price = taxed = total / qty;
    }
    // The unit prices are rounded before they are multiplied, so the amounts follow from the
    // prices that are saved: at two decimals, 3 pieces at 3.333 give 3 × 3.33 = 9.99.
    price = roundTo(price, d.price);
    taxed = roundTo(taxed, d.price);
    // Goods and tax are split: 10 pieces at 100, taxed 113, discount 0.9 give an amount of 900 and
    // a tax amount of 10 × 13 × 0.9 = 117, together 1017.
    double amount = qty * price * discount, taxAmount = qty * (taxed - price) * discount;
    if (settings::isTrue(settings::csZjews)) {
      amount = roundTo(amount, d.amount);
      taxAmount = roundTo(taxAmount, d.amount);
    }
    line.goodsSn = goodsSn_;
    // The values are given by position, so their order has to match LineAmounts.
    line.amounts = {price, tax, taxed, discount, qty, amount, taxAmount, total};
    // With this setting on, the line starts with nothing received; otherwise its full quantity
    // counts as received at once.
    line.received = settings::isTrue(settings::csSprk) ? 0 : qty;
    line.note = sanitizeText(tnote->text().trimmed());
    line.cells = saveGridValueMx();
  });
  if (!ok) return;
  writeLine(line);
}

void LineEditor::writeLine(const posting::LineInput& line) {
  const bool ok = ui::guard(this, [&] {
    auto s = store();
    switch (mode_) {
      // Only the two modes that create a line keep a result, for the opener to fetch after the
      // dialog closes.
      case EditMode::NewLine: written_ = s.addLine(opener_.docNo, opener_.date, line); break;
      case EditMode::PendingLine: s.updatePendingLine(opener_.headerId, opener_.lineId, line); break;
      case EditMode::ScratchAdd: newScratchId_ = s.addScratch(line); break;
      case EditMode::ScratchModify: s.updateScratch(opener_.scratchId, line); break;
      case EditMode::DocumentLine: s.updateLine(opener_.lineId, line); break;
    }
  });
  if (!ok) return;
  // Reached only after a successful write, so an accepted dialog means that the line is stored.
  accept();
}

bool LineEditor::holdCellsToStock(const QString& noStock, const QString& aboveStock) {
  // Limits from an earlier check are removed, then each cell is limited to the stock at the same
  // row and column.
  in_.clearLimits();
  for (int r = 0; r < in_.colorCount(); ++r)
    for (int c = 0; c < in_.sizeCount(); ++c) in_.setLimit(r, c, kc_.quantity(r, c));
  const std::optional<matrix::LimitBreach> breach = in_.firstBreach();
  if (!breach) return true;
  msg::notify(breach->kind == matrix::LimitBreach::Kind::NoStock ? noStock : aboveStock);
  // Making the cell current also moves the stock grid to the same cell, through the link set up in
  // the constructor, so the user sees the stock that was exceeded.
  StringGridIn->setCurrentIndex(inModel_->index(breach->cell.row + 1, breach->cell.col + 1));
  StringGridIn->setFocus();
  return false;
}

void LineEditor::btnCancelClick() { reject(); }

void LineEditor::relayout() {
  // The stock grid sits in a tab: each level tells the next by a posted
  // request, and all must be through before the dialog's layout is asked.
  for (int level = 0; level < 4; ++level) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // Dropping the cached sizes first makes activate() calculate them from the new minimums.
  layout()->invalidate();
  layout()->activate();
}

void LineEditor::fitToContent() {
  // Room for the window frame and a panel at the screen's edge.
  const QSize room = screen()->availableGeometry().size() - QSize(16, 48);
  struct Need {
    QTableView* view;
    QSize size;
  };
  std::vector<Need> needs;
  for (QTableView* v : {StringGridKc, StringGridIn}) {
    // Fitting to content can make columns narrower than the default 64, so each is widened back to
    // at least that.
    v->resizeColumnsToContents();
    for (int c = 0; c < v->model()->columnCount(); ++c)
      v->setColumnWidth(c, std::max(v->columnWidth(c), 64));
    const int frame = 2 * v->frameWidth();
    needs.push_back({v, QSize(v->horizontalHeader()->length() + frame, v->verticalHeader()->length() + frame)});
  }
  // The grids first ask for their full size, so that the layout shows by how much the whole form
  // would exceed the screen.
  for (const Need& n : needs) n.view->setMinimumSize(n.size);
  relayout();
  // Beyond the screen the grids give way and scroll; the rest of the form
  // keeps its size.
  QSize want = layout()->totalMinimumSize();
  // Either value is negative when there is room to spare, and is then taken as 0. The grids lie
  // one above the other, so a form 100 pixels too tall takes 50 from each, while extra width comes
  // off both in full. The floors keep about two columns and three rows in view.
  const int wider = want.width() - room.width(), taller = want.height() - room.height();
  for (const Need& n : needs)
    n.view->setMinimumSize(std::max(n.size.width() - std::max(wider, 0), 64 * 2),
                           std::max(n.size.height() - std::max(taller, 0) / 2, 18 * 3));
  relayout();
  want = layout()->totalMinimumSize();
  // The caption names the product: it stays readable where the screen allows.
  const int captionWidth = fontMetrics().horizontalAdvance(windowTitle()) + 120;
  want.setWidth(std::max(want.width(), captionWidth));
  // The screen has the last word, even where the floors or the caption ask for more.
  resize(want.boundedTo(room));
}

void LineEditor::done(int r) {
  // Both accept() and reject() end here, so the next opening never starts with rows or columns
  // still hidden.
  chkHide->setChecked(false);
  restoreHidden();
  BaseDialog::done(r);
}
