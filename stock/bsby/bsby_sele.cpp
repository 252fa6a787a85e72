/*
 * Edits the quantities per colour and size and the note of one loss or overflow line. A line still
 * in the picker's scratch is written without a price, as the picker prices it on OK; a line
 * already in a document keeps the price stored with it, and only its amount is worked out again.
 * prepare() loads the note and cells of such a stored line, and btnOKClick() writes back by the
 * edit mode.
 */
#include "stock/bsby/bsby_sele.h"

#include <QLabel>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "posting/store/linearith.h"
#include "platform/ui/guard.h"

namespace {

// The line's price is the warehouse's cost, set by the picker: nothing
// here to price, tax or discount.
LineEditor::Config lossEditor() {
  LineEditor::Config c;
  c.captions.quantityPrompt = QStringLiteral("请在下面表格中输入商品数量");
  c.captions.lineGroup = QStringLiteral("商品信息");
  c.hiddenFields = {QStringLiteral("gscjj"),  QStringLiteral("tgpjjj"), QStringLiteral("tdzl"),
                    QStringLiteral("ttax"),   QStringLiteral("ttaxdj"), QStringLiteral("tzje")};
  return c;
}

}  // namespace

TF_Bsby_Sele::TF_Bsby_Sele(QWidget* parent) : LineEditor(lossEditor(), parent) { setKind(QStringLiteral("BS")); }

void TF_Bsby_Sele::setKind(const QString& prefix) {
  mutableConfig().prefix = prefix;
  mutableConfig().title =
      prefix == QLatin1String("BY") ? QStringLiteral("商品信息(商品报溢)") : QStringLiteral("商品信息(商品报损)");
}

bool TF_Bsby_Sele::onScratch() const {
  return editMode() == EditMode::ScratchAdd || editMode() == EditMode::ScratchModify;
}

void TF_Bsby_Sele::prepare() {
  // The base class prepares first; the stored note and quantities are then put on top of what it
  // set up.
  LineEditor::prepare();
  if (editMode() == EditMode::DocumentLine || editMode() == EditMode::PendingLine) {
    const auto s = store();
    const auto& l = s.kind().lines;
    const auto r = dm().ADOConn.query(QStringLiteral("select %1 from %2 where id=?").arg(l.note, l.table),
                                      {opener().lineId});
    setGoodsSLValue(opener().warehouseSn, gsn->text(), QStringLiteral("3"), Grid::In, opener().lineId);
    tnote->setText(r.text(0, l.note));
  }
}

void TF_Bsby_Sele::btnOKClick() {
  const double qty = quantities().total();
  // Quantities on a loss or overflow are positive (the kind gives the sign):
  // a negative total is refused with the zero total's message.
  if (!(qty > 0)) {
    msg::notify(QStringLiteral("数量不能为0，重新输入！"));
    return;
  }
  posting::LineInput line;
  line.goodsSn = gsn->text();
  line.note = sanitizeTextKeepStar(tnote->text().trimmed());
  line.cells = saveGridValueMx();
  line.amounts.qty = qty;
  if (onScratch()) {
    writeLine(line);
    return;
  }
  const bool ok = ui::guard(this, [&] {
    auto s = store();
    const Opener& o = opener();
    // The price comes from the stored line, not from today's average cost, so changing a quantity
    // does not reprice it. No amounts found means the line was deleted in the meantime.
    const auto before = s.lineAmounts(o.lineId);
    if (!before) throw UserError(QStringLiteral("该商品已被删除，请刷新后重试！"));
    line.amounts.price = line.amounts.taxedPrice = before->price;
    // A price of 2.5 and a quantity of 3 give 7.5, rounded to the decimals set for amounts.
    line.amounts.amount = line.amounts.total = roundTo(before->price * qty, posting::LineDecimals::current().amount);
    if (editMode() == EditMode::PendingLine)
      s.updatePendingLine(o.headerId, o.lineId, line);
    else
      s.updateLine(o.lineId, line);
  });
  // After a failure the dialog stays open with what was entered.
  if (!ok) return;
  accept();
}
