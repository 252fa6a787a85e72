/*
 * Edits an existing member in the form inherited from TF_Hygl_Add. The opener sets editSn first;
 * FormActivate then loads that member's row and picture into the fields, and btnOKClick writes the
 * input back and closes the dialog only when that worked.
 */
#include "members/hygl_modi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "coreui/combofill.h"
#include "coreui/formats.h"
#include "masterdata/products/spxxgl_pic.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/combobox.h"
#include "platform/ui/guard.h"
#include "core/state/dates.h"

TF_Hygl_Modi::TF_Hygl_Modi(QWidget* parent) : TF_Hygl_Add("TF_Hygl_Modi", QStringLiteral("修改会员信息"), parent) {}

void TF_Hygl_Modi::FormActivate() {
  // Stays true until the picture is shown, marking the changes made to the fields in between as
  // loading and not as typing.
  filling_ = true;
  cameraName_ = QStringLiteral("HY") + editSn;
  cameraWaiting_ = false;
  // Both lists must be filled before the row is read, since select() below can only choose a code
  // that is already in them.
  fillCodeCombo(comHyyh, QStringLiteral("qmx_hyyh"), QStringLiteral("hh_name"), QStringLiteral("hh_sn"),
                QStringLiteral("id"), QString());
  fillCodeCombo(comHyfl, QStringLiteral("qmx_hyfl"), QStringLiteral("hl_name"), QStringLiteral("hl_sn"),
                QStringLiteral("id"), QString());
  const db::ResultSet r =
      dm().db().query(QStringLiteral("select * from qmx_hyxx where hy_sn=? order by id limit 1"), {editSn});
  for (QLineEdit* e : {hy_mm, hy_mm1, tpic}) e->clear();
  // These four are shown for information and stay locked.
  for (QWidget* w : std::initializer_list<QWidget*>{hy_jf, hy_zhje, hy_bh, hy_jrrq}) w->setEnabled(false);
  if (!r.empty()) {
    // Looks the code up item by item; a code that is not in the list leaves the selection as it
    // was.
    auto select = [](QComboBox* c, const QString& code) {
      for (int i = 0; i < c->count(); ++i)
        if (comboCode(c, i) == code) c->setCurrentIndex(i);
    };
    select(comHyfl, r.text(0, "hl_sn"));
    select(comHyyh, r.text(0, "hh_sn"));
    hy_bh->setText(r.text(0, "hy_bh"));
    hy_name->setText(r.text(0, "hy_name"));
    // Converted to an integer first, because QString::number would print a double of 1234567 as
    // 1.23457e+06.
    hy_jf->setText(QString::number(qlonglong(r.number(0, "hy_jf"))));
    formats::setAmountEditFormat(hy_zhje);
    hy_zhje->setValue(r.number(0, "hy_zhje"));
    chkStatus->setChecked(r.number(0, "hy_status") != 0);
    chkSj->setChecked(r.number(0, "hy_sj") != 0);
    const bool expires = r.number(0, "hy_qx") != 0;
    chkQx->setChecked(expires);
    const QDate expiry = QDate::fromString(r.text(0, "hy_dqrq"), QStringLiteral("yyyy-MM-dd"));
    // A member without expiry, or with an unreadable date, gets today plus 12 months as a
    // proposal; the field is open only when hy_qx is set.
    hy_dqrq->setDate(expires && expiry.isValid() ? expiry : dates::currentDate().addMonths(12));
    hy_dqrq->setEnabled(expires);
    const QDate birthday = QDate::fromString(r.text(0, "hy_sr"), QStringLiteral("yyyy-MM-dd"));
    if (birthday.isValid()) hy_sr->setDate(birthday);
    hy_jrrq->setDate(QDate::fromString(r.text(0, "hy_jrrq"), QStringLiteral("yyyy-MM-dd")));
    comSex->setCurrentText(r.text(0, "hy_sex").isEmpty() ? comSex->currentText() : r.text(0, "hy_sex"));
    hy_mobile->setText(r.text(0, "hy_mobile"));
    hy_tele->setText(r.text(0, "hy_tele"));
    hy_note->setText(r.text(0, "hy_note"));
  }
  showPicture(photos::picturePath(QStringLiteral("HY") + editSn + QStringLiteral(".jpg")));
  filling_ = false;
  hy_name->setFocus();
}

bool TF_Hygl_Modi::btnOKClick() {
  const members::NewMember m = input();
  // The guard reports whether the block ran through. The member is written before the picture, so
  // a refused change leaves the picture file alone, and the dialog stays open with the input.
  const bool saved = ui::guard(this, [&] {
    members::modifyMember(dm().db(), editSn, m, members::TopUpContext::fromSettings());
    // A camera picture is already the member's own file.
    if (!tpic->text().isEmpty() && !cameraWaiting_) photos::savePic(tpic->text(), QStringLiteral("HY") + editSn + QStringLiteral(".jpg"));
  });
  if (!saved) return false;
  accept();
  return true;
}
