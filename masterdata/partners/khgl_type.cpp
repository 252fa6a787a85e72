/*
 * Lists the customer types in id order, and either hands the focused type's code back or opens a
 * dialog to rename it. That dialog is a reused form: btnModiClick loads it with the row's id and
 * name, and its save() writes by that id.
 */
#include "masterdata/partners/khgl_type.h"

#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "masterdata/partners/rules/partners.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"

TF_Khgl_Type::TF_Khgl_Type(QWidget* parent) : ListScreen("TF_Khgl_Type", QStringLiteral("客户类型"), "Q_Khtype", parent) {
  setColumns({{"kt_sn", QStringLiteral("类型编号")}, {"kt_name", QStringLiteral("类型名称")}});
  addButton(QStringLiteral("修改"), [this] { btnModiClick(); });
  addButton(QStringLiteral("确定"), [this] { btnOKClick(); });
  addButton(QStringLiteral("退出"), [this] { closeKey(); });
  setDoubleClick([this] { btnOKClick(); });
  resize(420, 360);
}

void TF_Khgl_Type::FormActivate() { openList(QStringLiteral("select * from qmx_khtype order by id")); }

void TF_Khgl_Type::btnModiClick() {
  if (!hasRows()) return;
  TF_Khgl_Type_Sele& d = forms::get<TF_Khgl_Type_Sele>();
  d.editId = currentValue("id").toLongLong();
  d.edtName->setText(currentText("kt_name"));
  // The code is read before the dialog runs, since the name may change and reopening loads the
  // rows afresh.
  const QString sn = currentText("kt_sn");
  windowing::runModal(d);
  reopen();
  focusRow("kt_sn", sn);
}

void TF_Khgl_Type::btnOKClick() {
  // An empty list leaves chosenSn as it was, yet the picker still accepts.
  if (hasRows()) chosenSn = currentText("kt_sn");
  accept();
}

TF_Khgl_Type_Sele::TF_Khgl_Type_Sele(QWidget* parent)
    : EditDialog("TF_Khgl_Type_Sele", QStringLiteral("客户类型修改"), QStringLiteral("保存(F5)"),
                 QStringLiteral("退出(Esc)"), parent) {
  edtName = addField(QStringLiteral("类型名称："), new QLineEdit(this));
  edtName->setMaxLength(16);
}

void TF_Khgl_Type_Sele::save() {
  partners::renameCustomerType(dm().db(), editId, edtName->text());
  db::Dataset& customers = dm().dataset("Q_Khxx");
  // A customer list that is not open is left closed.
  if (customers.isActive()) customers.refresh();
}
