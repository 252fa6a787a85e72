#include "sales/spxs_sele.h"

#include <QLabel>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/services/lookups.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "posting/avgcost.h"
#include "purchasing/cgth_sele.h"

TF_Spxs_Sele::TF_Spxs_Sele(QWidget* parent) : TF_Cgjh_Sele(parent) {
  setWindowTitle(QStringLiteral("商品信息(商品销售)"));
  relabelReturn(*this, "请在下面表格中输入您的进货数量", "请在下面表格中输入您的销售数量");
  relabelReturn(*this, "商品进货信息", "商品销售信息");
  relabelReturn(*this, "参考进价：", "参考售价：");
  tdzl->setMaxLength(6);
  tnote->setMaxLength(60);
}

void TF_Spxs_Sele::prepare() {
  TF_Cgjh_Sele::prepare();
  setWindowTitle(QStringLiteral("商品信息(商品销售)(商品编号:") + gsn->text() + QStringLiteral(",商品名称:") +
                 gname->text() + QStringLiteral(",当前库存:") + gkc->text() + ")");
  gscjj->hide();
  for (QLabel* l : findChildren<QLabel*>())
    if (l->text() == QStringLiteral("上次进价：")) l->hide();
  cost_ = posting::costPrice(dm().db(), gsn->text(), opener().warehouseSn, opener().date);
  // Sale prices by the right to see them and the right to change them.
  tgpjjj->setVisible(settings::canSeeSalePrice);
  tgpjjj->setEnabled(settings::isTrue(settings::csXgdj));
  ttaxdj->setEnabled(settings::isTrue(settings::csXgdj));
  tzje->setVisible(settings::canSeeSalePrice && settings::isTrue(settings::csXgdj));
}

bool TF_Spxs_Sele::checkGridNum() {
  return holdCellsToStock(QStringLiteral("库存为0不允许销售，重新输入！"),
                          QStringLiteral("销售数量不能大于库存数量，重新输入！"));
}

void TF_Spxs_Sele::btnOKClick() {
  try {
    for (QLineEdit* e : {tgpjjj, tdzl, ttax, ttaxdj, tzje}) posting::typedNumber(e->text());
  } catch (const UserError& e) {
    msg::notify(e.text());
    return;
  }
  double discount = fieldValue(tdzl);
  if (discount <= 0 || discount > 1) {
    msg::notify(QStringLiteral("打折率错误，重新输入！"));
    return;
  }
  const double qty = quantities().total();
  if (qty <= 0) {
    msg::notify(QStringLiteral("数量必须大于0，重新输入！"));
    return;
  }
  if (!settings::isTrue(settings::csKc) && !checkGridNum()) return;
  const std::optional<double> floor = posting::typedNumber(settings::csZdzk);
  if (floor && discount < *floor) {
    msg::notify(QStringLiteral("商品的最低折扣为：“") + settings::csZdzk + QStringLiteral("”，") +
                QStringLiteral("\r\n\r\n") + QStringLiteral("打折率不能低于最低折扣！"));
    return;
  }
  double price = fieldValue(tgpjjj), taxed = fieldValue(ttaxdj), tax = fieldValue(ttax);
  // Compared with 0, as the shop has always had it: only a negative
  // discounted price asks.
  if (roundTo(price * discount, 2) < 0 && !msg::ask(QStringLiteral("打折后售价小于进价，继续销售吗?"))) return;
  if (roundTo(price * discount, 2) < roundTo(cost_, 2) &&
      !msg::ask(QStringLiteral("该商品销售价格低于其成本价格，是否继续销售?")))
    return;
  const double stockShown = posting::typedNumber(gkc->text()).value_or(0);
  double total = fieldValue(tzje);
  if (total > 0 && price == 0) {
    discount = 1;
    tax = 0;
    price = taxed = total / qty;
  }
  const posting::LineDecimals d = posting::LineDecimals::current();
  price = roundTo(price, settings::amountDecimals);
  taxed = roundTo(taxed, settings::amountDecimals);
  if (qty > stockShown && !msg::ask(QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?"))) return;
  if (total <= 0) total = qty * taxed * discount;
  double amount = qty * price * discount, taxAmount = qty * discount * (taxed - price);
  if (settings::isTrue(settings::csZjews)) {
    amount = roundTo(amount, d.amount);
    taxAmount = roundTo(taxAmount, d.amount);
    total = roundTo(total, d.amount);
  }
  // A sale saved to leave the warehouse at once keeps its lines issued.
  bool issuedAtOnce = !settings::isTrue(settings::csSpck);
  if (!issuedAtOnce && opener().headerId)
    issuedAtOnce = dm().db()
                       .scalar(QStringLiteral("select coalesce(ls_qk,0) from qmx_lsxsd where id=?"), {opener().headerId})
                       .toInt() != 0;
  posting::LineInput line;
  line.goodsSn = gsn->text();
  line.amounts = {price, tax, taxed, discount, qty, amount, taxAmount, total};
  line.received = issuedAtOnce ? qty : 0;
  line.note = sanitizeText(tnote->text().trimmed());
  line.cells = saveGridValueMx();
  line.extra = {{QStringLiteral("ls_cbj"), cost_}, {QStringLiteral("ls_cbj2"), cost_}};
  writeLine(line);
}
