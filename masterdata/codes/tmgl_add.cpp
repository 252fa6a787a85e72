/*
 * Asks for a number of labels in a modal dialog: ask() fills the form and runs it, save() parses
 * the edit into result_, and ask() returns that value.
 */
#include "masterdata/codes/tmgl_add.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "platform/base/usererror.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"

TF_Tmgl_Add::TF_Tmgl_Add(QWidget* parent)
    : EditDialog("TF_Tmgl_Add", QStringLiteral("输入打印条码数量"), QStringLiteral("确定(F5)"),
                 QStringLiteral("取消(Esc)"), parent) {
  addRow({}, new QLabel(QStringLiteral("输入所选商品要打印条码的数量"), this));
  lblGoods = addField(QStringLiteral("所选商品："), new QLabel(this));
  edtSl = addField(QStringLiteral("条码数量："), new QLineEdit(this));
  edtSl->setObjectName("edtSl");
  // At most seven digits pass, so the largest entry, 9999999, fits an int.
  edtSl->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,7}"), edtSl));
}

void TF_Tmgl_Add::save() {
  bool ok = false;
  const int n = edtSl->text().trimmed().toInt(&ok);
  // An empty edit is no number to write.
  if (!ok) throw UserError(QStringLiteral("请输入条码数量！"));
  result_ = n;
}

std::optional<int> TF_Tmgl_Add::ask(const QString& selected, int current) {
  TF_Tmgl_Add& d = forms::get<TF_Tmgl_Add>();
  // The form object outlives the call, so without the reset a cancelled run would return the
  // number of an earlier one.
  d.result_.reset();
  d.lblGoods->setText(selected);
  d.edtSl->setText(QString::number(current));
  windowing::runModal(d);
  return d.result_;
}
