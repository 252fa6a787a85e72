/*
 * Adapts the shared line editor to loans and stores what was entered. Opening lets the base
 * prepare itself without a line id and then places the loan line's own cells. OK checks the total,
 * then the stock, then fetches the cost, and from there a loan's line is updated in the loan
 * tables while a picker's line goes to writeLine.
 */
#include "sales/khjh_sele.h"

#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "posting/ledgers/avgcost.h"
#include "sales/rules/khjh_store.h"
#include "platform/ui/guard.h"

namespace {

// Quantities only: the price is the cost on the loan date.
LineEditor::Config loanEditor() {
  LineEditor::Config c;
  c.title = QStringLiteral("商品信息(商品借货)");
  c.prefix = QStringLiteral("JH");
  c.captions.quantityPrompt = QStringLiteral("请在下面表格中输入商品数量");
  c.captions.lineGroup = QStringLiteral("商品借货信息");
  c.hiddenFields = {QStringLiteral("gscjj"), QStringLiteral("tgpjjj"), QStringLiteral("tzje"), QStringLiteral("tdzl"),
                    QStringLiteral("ttax"),  QStringLiteral("ttaxdj"), QStringLiteral("tnote")};
  return c;
}

}  // namespace

TF_Khjhgl_Sele::TF_Khjhgl_Sele(QWidget* parent) : LineEditor(loanEditor(), parent) {}

void TF_Khjhgl_Sele::prepare() {
  // A loan line's cells are the loan's own rows, read here.
  Opener o = opener();
  // The base prepares with id 0, so it has no line to look up. The id is put back afterwards
  // because btnOKClick updates the line that opener() names.
  const qint64 lineId = o.lineId;
  o.lineId = 0;
  setOpener(o);
  LineEditor::prepare();
  o.lineId = lineId;
  setOpener(o);
  if (onLoanLine() && lineId) placeCells(Grid::In, khjh::cellsOfLine(dm().db(), lineId));
}

bool TF_Khjhgl_Sele::onLoanLine() const {
  return editMode() == EditMode::DocumentLine || editMode() == EditMode::PendingLine;
}

bool TF_Khjhgl_Sele::checkGridNum() {
  return holdCellsToStock(QStringLiteral("库存为0不允许借货，重新输入！"),
                          QStringLiteral("借货数量不能大于库存数量，重新输入！"));
}

void TF_Khjhgl_Sele::btnOKClick() {
  const double qty = quantities().total();
  if (qty <= 0) {
    msg::notify(QStringLiteral("数量不能为0或负数，重新输入！"));
    return;
  }
  if (!checkGridNum()) return;
  db::Database& db = dm().db();
  const double price = posting::costPrice(db, gsn->text(), opener().warehouseSn, opener().date);
  if (onLoanLine()) {
    // The editor closes only when the update went through; if the line was deleted meanwhile,
    // updateLine throws and the editor stays open.
    if (ui::guard(this, [&] { khjh::updateLine(db, opener().lineId, {gsn->text(), price, qty, saveGridValueMx()}); }))
      accept();
    return;
  }
  posting::LineInput line;
  line.goodsSn = gsn->text();
  // A cost of 12.5 and a quantity of 4 give 12.5, 0, 12.5, 1, 4, 50, 0, 50.
  line.amounts = {price, 0, price, 1, qty, price * qty, 0, price * qty};
  line.cells = saveGridValueMx();
  writeLine(line);
}
