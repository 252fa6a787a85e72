/*
 * Turns what the operator typed for one returned goods line into a posting line. The constructor
 * only configures the base line editor, which supplies the input fields, the quantity matrix and
 * the stock matrix. On OK the checks run in order: total quantity, then stock per cell, then the
 * numeric texts. Only when they have passed are the amounts computed and the line handed on
 * through writeLine; a failed check leaves the editor open with a message.
 */
#include "purchasing/cgth_sele.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "core/services/text.h"
#include "coreui/matrixmodel.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"

namespace {

// A return shows neither the last purchase price nor a total field.
LineEditor::Config returnEditor() {
  LineEditor::Config c;
  c.title = QStringLiteral("商品信息(采购退货)");
  c.prefix = QStringLiteral("CT");
  c.captions.quantityPrompt = QStringLiteral("请在下面表格中输入您的退货数量");
  c.captions.lineGroup = QStringLiteral("商品退货信息");
  c.captions.price = QStringLiteral("退货价格：");
  c.hiddenFields = {QStringLiteral("gscjj"), QStringLiteral("tzje")};
  c.readsDocumentLine = true;
  return c;
}

}  // namespace

TF_Cgth_Sele::TF_Cgth_Sele(QWidget* parent) : LineEditor(returnEditor(), parent) {
  tgpjjj->setMaxLength(9);
  tdzl->setToolTip(QStringLiteral("1为不打折,0.8为打8折"));
}

bool TF_Cgth_Sele::checkGridNum() {
  matrix::ColorSizeMatrix& in = quantities();
  const matrix::ColorSizeMatrix& kc = stock();
  // Limits from an earlier check are dropped first, so the quantities are measured against the
  // stock matrix as it stands now.
  in.clearLimits();
  for (int r = 0; r < in.colorCount(); ++r)
    for (int c = 0; c < in.sizeCount(); ++c) in.setLimit(r, c, kc.quantity(r, c));
  const std::optional<matrix::LimitBreach> breach = in.firstBreach();
  if (!breach) return true;
  msg::notify(breach->kind == matrix::LimitBreach::Kind::NoStock
                  ? QStringLiteral("库存为0不允许退货，重新输入！")
                  : QStringLiteral("退货数量不能大于库存数量，重新输入！"));
  // The grid model has one row and one column in front of the cells, so matrix cell (0,0) is index
  // (1,1).
  StringGridIn->setCurrentIndex(inputModel()->index(breach->cell.row + 1, breach->cell.col + 1));
  StringGridIn->setFocus();
  return false;
}

void TF_Cgth_Sele::btnOKClick() {
  const double qty = quantities().total();
  if (qty <= 0) {
    msg::notify(QStringLiteral("数量必须大于0，重新输入！"));
    return;
  }
  if (!settings::isTrue(settings::csKc) && !checkGridNum()) return;
  posting::LineInput line;
  try {
    // All four texts are parsed before any arithmetic, so a UserError from one of them stops the
    // line before anything is written.
    for (QLineEdit* e : {tgpjjj, tdzl, ttax, ttaxdj}) posting::typedNumber(e->text());
  } catch (const UserError& e) {
    msg::notify(e.text());
    return;
  }
  const posting::LineDecimals d = posting::LineDecimals::current();
  const double price = roundTo(fieldValue(tgpjjj), d.price), taxed = roundTo(fieldValue(ttaxdj), d.price);
  const double discount = fieldValue(tdzl), tax = fieldValue(ttax);
  // Lines of the document total at the taxed price as shown, picked lines
  // at the rounded one.
  const bool onDocument = editMode() == EditMode::DocumentLine || editMode() == EditMode::PendingLine;
  double total = qty * (onDocument ? fieldValue(ttaxdj) : taxed) * discount;
  // With quantity 10, price 10, taxed price 11.3 and discount 0.8, amount is 80, taxAmount 10.4
  // and total 90.4.
  double amount = qty * price * discount, taxAmount = qty * (taxed - price) * discount;
  if (settings::isTrue(settings::csZjews)) {
    // Here total is rebuilt from the rounded taxed price, replacing the as-shown figure used for
    // document lines.
    total = roundTo(qty * taxed * discount, d.amount);
    amount = roundTo(amount, d.amount);
    taxAmount = roundTo(taxAmount, d.amount);
  }
  line.goodsSn = gsn->text();
  line.amounts = {price, tax, taxed, discount, qty, amount, taxAmount, total};
  line.note = sanitizeText(tnote->text().trimmed());
  line.cells = saveGridValueMx();
  writeLine(line);
}
