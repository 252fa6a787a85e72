#include "purchasing/cgjh_sele.h"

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

namespace {

// The document kind a calling mode writes: the mode's stem names it.
QString prefixOfMode(const QString& mode) {
  if (mode.startsWith(QLatin1String("cgjh"))) return QStringLiteral("CJ");
  if (mode.startsWith(QLatin1String("cgth"))) return QStringLiteral("CT");
  if (mode.startsWith(QLatin1String("spxs"))) return QStringLiteral("XS");
  if (mode.startsWith(QLatin1String("khjh"))) return QStringLiteral("JH");
  if (mode.startsWith(QLatin1String("xsth"))) return QStringLiteral("XT");
  throw std::invalid_argument("unknown line editor mode " + mode.toStdString());
}

// A line of the document being entered, by the window's own tag.
bool isDocumentMode(const QString& mode) {
  return mode == QLatin1String("cgjh") || mode == QLatin1String("cgth") || mode == QLatin1String("spxs") ||
         mode == QLatin1String("xsth");
}

QString numberText(double v) { return roundedText(v, 6); }

QTableView* matrixView(MatrixModel* model) {
  auto* v = new QTableView;
  v->setModel(model);
  v->horizontalHeader()->hide();
  v->verticalHeader()->hide();
  v->verticalHeader()->setDefaultSectionSize(18);
  v->horizontalHeader()->setDefaultSectionSize(64);
  return v;
}

// Places cells by their codes; a cell of a colour or size outside the
// layout is skipped, a later one for the same cell replaces the earlier.
void placeByCode(matrix::ColorSizeMatrix& m, const std::vector<posting::CellQty>& cells) {
  m.clearQuantities();
  for (const auto& c : cells) {
    const int row = m.colorIndex(c.colorSn), col = m.sizeIndex(c.sizeSn);
    if (row >= 0 && col >= 0) m.setQuantity(row, col, c.qty);
  }
}

}  // namespace

TF_Cgjh_Sele::TF_Cgjh_Sele(QWidget* parent) : BaseDialog(parent) {
  setWindowTitle(QStringLiteral("商品信息(采购进货)"));
  auto* lay = new QVBoxLayout(this);
  auto* tabs = tabs_ = new QTabWidget;
  auto* stockTab = new QWidget;
  auto* stockLay = new QVBoxLayout(stockTab);
  kcModel_ = new MatrixModel(kc_, MatrixModel::Look::Stock, this);
  StringGridKc = matrixView(kcModel_);
  StringGridKc->setEditTriggers(QAbstractItemView::NoEditTriggers);
  stockLay->addWidget(StringGridKc);
  chkHide = new QCheckBox(QStringLiteral("隐藏0库存的颜色尺码"));
  stockLay->addWidget(chkHide);
  tabs->addTab(stockTab, captions_.stockTab);

  auto* infoTab = new QWidget;
  auto* info = new QGridLayout(infoTab);
  auto fact = [&](const char* caption, int row, int col) {
    info->addWidget(new QLabel(QString::fromUtf8(caption)), row, col * 2);
    auto* l = new QLabel;
    info->addWidget(l, row, col * 2 + 1);
    return l;
  };
  gsn = fact("商品编号：", 0, 0);
  gname = fact("商品名称：", 0, 1);
  ggname = fact("款型说明：", 1, 0);
  dwname = fact("单位：", 1, 1);
  gsccs = fact("品牌厂商：", 2, 0);
  gkc = fact("当前库存：", 2, 1);
  gbz = fact("备注：", 3, 0);
  tabs->addTab(infoTab, QStringLiteral("商品信息"));
  lay->addWidget(tabs);

  quantityPrompt_ = new QLabel(captions_.quantityPrompt);
  lay->addWidget(quantityPrompt_);
  inModel_ = new MatrixModel(in_, MatrixModel::Look::Input, this);
  StringGridIn = matrixView(inModel_);
  lay->addWidget(StringGridIn);

  auto* group = lineGroup_ = new QGroupBox(captions_.lineGroup);
  auto* g = new QGridLayout(group);
  QLabel* label = nullptr;
  auto field = [&](const QString& caption, int row, int col, int maxLength) {
    label = new QLabel(caption);
    g->addWidget(label, row, col * 2);
    auto* e = new QLineEdit;
    label->setBuddy(e);
    e->setMaxLength(maxLength);
    g->addWidget(e, row, col * 2 + 1);
    return e;
  };
  auto* lastPrice = new QLabel(QStringLiteral("上次进价："));
  g->addWidget(lastPrice, 0, 0);
  gscjj = new QLabel;
  lastPrice->setBuddy(gscjj);
  g->addWidget(gscjj, 0, 1);
  tgpjjj = field(captions_.price, 0, 1, 14);
  priceCaption_ = label;
  tsl = field(captions_.quantity, 1, 0, 14);
  quantityCaption_ = label;
  tsl->setReadOnly(true);
  tzje = field(QStringLiteral("总金额："), 1, 1, 14);
  tzje->setReadOnly(true);
  tdzl = field(QStringLiteral("打折率："), 2, 0, 6);
  ttax = field(QStringLiteral("税率："), 2, 1, 9);
  auto* percent = new QLabel(QStringLiteral("%"));
  percent->setBuddy(ttax);
  g->addWidget(percent, 2, 4);
  ttaxdj = field(QStringLiteral("含税单价："), 3, 0, 9);
  tnote = field(QStringLiteral("备注："), 3, 1, 60);
  lay->addWidget(group);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"));
  auto* cancel = new QPushButton(QStringLiteral("退出(Esc)"));
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  lay->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, &TF_Cgjh_Sele::btnOKClick);
  connect(cancel, &QPushButton::clicked, this, &TF_Cgjh_Sele::btnCancelClick);
  connect(chkHide, &QCheckBox::clicked, this, &TF_Cgjh_Sele::chkHideClick);
  // A typed cell has changed the totals already: the quantity follows.
  connect(inModel_, &MatrixModel::totalChanged, this, [this](double total) {
    tsl->setText(numberText(total));
    recomputeTaxedPrice();
  });
  connect(tgpjjj, &QLineEdit::textEdited, this, [this] { recomputeTaxedPrice(); });
  connect(ttax, &QLineEdit::textEdited, this, [this] { recomputeTaxedPrice(); });
  connect(tdzl, &QLineEdit::textEdited, this, [this] { setZje(); });
  connect(ttaxdj, &QLineEdit::textEdited, this, [this] {
    if (settingFields_) return;
    const double rate = fieldValue(ttax), taxed = fieldValue(ttaxdj);
    settingFields_ = true;
    tgpjjj->setText(numberText(rate > 0 ? taxed / (1 + rate / 100) : taxed));
    settingFields_ = false;
    setZje();
  });
  // A data cell of the quantity grid moves the stock grid along.
  connect(StringGridIn->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& cur) {
            if (inModel_->isDataCell(cur.row(), cur.column()))
              StringGridKc->setCurrentIndex(kcModel_->index(cur.row(), cur.column()));
          });
}

