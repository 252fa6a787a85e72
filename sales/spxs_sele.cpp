/*
 * Edits one sale line: it prices the goods for the customer, applies the operator's rights to the
 * price and cost fields, and on OK checks the entries and hands a complete line to writeLine.
 * setCustomer has to be called before prepare, because a new scratch line is priced there. prepare
 * also reads the warehouse's cost and decides whether the cost field is shown, and costForLine
 * later relies on that visibility. Derived editors pass their own captions through the protected
 * constructor.
 */
#include "sales/spxs_sele.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "core/services/lookups.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "masterdata/prices/price.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "platform/ui/forms.h"
#include "posting/ledgers/avgcost.h"
#include "platform/ui/guard.h"

// With a floor of 0.8, "0.7" brings the message and "1", while "0.85" comes back unchanged. An
// empty, zero or negative entry is compared as 1, so it passes any floor up to 1 and is returned
// as typed.
QString heldToDiscountFloor(const QString& typed) {
  std::optional<double> v;
  try {
    v = posting::typedNumber(typed);
  } catch (const UserError&) {
    return typed;  // the store refuses it with its own message
  }
  // An empty setting gives no number, which means there is no floor.
  const std::optional<double> floor = posting::typedNumber(settings::csZdzk);
  const double factor = v && *v > 0 ? *v : 1;
  if (!floor || factor >= *floor) return typed;
  msg::notify(QStringLiteral("商品的最低折扣为：“") + settings::csZdzk + QStringLiteral("”，") +
              QStringLiteral("\r\n\r\n") + QStringLiteral("打折率不能低于最低折扣！") + QStringLiteral("\r\n\r\n") +
              QStringLiteral("已恢复到无折扣状态！"));
  return QStringLiteral("1");
}

LineEditor::Config TF_Spxs_Sele::saleEditor() {
  Config c;
  c.title = QStringLiteral("商品信息(商品销售)");
  c.prefix = QStringLiteral("XS");
  c.captions.quantityPrompt = QStringLiteral("请在下面表格中输入您的销售数量");
  c.captions.lineGroup = QStringLiteral("商品销售信息");
  c.captions.price = QStringLiteral("参考售价：");
  // A sale shows no last purchase price.
  c.hiddenFields = {QStringLiteral("gscjj")};
  c.readsDocumentLine = true;
  return c;
}

TF_Spxs_Sele::TF_Spxs_Sele(QWidget* parent) : TF_Spxs_Sele(saleEditor(), parent) {}

TF_Spxs_Sele::TF_Spxs_Sele(const Config& config, QWidget* parent) : LineEditor(config, parent) {
  tdzl->setMaxLength(6);
  tnote->setMaxLength(60);
  // The cost row under the line's fields: the cost and the price levels.
  costRow_ = extraRow();
  auto* row = new QHBoxLayout(costRow_);
  row->setContentsMargins(0, 0, 0, 0);
  costCaption_ = new QLabel(QStringLiteral("成本价："));
  tcbj = new QLineEdit;
  tcbj->setObjectName(QStringLiteral("tcbj"));
  costCaption_->setBuddy(tcbj);
  addCaption(tcbj, costCaption_);
  btnSpsj = new QPushButton(QStringLiteral("售价选择"));
  btnSpsj->setObjectName(QStringLiteral("btnSpsj"));
  row->addWidget(costCaption_);
  row->addWidget(tcbj);
  row->addStretch(1);
  row->addWidget(btnSpsj);
  connect(btnSpsj, &QPushButton::clicked, this, &TF_Spxs_Sele::btnSpsjClick);
  runPriceChooser = [](QDialog& d) { d.exec(); };
}

void TF_Spxs_Sele::prepare() {
  LineEditor::prepare();
  db::Database& db = dm().db();
  // Kept unrounded as the fallback of costForLine; the field below shows a rounded text.
  cost_ = posting::costPrice(db, gsn->text(), opener().warehouseSn, opener().date);
  const EditMode mode = editMode();
  // Other modes keep the price they were loaded with; only a new scratch line takes the customer's
  // price, and the taxed price has to follow it.
  if (mode == EditMode::ScratchAdd) {
    tgpjjj->setText(customerPriceFor(db, customerSn_, gsn->text()));
    recomputeTaxedPrice();
  }
  // The line's own cost where the operator may see and set it.
  const bool costShown = settings::isTrue(settings::csCs002) && settings::canEditSaleCost;
  // Starts from the warehouse's cost. An existing line replaces it with the cost stored on that
  // line, so that reopening and confirming does not silently reprice it.
  double shownCost = cost_;
  if (costShown && opener().lineId && (mode == EditMode::DocumentLine || mode == EditMode::PendingLine))
    shownCost = db.scalar(QStringLiteral("select ls_cbj2 from qmx_lsxssp where id=?"), {opener().lineId}).toDouble();
  else if (costShown && opener().scratchId && mode == EditMode::ScratchModify)
    shownCost = db.scalar(QStringLiteral("select ts_cbj2 from qmx_tempspxf where id=?"), {opener().scratchId}).toDouble();
  tcbj->setText(roundedText(shownCost, settings::amountDecimals));
  costRow_->setVisible(true);
  showField(tcbj, costShown);
  // Sale prices by the right to see them and the right to change them.
  tgpjjj->setVisible(settings::canSeeSalePrice);
  btnSpsj->setVisible(settings::canSeeSalePrice);
  tgpjjj->setEnabled(settings::isTrue(settings::csXgdj));
  btnSpsj->setEnabled(settings::isTrue(settings::csXgdj));
  ttaxdj->setEnabled(settings::isTrue(settings::csXgdj));
  tzje->setVisible(settings::canSeeSalePrice && settings::isTrue(settings::csXgdj));
}

