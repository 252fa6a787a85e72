/*
 * Edits the colour x size quantities, price and warehouse of one split or bundle line on top of
 * LineEditor. prepare() settles the warehouse first, then lets the base load the line, then sets
 * the price according to the edit mode. btnOKClick() checks the cells, price and warehouse and
 * builds one LineInput, which goes to the picker's scratch lines, the document being entered or a
 * pending document. A split's warehouse is kept in warehouse_ and follows the combo, while a
 * bundle's is read from the opener.
 */
#include "stock/cfkb/cfkb_sele.h"

#include <QComboBox>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/services/lookups.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "platform/ui/combobox.h"
#include "posting/ledgers/avgcost.h"
#include "stock/rules/cfkb_rules.h"
#include "stock/warehouses.h"
#include "platform/ui/guard.h"

namespace {

QString numberText(double v) { return roundedText(v, 6); }
// Neither tax, discount, note nor a last purchase price belongs to a split
// or bundle line.
LineEditor::Config splitEditor(const QString& prefix) {
  const bool split = prefix == QLatin1String("CF");
  LineEditor::Config c;
  c.title = split ? QStringLiteral("商品信息(商品拆分)") : QStringLiteral("商品信息(商品捆绑)");
  c.prefix = prefix;
  c.captions.quantityPrompt = QStringLiteral("请在下面表格中输入商品数量");
  c.captions.lineGroup = split ? QStringLiteral("商品拆分信息") : QStringLiteral("商品捆绑信息");
  c.captions.price = split ? QStringLiteral("拆分单价：") : QStringLiteral("捆绑单价：");
  c.hiddenFields = {QStringLiteral("gscjj"), QStringLiteral("tdzl"), QStringLiteral("ttax"), QStringLiteral("ttaxdj"),
                    QStringLiteral("tnote")};
  return c;
}

}  // namespace

TF_Cfkb_Sele::TF_Cfkb_Sele(QWidget* parent) : TF_Cfkb_Sele(parent, QStringLiteral("CF")) {}

TF_Cfkb_Sele::TF_Cfkb_Sele(QWidget* parent, const QString& prefix) : LineEditor(splitEditor(prefix), parent) {
  // A bundle's dialog ends here with comCk still null, so code shared by both kinds must test the
  // pointer before using it.
  if (!isSplit()) return;
  comCk = new QComboBox;
  comCk->setObjectName(QStringLiteral("comCk"));
  addFieldWidget(comCk, QStringLiteral("入库仓库："), 4, 0);
  connect(comCk, &QComboBox::currentIndexChanged, this, [this] { comCkPropertiesChange(); });
}

TF_Cfkb_Sele2::TF_Cfkb_Sele2(QWidget* parent) : TF_Cfkb_Sele(parent, QStringLiteral("KB")) {}

QString TF_Cfkb_Sele::lineWarehouse() const { return isSplit() ? warehouse_ : opener().warehouseSn; }

bool TF_Cfkb_Sele::onScratch() const {
  return editMode() == EditMode::ScratchAdd || editMode() == EditMode::ScratchModify;
}

void TF_Cfkb_Sele::prepare() {
  db::Database& db = dm().ADOConn;
  // While this is set comCkPropertiesChange() returns at once, so filling the combo can't re-price
  // a line that isn't loaded yet.
  suppress_ = true;
  takeMode();
  // A picked line keeps the warehouse it was picked for.
  if (editMode() == EditMode::ScratchModify) {
    Opener o = opener();
    // Scratch lines of this dialog have their warehouse in the ghs_sn column.
    o.warehouseSn = db::valueText(db.scalar(QStringLiteral("select ghs_sn from qmx_tempspxf where id=?"), {o.scratchId}));
    setOpener(o);
  }
  if (comCk) {
    // The line's own warehouse, else the shop's default one.
    stock::fillStockWarehouses(comCk, QString());
    const QString wanted = opener().warehouseSn;
    if (wanted.isEmpty() || !selectComboCode(comCk, wanted)) {
      const int i = comCk->findText(defaultWarehouseName(db));
      if (i >= 0) comCk->setCurrentIndex(i);
    }
    // The combo's final choice goes back into the opener, so the base prepare() below works with
    // the same warehouse as warehouse_.
    Opener o = opener();
    o.warehouseSn = comboCode(comCk);
    setOpener(o);
    warehouse_ = o.warehouseSn;
  }
  LineEditor::prepare();

  const Opener& o = opener();
  // A fallback price: it stays only when a saved line is opened and the store returns no amounts
  // for it.
  double price = db.scalar(QStringLiteral("select g_pjjj from qmx_goods where g_sn=?"), {gsn->text()}).toDouble();
  double qty = 0;
  if (editMode() == EditMode::ScratchAdd) {
    // A new line is priced at the cost in its warehouse on the document's date; the other modes
    // keep the price the line already has.
    price = posting::costPrice(db, gsn->text(), lineWarehouse(), o.date);
    qty = 1;
  } else if (editMode() == EditMode::ScratchModify) {
    price = tgpjjj->text().toDouble();  // the scratch line's, loaded by the editor
  } else if (const auto a = store().lineAmounts(o.lineId)) {
    price = a->price;
    setGoodsSLValue(o.warehouseSn, gsn->text(), QStringLiteral("3"), Grid::In, o.lineId);
  }
  tgpjjj->setText(numberText(price));
  // An added line starts at one piece with an empty grid.
  if (quantities().total() == 0 && qty > 0) tsl->setText(numberText(qty));
  recomputeTaxedPrice();
  // Without the right to see costs, price and amount are hidden but still filled, because
  // btnOKClick() reads the price back from tgpjjj.
  if (!settings::canSeeCost)
    for (QWidget* w : std::initializer_list<QWidget*>{tgpjjj, tzje}) showField(w, false);
  suppress_ = false;
}

