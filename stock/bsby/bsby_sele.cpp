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
#include "posting/linearith.h"

namespace {

bool onScratch() {
  return state::editMode == QLatin1String("bsby_add") || state::editMode == QLatin1String("bsby_modi");
}

}  // namespace

TF_Bsby_Sele::TF_Bsby_Sele(QWidget* parent) : TF_Cgjh_Sele(parent) {
  Captions c = captions();
  c.quantityPrompt = QStringLiteral("请在下面表格中输入商品数量");
  c.lineGroup = QStringLiteral("商品信息");
  setCaptions(c);
}

void TF_Bsby_Sele::prepare() {
  TF_Cgjh_Sele::prepare();
  const QString caption = kind_ == QLatin1String("BY") ? QStringLiteral("商品信息(商品报溢)")
                                                       : QStringLiteral("商品信息(商品报损)");
  setWindowTitle(caption + QStringLiteral("(商品编号:") + gsn->text() + QStringLiteral(",商品名称:") + gname->text() +
                 QStringLiteral(",当前库存:") + gkc->text() + ")");
  // The line's price is the warehouse's cost, set by the picker: nothing
  // here to price, tax or discount.
  for (QWidget* w : std::initializer_list<QWidget*>{gscjj, tgpjjj, tdzl, ttax, ttaxdj, tzje}) showField(w, false);
  const QString mode = state::editMode;
  if (mode == QLatin1String("bsby") || mode == QLatin1String("bsby_sh")) {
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
  try {
    auto s = store();
    const Opener& o = opener();
    const auto before = s.lineAmounts(o.lineId);
    if (!before) throw UserError(QStringLiteral("该商品已被删除，请刷新后重试！"));
    line.amounts.price = line.amounts.taxedPrice = before->price;
    line.amounts.amount = line.amounts.total = roundTo(before->price * qty, posting::LineDecimals::current().amount);
    if (state::editMode == QLatin1String("bsby_sh"))
      s.updatePendingLine(o.headerId, o.lineId, line);
    else
      s.updateLine(o.lineId, line);
  } catch (const UserError& e) {
    msg::notify(e.text());
    return;
  }
  accept();
}
