/*
 * Collects price, payment and account for a lent line that is sold whole, and hands them to one
 * posting call. The line has to be set before FormActivate, which fills the price and amounts from
 * it and loads the combos. Each edit of the price then recalculates payable and paid. On OK the
 * operator confirms, both numbers are parsed, and sellLoanLine writes the sale and returns its
 * number.
 */
#include "sales/khjh_xs.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/services/codes.h"
#include "core/state/settings.h"
#include "coreui/combofill.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "platform/ui/codecombo.h"
#include "posting/store/linearith.h"
#include "posting/kinds/loan_posting.h"
#include "sales/khjh_support.h"
#include "platform/ui/guard.h"

TF_Khjhgl_Xs::TF_Khjhgl_Xs(QWidget* parent)
    : LoanSettleDialog(QStringLiteral("新增借货转销售"), QStringLiteral("借货转销售"), parent) {
  auto* form = new QFormLayout(extra_);
  tdj = new QLineEdit;
  form->addRow(QStringLiteral("销售单价："), tdj);
  tyfje = new QLineEdit;
  tyfje->setReadOnly(true);
  form->addRow(QStringLiteral("应付金额："), tyfje);
  tsfje = new QLineEdit;
  form->addRow(QStringLiteral("实付金额："), tsfje);
  comJsfs = new CodeCombo;
  form->addRow(QStringLiteral("结算方式："), comJsfs);
  RzPanel_Yhzh = new QFrame;
  auto* account = new QHBoxLayout(RzPanel_Yhzh);
  account->addWidget(new QLabel(QStringLiteral("同时选择收款账户：")));
  comYhzh = new CodeCombo;
  account->addWidget(comYhzh);
  form->addRow(RzPanel_Yhzh);
  tlsj = new QLineEdit;
  tlsj->setEnabled(false);
  LLsj = new QLabel(QStringLiteral("零售价："));
  form->addRow(LLsj, tlsj);
  form->addRow(new QLabel(QStringLiteral("转销售时当前的借货商品须全部\r销售，(销售数量等于借货数量)")));
  // textEdited comes from typing and not from setText, which is why FormActivate calls tdjChange
  // itself after setting the price.
  connect(tdj, &QLineEdit::textEdited, this, &TF_Khjhgl_Xs::tdjChange);
}

void TF_Khjhgl_Xs::FormActivate() {
  LoanSettleDialog::FormActivate();
  tdj->setText(roundedText(line_.salePrice, 6));
  tlsj->setText(roundedText(line_.retailPrice, 6));
  tdjChange();
  fillCodeCombo(comYhzh, QStringLiteral("qmx_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"),
                QStringLiteral("id"), {});
  if (comYhzh->count() > 0) comYhzh->setCurrentIndex(0);
  fillSettleModeCombo(comJsfs, QStringLiteral("xs"));
  // The stored index is held to the list: 5 with three entries selects 2. The inner max keeps the
  // upper bound at 0 for an empty list, since std::clamp needs bounds in order.
  comJsfs->setCurrentIndex(std::clamp(settings::csActivatets.toInt(), 0, std::max(0, comJsfs->count() - 1)));
  RzPanel_Yhzh->setVisible(settings::isTrue(settings::csXjyh));
  for (QWidget* w : {static_cast<QWidget*>(LLsj), static_cast<QWidget*>(tlsj)})
    w->setVisible(settings::isTrue(settings::csLsj));
}

// Writes the same amount into payable and paid, so a paid amount typed earlier is replaced by the
// next edit of the price. A quantity of 3 at 19.9 gives 59.7 in both.
void TF_Khjhgl_Xs::tdjChange() {
  const double price = posting::typedNumber(tdj->text()).value_or(0);
  const QString amount = roundedText(line_.qty * price, 6);
  tyfje->setText(amount);
  tsfje->setText(amount);
}

// This number is for display; btnOKClick does not pass it on, and shows the one sellLoanLine
// returns.
QString TF_Khjhgl_Xs::numberFor(const QString& d) const {
  return newDocNoForDate(dm().db(), QStringLiteral("qmx_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS"), d);
}

void TF_Khjhgl_Xs::loadGrid() {
  // The inner join leaves out loans that are not audited, while the left join keeps a line whose
  // goods record is missing.
  const auto rs = dm().db().query(
      "SELECT b.g_sn, g.g_name, g.dw_name, g.gg_name, b.jh_sl FROM qmx_khjhsp b JOIN qmx_khjh h ON h.gl_djh=b.gl_djh "
      "AND h.jh_status=1 LEFT JOIN qmx_goods g ON g.g_sn=b.g_sn WHERE b.jh_flag='借货' AND b.jh_sl>0 AND h.kh_sn=? "
      "ORDER BY b.id",
      {line_.customerSn});
  khjh::fillGrid(grid, rs,
                 {{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"dw_name", "单位"}, {"gg_name", "款型说明"},
                  {"jh_sl", "借货数量"}});
}

void TF_Khjhgl_Xs::btnOKClick() {
  if (!msg::ask(QStringLiteral("数据保存后不能再修改，是否确认保存！"))) return;
  // The price and the paid amount are numbers before anything is written.
  std::optional<double> price, paid;
  // A text that is no number raises UserError, which is dropped here because the empty optional
  // then selects the message. A bad price leaves both values empty, so the price is reported
  // first.
  try {
    price = posting::typedNumber(tdj->text());
    paid = posting::typedNumber(tsfje->text());
  } catch (const UserError&) {
  }
  if (!price || *price < 0) {
    msg::notify(QStringLiteral("销售单价不能小于0，重新输入！"));
    return;
  }
  if (!paid) {
    msg::notify(QStringLiteral("实付金额必须是数字，重新输入！"));
    return;
  }
  const bool ok = ui::guard(this, [&] {
    // The first settle mode is passed as 0 and every later one as 1. Price and paid are known to
    // hold values here because of the checks above.
    const posting::LoanSaleNumbers n = posting::sellLoanLine(
        dm().db(),
        {line_.lineId, date(), comUser->code(), tnote->text(), *price, *paid, comJsfs->currentIndex() == 0 ? 0 : 1,
         comYhzh->currentText(), posting::typedNumber(tlsj->text()).value_or(0)},
        posting::PostingContext::current());
    gldjh->setText(n.xsNo);
  });
  if (!ok) return;
  accept();
}