// Changing the warehouse replaces a price typed by hand with the new warehouse's cost.
void TF_Cfkb_Sele::comCkPropertiesChange() {
  if (suppress_ || !comCk) return;
  db::Database& db = dm().ADOConn;
  warehouse_ = comboCode(comCk);
  tgpjjj->setText(numberText(posting::costPrice(db, gsn->text(), warehouse_, opener().date)));
  gkc->setText(stockQty(db, warehouse_, gsn->text()));
  recomputeTaxedPrice();
}

bool TF_Cfkb_Sele2::checkGridNum() {
  return holdCellsToStock(QStringLiteral("库存为0不能捆绑，重新输入！"),
                          QStringLiteral("捆绑数量不能大于库存数量，重新输入！"));
}

void TF_Cfkb_Sele::btnOKClick() {
  matrix::ColorSizeMatrix& in = quantities();
  // A goods of one colour and one size needs no cell typed: its one cell
  // takes the piece, so the line never goes without cells.
  if (in.total() == 0 && editMode() == EditMode::ScratchAdd && in.colorCount() == 1 && in.sizeCount() == 1)
    placeCells(Grid::In, {{in.color(0).sn, in.size(0).sn, 1}});
  const double qty = in.total();
  // A split accepts a negative total, such as -2, and refuses just 0; a bundle needs a total above
  // 0.
  if (isSplit() ? qty == 0 : !(qty > 0)) {
    msg::notify(isSplit() ? QStringLiteral("数量不能为0！") : QStringLiteral("数量不能为0或负数！"));
    return;
  }
  if (!checkGridNum()) return;
  double price = 0;
  // Text that gives no number counts as price 0. If reading it fails, the save stops here with
  // nothing written.
  if (!ui::guard(this, [&] { price = posting::typedNumber(tgpjjj->text()).value_or(0); })) return;
  if (lineWarehouse().isEmpty()) {
    msg::notify(QStringLiteral("请选择仓库！"));
    return;
  }
  posting::LineInput line;
  line.goodsSn = gsn->text();
  // With no tax or discount the paired fields are equal: 3 pieces at 12.5 give 37.5 as both amount
  // and total.
  line.amounts.price = line.amounts.taxedPrice = price;
  line.amounts.qty = qty;
  line.amounts.amount = line.amounts.total = price * qty;
  line.cells = saveGridValueMx();
  line.extra = {{QStringLiteral("ck_sn"), lineWarehouse()}};
  // Scratch lines are handed to writeLine() and leave here, so neither the transaction nor the
  // accept() below applies to them.
  if (onScratch()) {
    writeLine(line);
    return;
  }
  const bool ok = ui::guard(this, [&] {
    const Opener& o = opener();
    db::Database& db = dm().ADOConn;
    // Line and bundle cost are written before the one commit, so a failure between them doesn't
    // commit a cost that disagrees with its components.
    db::ScopedTransaction tx(db);
    if (editMode() == EditMode::PendingLine) {
      store().updatePendingLine(o.headerId, o.lineId, line);
      // A pending bundle's cost follows its components.
      if (!isSplit())
        stock::setKbdZje2(
            db, db::valueText(db.scalar(QStringLiteral("select gl_djh from qmx_kbd where id=?"), {o.headerId})));
    } else {
      store().updateLine(o.lineId, line);
    }
    tx.commit();
  });
  // After a failed write the dialog stays open with what was typed.
  if (!ok) return;
  accept();
}
