/*
 * Collects four search texts for the employee list. The constructor creates the boxes from a
 * table, FormActivate() empties them, and save() puts the trimmed texts into the public strings,
 * which keep the previous search until the next save.
 */
#include "shell/admin/user_search.h"

#include <QLineEdit>

#include "platform/ui/inputfilter.h"

TF_User_Search::TF_User_Search(QWidget* parent) : EditDialog("TF_User_Search", QStringLiteral("员工查询"), {}, {}, parent) {
  // Holds the addresses of the member pointers, so the loop can assign the members themselves;
  // table order is row order.
  const std::pair<QLineEdit**, std::pair<const char*, int>> boxes[] = {
      {&edtName, {"员工姓名：", 64}}, {&edtDuty, {"所任职务：", 16}}, {&edtTele, {"联系电话：", 32}},
      {&edtAddress, {"联系地址：", 64}}};
  for (const auto& [box, field] : boxes) {
    *box = addField(QString::fromUtf8(field.first), new QLineEdit(this));
    (*box)->setMaxLength(field.second);
    inputfilter::install(*box);
  }
}

void TF_User_Search::FormActivate() {
  for (QLineEdit* e : {edtName, edtDuty, edtTele, edtAddress}) e->clear();
  edtName->setFocus();
}

void TF_User_Search::save() {
  name = edtName->text().trimmed();
  duty = edtDuty->text().trimmed();
  tele = edtTele->text().trimmed();
  address = edtAddress->text().trimmed();
}
