/*
 * Lets the user pick another date for a pending document and previews the number that goes with
 * it. setDocument has to run before FormActivate, because FormActivate takes the displayed number
 * and date as the baseline for later comparisons. Each date change then either restores that
 * baseline or replaces the displayed number.
 */
#include "coreui/documents/modidate.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "coreui/documents/documentdate.h"
#include "posting/store/docdate.h"

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
}

TF_ModiDate::TF_ModiDate(QWidget* parent) : BaseDialog(parent) {
  setWindowTitle(QStringLiteral("修改开单日期"));
  auto* lay = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  g->addWidget(new QLabel(QStringLiteral("单号：")), 0, 0);
  gldjh = new QLabel;
  gldjh->setStyleSheet(QStringLiteral("color:red;font-weight:bold"));
  g->addWidget(gldjh, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("开单日期：")), 1, 0);
  dateCg = new QDateEdit;
  dateCg->setDisplayFormat(kDateFormat);
  dateCg->setCalendarPopup(true);
  g->addWidget(dateCg, 1, 1);
  lay->addLayout(g);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* save = new QPushButton(QStringLiteral("保存(F5)"));
  auto* exit = new QPushButton(QStringLiteral("退出(Esc)"));
  buttons->addWidget(save);
  buttons->addWidget(exit);
  lay->addLayout(buttons);
  connect(save, &QPushButton::clicked, this, &TF_ModiDate::btnSaveClick);
  connect(exit, &QPushButton::clicked, this, &TF_ModiDate::reject);
  // setDate emits dateChanged too, so without loading_ filling the dialog would already compute a
  // number, against a baseline not yet taken.
  connect(dateCg, &QDateEdit::dateChanged, this, [this] {
    if (!loading_) dateCgChange();
  });
}

void TF_ModiDate::setDocument(const QString& docNo, const QString& date) {
  loading_ = true;
  gldjh->setText(docNo);
  // A time part is cut off: "2024-03-05 10:20:00" is read as "2024-03-05".
  dateCg->setDate(QDate::fromString(date.left(10), kDateFormat));
  loading_ = false;
}

QString TF_ModiDate::chosenDate() const { return dateCg->date().toString(kDateFormat); }

void TF_ModiDate::FormActivate() {
  oldNo_ = gldjh->text();
  oldDate_ = chosenDate();
}

void TF_ModiDate::dateCgChange() {
  const QString date = chosenDate();
  if (date == oldDate_) {
    gldjh->setText(oldNo_);
    return;
  }
  if (!futureDateConfirmed(date)) {
    // setDocument restores both fields under loading_, so putting the date back does not enter
    // this handler again.
    setDocument(oldNo_, oldDate_);
    return;
  }
  gldjh->setText(posting::dateDialogNumber(dm().db(), gldjh->text(), oldNo_, oldDate_, date));
}

void TF_ModiDate::btnSaveClick() {
  state::handoverTag = QStringLiteral("1");
  accept();
}
