/*
 * Collects four search texts for the warehouse list. Saving copies them, trimmed, from the edits
 * into the public strings and touches no database; activation only moves the focus, so the
 * previous texts remain.
 */
#include "masterdata/places/ckgl_search.h"

#include <QLineEdit>

#include "platform/ui/inputfilter.h"

TF_Ckgl_Search::TF_Ckgl_Search(QWidget* parent)
    : EditDialog("TF_Ckgl_Search", QStringLiteral("仓库查找"), QStringLiteral("查询(F5)"), QStringLiteral("退出(Esc)"),
                 parent) {
  const std::pair<QLineEdit**, const char*> boxes[] = {
      {&edtName, "仓库名称："}, {&edtFzr, "负  责  人："}, {&edtTele, "联系电话："}, {&edtAddress, "仓库地址："}};
  // Creates each edit through its member pointer, so the members are usable only after this loop.
  for (const auto& [box, label] : boxes) {
    *box = addField(QString::fromUtf8(label), new QLineEdit(this));
    (*box)->setMaxLength(32);
    inputfilter::install(*box);
  }
}

void TF_Ckgl_Search::FormActivate() { edtName->setFocus(); }

void TF_Ckgl_Search::save() {
  name = edtName->text().trimmed();
  fzr = edtFzr->text().trimmed();
  tele = edtTele->text().trimmed();
  address = edtAddress->text().trimmed();
}
