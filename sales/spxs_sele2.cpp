/*
 * Edits a gift line with the sale editor's grid, stock checks and cost lookup, but without its
 * price fields. prepare lets the base set everything up and then hides what a gift does not need.
 * btnOKClick replaces the base version completely, so a change to the sale's checks or stored
 * fields has to be considered here as well.
 */
#include "sales/spxs_sele2.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "posting/ledgers/avgcost.h"
#include "platform/ui/guard.h"

namespace {

const QString kGift = QStringLiteral("(赠品)");

LineEditor::Config giftEditor() {
  LineEditor::Config c = TF_Spxs_Sele::saleEditor();
  c.captions.quantity = QStringLiteral("数量：");
  return c;
}

}  // namespace

TF_Spxs_Sele2::TF_Spxs_Sele2(QWidget* parent) : TF_Spxs_Sele(giftEditor(), parent) { tsl->setMaxLength(9); }

// The base call must come first: it sets the visibility of the price fields, the price button and
// the cost row, and would undo the hiding done here.
void TF_Spxs_Sele2::prepare() {
  TF_Spxs_Sele::prepare();
  tsl->setReadOnly(false);
  for (QWidget* w : std::initializer_list<QWidget*>{tgpjjj, tdzl, ttax, ttaxdj, tzje, tcbj}) showField(w, false);
  btnSpsj->hide();
  costRow_->hide();
}

void TF_Spxs_Sele2::btnOKClick() {
  double qty = 0;
  // The quantity is read from the field and not from the grid's total. Unreadable text ends the OK
  // with a message, and an empty field becomes 0, which the next check refuses.
  if (!ui::guard(this, [&] { qty = posting::typedNumber(tsl->text()).value_or(0); })) return;
  if (qty <= 0) {
    msg::notify(QStringLiteral("数量必须大于0，重新输入！"));
    return;
  }
  if (!settings::isTrue(settings::csKc) && !checkGridNum()) return;
  const double stockShown = posting::typedNumber(gkc->text()).value_or(0);
  if (qty > stockShown && !msg::ask(QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?"))) return;
  // The cost of the document date, read again at each change.
  const double cost = posting::costPrice(dm().db(), gsn->text(), opener().warehouseSn, opener().date);
  double costTotal = qty * cost;
  // Three pieces at a cost of 3.335 make 10.005, which is rounded to the amount decimals only when
  // the setting asks for it.
  if (settings::isTrue(settings::csZjews)) costTotal = roundTo(costTotal, posting::LineDecimals::current().amount);
  posting::LineInput line;
  line.goodsSn = gsn->text();
  line.amounts.price = 0;
  line.amounts.discount = 1;
  line.amounts.qty = qty;
  line.amounts.total = 0;
  const bool onLine = editMode() == EditMode::DocumentLine || editMode() == EditMode::PendingLine;
  if (onLine) {
    // A line's amount, tax amount and taxed price stay as they were stored.
    const auto r = dm().db().query(QStringLiteral("select ls_je, ls_taxje, ls_taxdj, ls_tax from qmx_lsxssp where id=?"),
                                   {opener().lineId});
    // The stored values are copied into the new input so that writing the line puts them back. If
    // the row is gone, or the line is a scratch line, these fields keep the defaults of LineInput.
    if (r.size() > 0) {
      line.amounts.amount = r.number(0, QStringLiteral("ls_je"));
      line.amounts.taxAmount = r.number(0, QStringLiteral("ls_taxje"));
      line.amounts.taxedPrice = r.number(0, QStringLiteral("ls_taxdj"));
      line.amounts.tax = r.number(0, QStringLiteral("ls_tax"));
    }
  }
  line.received = issuedAtOnce() ? qty : 0;
  line.note = sanitizeText(tnote->text().trimmed());
  line.cells = saveGridValueMx();
  line.extra = {{QStringLiteral("ls_cbj"), cost}, {QStringLiteral("ls_cbj2"), cost}, {QStringLiteral("ls_zcb"), costTotal}};
  // The mark in t_zp tells a gift from an ordinary line, for which the sale editor writes an empty
  // text. It is set when the scratch line is created.
  if (editMode() == EditMode::ScratchAdd) {
    line.extra.push_back({QStringLiteral("ls_lsj"), 0.0});
    line.extra.push_back({QStringLiteral("t_zp"), kGift});
  }
  writeLine(line);
}