void TF_Spxs_Sele::btnSpsjClick() {
  // The method is public and can be called without the button, so the right is checked here too.
  if (!btnSpsj->isEnabled()) return;
  state::HandOver h{{state::detailTable, QStringLiteral("spxs")}};
  auto& chooser = forms::get<TF_Price>();
  chooser.setOpener(gsn->text(), gname->text(), tgpjjj);
  chooser.FormActivate();
  // The chooser was given the price field to fill. It has to be finished before the taxed price is
  // worked out again from that field.
  runPriceChooser(chooser);
  recomputeTaxedPrice();
}

bool TF_Spxs_Sele::checkGridNum() {
  return holdCellsToStock(QStringLiteral("库存为0不允许销售，重新输入！"),
                          QStringLiteral("销售数量不能大于库存数量，重新输入！"));
}

// Without the stock-out function the whole quantity counts as issued. With it, a line that has no
// document yet is not issued, and a line of a saved document follows that document's ls_qk.
bool TF_Spxs_Sele::issuedAtOnce() const {
  if (!settings::isTrue(settings::csSpck)) return true;
  if (!opener().headerId) return false;
  return dm().db()
             .scalar(QStringLiteral("select coalesce(ls_qk,0) from qmx_lsxsd where id=?"), {opener().headerId})
             .toInt() != 0;
}

double TF_Spxs_Sele::costForLine() const {
  // isHidden tells whether the field itself was hidden. isVisible would also be false while the
  // window is not on screen, and the operator's cost would then be ignored. An emptied field
  // counts as cost 0.
  if (!tcbj->isHidden()) return posting::typedNumber(tcbj->text()).value_or(0);
  return cost_;
}

void TF_Spxs_Sele::btnOKClick() {
  // Parses every number field once before any is used, so that unreadable text stops the OK with a
  // message. The results are dropped here and read again below.
  if (!ui::guard(this, [&] {
        for (QLineEdit* e : {tgpjjj, tdzl, ttax, ttaxdj, tzje, tcbj}) posting::typedNumber(e->text());
      }))
    return;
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
  // The floor is checked again on the value being saved, and here it refuses the line instead of
  // resetting the discount to 1.
  const std::optional<double> floor = posting::typedNumber(settings::csZdzk);
  if (floor && discount < *floor) {
    msg::notify(QStringLiteral("商品的最低折扣为：“") + settings::csZdzk + QStringLiteral("”，") +
                QStringLiteral("\r\n\r\n") + QStringLiteral("打折率不能低于最低折扣！"));
    return;
  }
  const double cost = costForLine();
  double price = fieldValue(tgpjjj), taxed = fieldValue(ttaxdj), tax = fieldValue(ttax);
  // Compared with 0, as the shop has always had it: only a negative
  // discounted price asks.
  if (roundTo(price * discount, 2) < 0 && !msg::ask(QStringLiteral("打折后售价小于进价，继续销售吗?"))) return;
  // A price of 100 at discount 0.8 against a cost of 85 compares 80.00 with 85.00 and asks. Both
  // sides are rounded to cents, so smaller differences do not ask.
  if (roundTo(price * discount, 2) < roundTo(cost, 2) &&
      !msg::ask(QStringLiteral("该商品销售价格低于其成本价格，是否继续销售?")))
    return;
  const double stockShown = posting::typedNumber(gkc->text()).value_or(0);
  double total = fieldValue(tzje);
  // A total typed without a price sets the price backwards: 100 for 4 pieces gives 25 for both
  // prices, without discount or tax.
  if (total > 0 && price == 0) {
    discount = 1;
    tax = 0;
    price = taxed = total / qty;
  }
  const posting::LineDecimals d = posting::LineDecimals::current();
  price = roundTo(price, settings::amountDecimals);
  taxed = roundTo(taxed, settings::amountDecimals);
  if (qty > stockShown && !msg::ask(QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?"))) return;
  // A typed total is kept. Otherwise 10 pieces at price 10, taxed price 11.3 and discount 0.9 give
  // a total of 101.7, split below into an amount of 90 and a tax amount of 11.7.
  if (total <= 0) total = qty * taxed * discount;
  double amount = qty * price * discount, taxAmount = qty * discount * (taxed - price);
  if (settings::isTrue(settings::csZjews)) {
    amount = roundTo(amount, d.amount);
    taxAmount = roundTo(taxAmount, d.amount);
    total = roundTo(total, d.amount);
  }
  posting::LineInput line;
  line.goodsSn = gsn->text();
  line.amounts = {price, tax, taxed, discount, qty, amount, taxAmount, total};
  line.received = issuedAtOnce() ? qty : 0;
  line.note = sanitizeText(tnote->text().trimmed());
  line.cells = saveGridValueMx();
  line.extra = {{QStringLiteral("ls_cbj"), cost}, {QStringLiteral("ls_cbj2"), cost}, {QStringLiteral("ls_zcb"), qty * cost}};
  // Retail price and the t_zp mark are set once, when the scratch line is created; later changes
  // leave them alone.
  if (editMode() == EditMode::ScratchAdd) {
    const double retail =
        dm().db().scalar(QStringLiteral("select g_lsj from qmx_goods where g_sn=?"), {line.goodsSn}).toDouble();
    line.extra.push_back({QStringLiteral("ls_lsj"), retail});
    line.extra.push_back({QStringLiteral("t_zp"), QString()});
  }
  writeLine(line);
}
