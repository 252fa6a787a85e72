/*
 * Dialogs that collect the fields of a bank account and hand them to the finance rules, one for a
 * new account and one for a stored account. The modifying dialog inherits the fields and input(),
 * and replaces activation and saving. Its editId has to be set before FormActivate(), which reads
 * the row by it, and save() writes back under the same id.
 */
#include "finance/accounts/yhzh_add.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/state/dates.h"
#include "core/state/state.h"
#include "coreui/formats.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/datebox.h"

TF_Yhzh_Add::TF_Yhzh_Add(QWidget* parent) : TF_Yhzh_Add("TF_Yhzh_Add", QStringLiteral("增加银行账户"), parent) {}

TF_Yhzh_Add::TF_Yhzh_Add(const QString& objectName, const QString& title, QWidget* parent)
    : EditDialog(objectName, title, QStringLiteral("保存(F5)"), QStringLiteral("退出(Esc)"), parent) {
  ttype = addField(QStringLiteral("账户类型："), new QLineEdit(this));
  ttype->setMaxLength(32);
  tname = addField(QStringLiteral("账户名称："), new QLineEdit(this));
  tname->setMaxLength(16);
  tzje = new grid::NumberEdit(this);
  formats::setAmountEditFormat(tzje);
  lblZje = new QLabel(QStringLiteral("期初余额："), this);
  form->addRow(lblZje, tzje);
  tnote = addField(QStringLiteral("备注："), new QLineEdit(this));
  tnote->setMaxLength(64);
  dateCg = addField(QStringLiteral("期初日期："), ui::dateBox(this));
}

void TF_Yhzh_Add::FormActivate() {
  for (QLineEdit* e : {ttype, tname, tnote}) e->clear();
  tzje->setValue(0);
  dateCg->setDate(dates::currentDate());
  ttype->setFocus();
}

finance::AccountInput TF_Yhzh_Add::input() const {
  return {.type = ttype->text(),
          .name = tname->text(),
          .note = tnote->text(),
          .amount = tzje->value(),
          .date = dates::dateText(dateCg->date())};
}

void TF_Yhzh_Add::save() { finance::addAccount(dm().db(), input(), state::curOperatorName); }

TF_Yhzh_Modi::TF_Yhzh_Modi(QWidget* parent) : TF_Yhzh_Add("TF_Yhzh_Modi", QStringLiteral("修改银行账户"), parent) {
  // The date box is hidden with its label instead of being left out, because the inherited input()
  // reads dateCg in this dialog too.
  dateCg->hide();
  form->labelForField(dateCg)->hide();
}

void TF_Yhzh_Modi::FormActivate() {
  const auto r = dm().db().query("SELECT * FROM qmx_yhzh WHERE id=?", {editId});
  if (r.empty()) return;
  ttype->setText(r.text(0, "yh_type").trimmed());
  tname->setText(r.text(0, "yh_name"));
  tnote->setText(r.text(0, "yh_note"));
  tzje->setValue(r.number(0, "yh_zje"));
  // The label stays; the amount is for an account without business only.
  tzje->setVisible(!finance::accountHasBusiness(dm().db(), r.text(0, "yh_name")));
  ttype->setFocus();
}

void TF_Yhzh_Modi::save() {
  // isHidden() tells whether FormActivate() hid the amount box itself. isVisible() is also false
  // whenever the dialog is off screen, so it would pass false even for an account whose amount was
  // open to change.
  finance::modifyAccount(dm().db(), editId, input(), !tzje->isHidden(), state::curOperatorName);
}