void TF_Cgjh_Sele::setCaptions(const Captions& c) {
  captions_ = c;
  tabs_->setTabText(0, c.stockTab);
  quantityPrompt_->setText(c.quantityPrompt);
  lineGroup_->setTitle(c.lineGroup);
  priceCaption_->setText(c.price);
  quantityCaption_->setText(c.quantity);
}

QGridLayout* TF_Cgjh_Sele::lineFields() const { return static_cast<QGridLayout*>(lineGroup_->layout()); }

void TF_Cgjh_Sele::showField(QWidget* field, bool visible) {
  field->setVisible(visible);
  for (QLabel* l : field->parentWidget()->findChildren<QLabel*>())
    if (l->buddy() == field) l->setVisible(visible);
}

QString TF_Cgjh_Sele::documentPrefix() const { return prefixOfMode(state::editMode); }

posting::DocumentStore TF_Cgjh_Sele::store() const {
  return posting::DocumentStore::forPrefix(dm().ADOConn, documentPrefix());
}

double TF_Cgjh_Sele::fieldValue(QLineEdit* e) const {
  // While typing, what is not yet a number counts as nothing; OK refuses it.
  try {
    return posting::typedNumber(e->text()).value_or(0);
  } catch (const UserError&) {
    return 0;
  }
}

void TF_Cgjh_Sele::setGoodsSL(const QString& sizeGroup, const QString& colorGroup, Grid grid) {
  matrix::layoutFromGroups(dm().ADOConn, colorGroup, sizeGroup, grid == Grid::Kc ? kc_ : in_);
  (grid == Grid::Kc ? kcModel_ : inModel_)->reload();
}

void TF_Cgjh_Sele::setGoodsSLValue(const QString& warehouse, const QString& product, const QString& source, Grid grid,
                                   qint64 lineId) {
  matrix::ColorSizeMatrix& m = grid == Grid::Kc ? kc_ : in_;
  if (source == QLatin1String("1")) matrix::fillFromStock(dm().ADOConn, product, warehouse, m);
  else if (source == QLatin1String("2")) placeByCode(m, store().cellsOfScratch(lineId));
  else placeByCode(m, store().cellsOfLine(lineId));
  setGridSum(grid);
}

void TF_Cgjh_Sele::placeCells(Grid grid, const std::vector<posting::CellQty>& cells) {
  placeByCode(grid == Grid::Kc ? kc_ : in_, cells);
  setGridSum(grid);
}

