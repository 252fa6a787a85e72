/*
 * Builds the search dialog shared by the customer and supplier lists. The constructor takes
 * captions from the side's description and creates the boxes. FormActivate empties them and
 * reloads both combos, and save turns what was entered into criteria for the caller to read. The
 * two subclasses add nothing but the side and the object name.
 */
#include "masterdata/partners/partnersearch.h"

#include <QComboBox>
#include <QLineEdit>

#include "coreui/combofill.h"
#include "platform/ui/inputfilter.h"

PartnerSearch::PartnerSearch(partners::Side sideKind, const QString& objectName, QWidget* parent)
    : EditDialog(objectName, partners::info(sideKind).searchTitle, QStringLiteral("确定(F5)"),
                 QStringLiteral("取消(Esc)"), parent),
      side_(partners::info(sideKind)) {
  // Each entry pairs the address of a member pointer with its label and length limit. The members
  // are unset until the loop below has stored the new boxes through those addresses.
  const std::pair<QLineEdit**, std::pair<QString, int>> boxes[] = {
      {&edtName, {side_.noun + QStringLiteral("名称："), 64}},
      {&edtLxr, {QStringLiteral("联系人："), 16}},
      {&edtTele, {QStringLiteral("联系电话："), 32}},
      {&edtAddress, {QStringLiteral("联系地址："), 64}}};
  for (const auto& [box, field] : boxes) {
    *box = addField(field.first, new QLineEdit(this));
    (*box)->setMaxLength(field.second);
    inputfilter::install(*box);
  }
  comType = addField(side_.typeCaption + QStringLiteral("："), new QComboBox(this));
  comZone = addField(QStringLiteral("所属地区："), new QComboBox(this));
}

// The combos are refilled from the database on activation, so types and regions added since the
// last search can be chosen.
void PartnerSearch::FormActivate() {
  for (QLineEdit* e : {edtName, edtLxr, edtTele, edtAddress}) e->clear();
  if (side_.hasTypeCode)
    fillCxComboFromTable(comType, "qmx_khtype", "kt_name", "id", "1", {});
  else
    fillCxComboFromTable(comType, "qmx_ghstype", "gt_name", "id", "1", {});
  fillCxComboFromTable(comZone, "qmx_zone", "z_name", "id", "1", {});
  comType->setCurrentIndex(0);
  comZone->setCurrentIndex(0);
  edtName->setFocus();
}

void PartnerSearch::save() {
  // Readers of criteria depend on this order: name, contact, telephone, address, type, region. The
  // combos contribute their shown text, not a code, and an empty box leaves an empty string in its
  // place.
  criteria = {edtName->text().trimmed(),    edtLxr->text().trimmed(),  edtTele->text().trimmed(),
              edtAddress->text().trimmed(), comType->currentText().trimmed(), comZone->currentText().trimmed()};
}

TF_Khgl_Search::TF_Khgl_Search(QWidget* parent) : PartnerSearch(partners::Side::Customer, "TF_Khgl_Search", parent) {}
TF_Ghsgl_Search::TF_Ghsgl_Search(QWidget* parent)
    : PartnerSearch(partners::Side::Supplier, "TF_Ghsgl_Search", parent) {}
