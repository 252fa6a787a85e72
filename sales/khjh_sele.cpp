#include "sales/khjh_sele.h"

#include <QLabel>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "posting/avgcost.h"
#include "sales/rules/khjh_store.h"

TF_Khjhgl_Sele::TF_Khjhgl_Sele(QWidget* parent) : TF_Cgjh_Sele(parent) {
  setWindowTitle(QStringLiteral("商品信息(商品借货)"));
  Captions c = captions();
  c.quantityPrompt = QStringLiteral("请在下面表格中输入您的借货数量");
  c.lineGroup = QStringLiteral("商品借货信息");
  setCaptions(c);
}

void TF_Khjhgl_Sele::prepare() {
  // A loan line's cells are the loan's own rows, read here.
  Opener o = opener();
  const qint64 lineId = o.lineId;
  o.lineId = 0;
  setOpener(o);
  TF_Cgjh_Sele::prepare();
  o.lineId = lineId;
  setOpener(o);
  const QString mode = state::editMode;
  if ((mode == QLatin1String("khjh") || mode == QLatin1String("khjh_modish")) && lineId)
    placeCells(Grid::In, khjh::cellsOfLine(dm().db(), lineId));
  setWindowTitle(QStringLiteral("商品信息(商品借货)(商品编号:") + gsn->text() + QStringLiteral(",商品名称:") +
                 gname->text() + QStringLiteral(",当前库存:") + gkc->text() + ")");
  // Quantities only: the price is the cost on the loan date.
  for (QWidget* w : std::initializer_list<QWidget*>{gscjj, tgpjjj, tzje, tdzl, ttax, ttaxdj, tnote}) w->hide();
  for (QLabel* l : findChildren<QLabel*>())
    if (l->buddy() && l->buddy()->isHidden()) l->hide();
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
  const QString mode = state::editMode;
  try {
    if (mode == QLatin1String("khjh") || mode == QLatin1String("khjh_modish")) {
      khjh::updateLine(db, opener().lineId, {gsn->text(), price, qty, saveGridValueMx()});
      accept();
      return;
    }
  } catch (const UserError& e) {
    msg::notify(e.text());
    return;
  }
  posting::LineInput line;
  line.goodsSn = gsn->text();
  line.amounts = {price, 0, price, 1, qty, price * qty, 0, price * qty};
  line.cells = saveGridValueMx();
  writeLine(line);
}