void TF_Cgjh_Sele::setGridSum(Grid grid) {
  const QSignalBlocker quiet(inModel_);
  (grid == Grid::Kc ? kcModel_ : inModel_)->reload();
  if (grid == Grid::In) {
    tsl->setText(numberText(in_.total()));
    recomputeTaxedPrice();
  }
}

std::vector<posting::CellQty> TF_Cgjh_Sele::saveGridValueMx() const {
  std::vector<posting::CellQty> out;
  for (const matrix::FilledCell& c : in_.filledCells()) out.push_back({c.colorSn, c.sizeSn, c.qty});
  return out;
}

void TF_Cgjh_Sele::restoreHidden() {
  for (QTableView* v : {StringGridKc, StringGridIn}) {
    for (int r = 0; r < v->model()->rowCount(); ++r) v->setRowHidden(r, false);
    for (int c = 0; c < v->model()->columnCount(); ++c) v->setColumnHidden(c, false);
  }
}

void TF_Cgjh_Sele::chkHideClick() {
  restoreHidden();
  if (!chkHide->isChecked()) return;
  for (int r = 0; r < kc_.colorCount(); ++r)
    if (kc_.rowTotal(r) == 0)
      for (QTableView* v : {StringGridKc, StringGridIn}) v->setRowHidden(r + 1, true);
  for (int c = 0; c < kc_.sizeCount(); ++c)
    if (kc_.columnTotal(c) == 0)
      for (QTableView* v : {StringGridKc, StringGridIn}) v->setColumnHidden(c + 1, true);
  in_.clearQuantities();
  setGridSum(Grid::In);
}

void TF_Cgjh_Sele::recomputeTaxedPrice() {
  if (settingFields_) return;
  settingFields_ = true;
  ttaxdj->setText(numberText(fieldValue(tgpjjj) * (1 + fieldValue(ttax) / 100)));
  settingFields_ = false;
  setZje();
}

void TF_Cgjh_Sele::setZje() {
  double total = fieldValue(ttaxdj) * fieldValue(tdzl) * fieldValue(tsl);
  if (settings::isTrue(settings::csZjews)) total = roundTo(total, posting::LineDecimals::current().amount);
  tzje->setText(numberText(total));
}

