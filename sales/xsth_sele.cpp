/*
 * Edits one line of a customer return on top of the sales line editor. prepare fills in the prices
 * and decides which fields are shown or enabled; the price button can then replace the return
 * price. btnOKClick checks the input, computes the amounts from rounded prices, looks up the cost
 * and passes everything to writeLine. The global customer and the opener must be set before
 * prepare, which reads both.
 */
#include "sales/xsth_sele.h"

#include <QGridLayout>
#include <QGroupBox>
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

namespace {

// A return shows no total field.
LineEditor::Config customerReturnEditor() {
  // Starts from the sale's configuration, so anything not changed here follows the sales editor.
  LineEditor::Config c = TF_Spxs_Sele::saleEditor();
  c.title = QStringLiteral("商品信息(销售退货)");
  c.prefix = QStringLiteral("XT");
  c.captions.quantityPrompt = QStringLiteral("请在下面表格中输入您的退货数量");
  c.captions.lineGroup = QStringLiteral("商品退货信息");
  c.captions.price = QStringLiteral("退货单价：");
  c.hiddenFields << QStringLiteral("tzje");
  return c;
}

}  // namespace

TF_Xsth_Sele::TF_Xsth_Sele(QWidget* parent) : TF_Spxs_Sele(customerReturnEditor(), parent) {
  // The price levels beside the return price.
  btnSpsj = new QPushButton(QStringLiteral("..."));
  btnSpsj->setFixedWidth(28);
  lineFields()->addWidget(btnSpsj, 0, 4);
  tlsj = addField(QStringLiteral("tlsj"), QStringLiteral("零售价："), 4, 0);
  tlsj->setEnabled(false);
  connect(btnSpsj, &QPushButton::clicked, this, &TF_Xsth_Sele::btnSpsjClick);
}

void TF_Xsth_Sele::prepare() {
  // The sales editor is prepared first, because the steps below override its fields and read the
  // goods number it has filled in.
  TF_Spxs_Sele::prepare();
  db::Database& db = dm().db();
  showField(tzje, false);
  const EditMode mode = editMode();
  const auto g = db.query(QStringLiteral("select g_lsj from qmx_goods where g_sn=?"), {gsn->text()});
  // The product's current retail price serves for a new line; a line that exists already gets the
  // one stored with it instead, from the scratch table or the saved return.
  double retail = g.size() ? g.number(0, "g_lsj") : 0;
  if (mode == EditMode::ScratchAdd) {
    tgpjjj->setText(customerPriceFor(db, state::curCustomerSn, gsn->text()));
    // setText does not emit textEdited, so it is emitted by hand to let the dependent fields
    // follow the new price.
    emit tgpjjj->textEdited(tgpjjj->text());
  } else if (mode == EditMode::ScratchModify) {
    retail = db.scalar(QStringLiteral("select ts_lsj from qmx_tempspxf where id=?"), {opener().scratchId}).toDouble();
  } else {
    retail = db.scalar(QStringLiteral("select th_lsj from qmx_xsthsp where id=?"), {opener().lineId}).toDouble();
  }
  tlsj->setText(roundedText(retail, settings::amountDecimals));
  const bool tax = settings::isTrueWithRight(settings::csHs, QStringLiteral("xs"));
  showField(tgpjjj, settings::canSeeSalePrice);
  btnSpsj->setVisible(settings::canSeeSalePrice);
  tgpjjj->setEnabled(settings::isTrue(settings::csXgdj));
  btnSpsj->setEnabled(settings::isTrue(settings::csXgdj));
  ttaxdj->setEnabled(true);
  // The tax field's "%" is one of its captions.
  showField(ttax, tax);
  showField(ttaxdj, tax);
  showField(tdzl, settings::isTrueWithRight(settings::csJhzk, QStringLiteral("xs")));
}

void TF_Xsth_Sele::btnSpsjClick() {
  auto& dialog = forms::get<TF_Price>();
  state::HandOver h{{state::detailTable, QStringLiteral("xsth")}};
  dialog.setOpener(gsn->text(), gname->text(), tgpjjj);
  dialog.FormActivate();
  runPriceDialog(dialog);
  // The dialog writes into the price field by code, so the edit signal is raised here as well,
  // whether or not a price was chosen.
  emit tgpjjj->textEdited(tgpjjj->text());
}

void TF_Xsth_Sele::btnOKClick() {
  // The fields are parsed here just for the error that unreadable text raises; the values are read
  // again below.
  if (!ui::guard(this, [&] {
        for (QLineEdit* e : {tgpjjj, tdzl, ttax, ttaxdj}) posting::typedNumber(e->text());
      }))
    return;
  const double discount = fieldValue(tdzl);
  // The discount is a factor, not a percentage: 0.9 charges 90% of the price, 1 is no discount,
  // and 90 is refused.
  if (discount <= 0 || discount > 1) {
    msg::notify(QStringLiteral("打折率错误，重新输入！"));
    return;
  }
  const double qty = quantities().total();
  if (qty <= 0) {
    msg::notify(QStringLiteral("数量必须大于0，重新输入！"));
    return;
  }
  // Stock is shown only: a return may exceed it.
  const int p = settings::amountDecimals;
  // Prices are rounded before multiplying, so the amounts agree with the prices stored on the
  // line.
  const double price = roundTo(fieldValue(tgpjjj), p), taxed = roundTo(fieldValue(ttaxdj), p);
  const double cost = posting::costPrice(dm().db(), gsn->text(), opener().warehouseSn, opener().date);
  // With price 10, taxed price 11.3, discount 0.9 and quantity 2, the amount is 18, the tax 2.34
  // and the total 20.34. By setting, all three are then rounded to the decimals for totals.
  double total = qty * taxed * discount, amount = qty * price * discount;
  double taxAmount = discount * (taxed - price) * qty;
  if (settings::isTrue(settings::csZjews)) {
    const int t = settings::totalDecimals.toInt();
    total = roundTo(total, t);
    amount = roundTo(amount, t);
    taxAmount = roundTo(taxAmount, t);
  }
  posting::LineInput line;
  line.goodsSn = gsn->text();
  line.amounts = {price, fieldValue(ttax), taxed, discount, qty, amount, taxAmount, total};
  line.note = sanitizeText(tnote->text().trimmed());
  line.cells = saveGridValueMx();
  // Columns of the return line that the common amounts do not cover; th_zhje takes the line's
  // total, as it does in copySaleIntoReturn.
  line.extra = {{QStringLiteral("th_lsj"), fieldValue(tlsj)},
                {QStringLiteral("th_cbj"), cost},
                {QStringLiteral("th_zhje"), total}};
  writeLine(line);
}
