/*
 * Fits the shared stock search dialog to losses or overflows: FormActivate() words the title, the
 * warehouse label and the tick by kind_, so setKind() has to come before it.
 */
#include "stock/bsby_cx.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>

#include "core/state/state.h"

TF_Bsby_Cx::TF_Bsby_Cx(QWidget* parent)
    : StockSearchDialog(QStringLiteral("库存报损查询"), QStringLiteral("报损仓库："), parent) {
  chkPd = new QCheckBox;
  fields()->addRow(chkPd);
}

void TF_Bsby_Cx::FormActivate() {
  const bool loss = kind_ == 0;
  setWindowTitle(loss ? QStringLiteral("库存报损查询") : QStringLiteral("库存报溢查询"));
  ckname->setText(loss ? QStringLiteral("报损仓库：") : QStringLiteral("报溢仓库："));
  chkPd->setText(loss ? QStringLiteral("只查询盘点报损商品") : QStringLiteral("只查询盘点报溢商品"));
  StockSearchDialog::FormActivate();
}

void TF_Bsby_Cx::btnOkClick() {
  state::formParam = QStringLiteral("1");
  accept();
}

QString TF_Bsby_Cx::stocktakeOnly() const { return chkPd->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }
