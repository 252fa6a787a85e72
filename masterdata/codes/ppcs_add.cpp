/*
 * Asks for one brand name and stores it through addBrand, which cleans and checks the text.
 */
#include "masterdata/codes/ppcs_add.h"

#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "masterdata/codes/ppcs.h"
#include "masterdata/codes/rules/smalllists.h"
#include "platform/ui/forms.h"
#include "platform/ui/inputfilter.h"

TF_Ppcs_Add::TF_Ppcs_Add(QWidget* parent)
    : EditDialog("TF_Ppcs_Add", QStringLiteral("增加品牌"), QStringLiteral("确定"), QStringLiteral("取消"), parent) {
  edtName = addField(QStringLiteral("输入品牌厂商："), new QLineEdit(this));
  edtName->setMaxLength(60);
  inputfilter::install(edtName);
}

void TF_Ppcs_Add::FormActivate() {
  edtName->clear();
  edtName->setFocus();
}

// addBrand throws on an empty or taken name, so an existing list form reloads only after a brand
// was stored.
void TF_Ppcs_Add::save() {
  smalllists::addBrand(dm().db(), edtName->text());
  if (forms::exists<TF_Ppcs>()) forms::get<TF_Ppcs>().reopen();
}