void TF_Cgjh_Sele::prepare() {
  written_ = {};
  newScratchId_ = 0;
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

  chkHide->setChecked(false);
  restoreHidden();
  setGoodsSL(text("cmz_sn"), text("colorz_sn"), Grid::In);
  setGoodsSL(text("cmz_sn"), text("colorz_sn"), Grid::Kc);
  setGoodsSLValue(opener_.warehouseSn, goodsSn_, QStringLiteral("1"), Grid::Kc, 0);
  gkc->setText(numberText(kc_.total()));
  setWindowTitle(QStringLiteral("商品信息(采购进货)(商品编号:") + goodsSn_ + QStringLiteral(",商品名称:") +
                 text("g_name") + QStringLiteral(",当前库存:") + gkc->text() + ")");

  const QString mode = state::editMode;
  const auto loadLine = [&](const posting::LineAmounts& a, const QString& note) {
    settingFields_ = true;
    tgpjjj->setText(numberText(a.price));
    tdzl->setText(numberText(a.discount));
    ttax->setText(numberText(a.tax));
    ttaxdj->setText(numberText(a.taxedPrice));
    tnote->setText(note);
    settingFields_ = false;
  };
  if (mode.endsWith(QLatin1String("_modi")) && opener_.scratchId) {
    const auto r = db.query(QStringLiteral("select * from qmx_tempspxf where id=?"), {opener_.scratchId});
    posting::LineAmounts a;
    a.price = r.number(0, "ts_dj");
    a.discount = r.number(0, "ts_dzl");
    a.tax = r.number(0, "ts_tax");
    a.taxedPrice = r.number(0, "ts_taxdj");
    loadLine(a, r.text(0, "ts_note"));
    setGoodsSLValue(opener_.warehouseSn, goodsSn_, QStringLiteral("2"), Grid::In, opener_.scratchId);
  } else if ((isDocumentMode(mode) || mode.endsWith(QLatin1String("_modish"))) &&
             opener_.lineId) {
    const auto s = store();
    if (const auto a = s.lineAmounts(opener_.lineId)) {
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
}

void TF_Cgjh_Sele::btnOKClick() {
  posting::LineInput line;
  try {
    const double qty = in_.total();
    if (qty <= 0) throw UserError(QStringLiteral("数量不能为0或负数！"));
    // Every typed field must be a number before anything is written.
    for (QLineEdit* e : {tgpjjj, tdzl, ttax, ttaxdj}) posting::typedNumber(e->text());
    setZje();
    const posting::LineDecimals d = posting::LineDecimals::current();
    double price = fieldValue(tgpjjj), taxed = fieldValue(ttaxdj), discount = fieldValue(tdzl), tax = fieldValue(ttax);
    const double total = fieldValue(tzje);
    if (total > 0 && price == 0) {
      discount = 1;
      tax = 0;
      price = taxed = total / qty;
    }
    price = roundTo(price, d.price);
    taxed = roundTo(taxed, d.price);
    double amount = qty * price * discount, taxAmount = qty * (taxed - price) * discount;
    if (settings::isTrue(settings::csZjews)) {
      amount = roundTo(amount, d.amount);
      taxAmount = roundTo(taxAmount, d.amount);
    }
    line.goodsSn = goodsSn_;
    line.amounts = {price, tax, taxed, discount, qty, amount, taxAmount, total};
    line.received = settings::isTrue(settings::csSprk) ? 0 : qty;
    line.note = sanitizeText(tnote->text().trimmed());
    line.cells = saveGridValueMx();
  } catch (const UserError& e) {
    msg::notify(e.text());
    return;
  }
  writeLine(line);
}

void TF_Cgjh_Sele::writeLine(const posting::LineInput& line) {
  try {
    auto s = store();
    const QString mode = state::editMode;
    if (mode.endsWith(QLatin1String("_new"))) written_ = s.addLine(opener_.docNo, opener_.date, line);
    else if (mode.endsWith(QLatin1String("_modish"))) s.updatePendingLine(opener_.headerId, opener_.lineId, line);
    else if (mode.endsWith(QLatin1String("_add"))) newScratchId_ = s.addScratch(line);
    else if (mode.endsWith(QLatin1String("_modi"))) s.updateScratch(opener_.scratchId, line);
    else if (isDocumentMode(mode)) s.updateLine(opener_.lineId, line);
    else throw std::invalid_argument("unknown line editor mode");
  } catch (const UserError& e) {
    msg::notify(e.text());
    return;
  }
  accept();
}

bool TF_Cgjh_Sele::holdCellsToStock(const QString& noStock, const QString& aboveStock) {
  in_.clearLimits();
  for (int r = 0; r < in_.colorCount(); ++r)
    for (int c = 0; c < in_.sizeCount(); ++c) in_.setLimit(r, c, kc_.quantity(r, c));
  const std::optional<matrix::LimitBreach> breach = in_.firstBreach();
  if (!breach) return true;
  msg::notify(breach->kind == matrix::LimitBreach::Kind::NoStock ? noStock : aboveStock);
  StringGridIn->setCurrentIndex(inModel_->index(breach->cell.row + 1, breach->cell.col + 1));
  StringGridIn->setFocus();
  return false;
}

void TF_Cgjh_Sele::btnCancelClick() { reject(); }

void TF_Cgjh_Sele::relayout() {
  // The stock grid sits in a tab: each level tells the next by a posted
  // request, and all must be through before the dialog's layout is asked.
  for (int level = 0; level < 4; ++level) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  layout()->invalidate();
  layout()->activate();
}

void TF_Cgjh_Sele::fitToContent() {
  // Room for the window frame and a panel at the screen's edge.
  const QSize room = screen()->availableGeometry().size() - QSize(16, 48);
  struct Need {
    QTableView* view;
    QSize size;
  };
  std::vector<Need> needs;
  for (QTableView* v : {StringGridKc, StringGridIn}) {
    v->resizeColumnsToContents();
    for (int c = 0; c < v->model()->columnCount(); ++c)
      v->setColumnWidth(c, std::max(v->columnWidth(c), 64));
    const int frame = 2 * v->frameWidth();
    needs.push_back({v, QSize(v->horizontalHeader()->length() + frame, v->verticalHeader()->length() + frame)});
  }
  for (const Need& n : needs) n.view->setMinimumSize(n.size);
  relayout();
  // Beyond the screen the grids give way and scroll; the rest of the form
  // keeps its size.
  QSize want = layout()->totalMinimumSize();
  const int wider = want.width() - room.width(), taller = want.height() - room.height();
  for (const Need& n : needs)
    n.view->setMinimumSize(std::max(n.size.width() - std::max(wider, 0), 64 * 2),
                           std::max(n.size.height() - std::max(taller, 0) / 2, 18 * 3));
  relayout();
  want = layout()->totalMinimumSize();
  // The caption names the product: it stays readable where the screen allows.
  const int captionWidth = fontMetrics().horizontalAdvance(windowTitle()) + 120;
  want.setWidth(std::max(want.width(), captionWidth));
  resize(want.boundedTo(room));
}

void TF_Cgjh_Sele::done(int r) {
  chkHide->setChecked(false);
  restoreHidden();
  BaseDialog::done(r);
}
