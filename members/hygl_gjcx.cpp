/*
 * Builds the advanced member search dialog and turns its controls into a members::AdvancedSearch.
 * The constructor lays out one row per criterion, a tick box followed by the fields it enables.
 * FormActivate reloads the discount methods and puts the rows back to their defaults, so nothing
 * entered earlier carries over. save() runs no query; it only marks the dialog as confirmed
 * through the shared state::editMode, and criteria() then reads the ticked rows straight from the
 * controls.
 */
#include "members/hygl_gjcx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "core/state/state.h"
#include "members/querygrid.h"
#include "platform/grid/numberedit.h"
#include "core/state/dates.h"
#include "platform/ui/datebox.h"

namespace {

const QString kDate = QStringLiteral("yyyy-MM-dd");

// Moves the fields into a new row widget, which then owns them, and ties their enabled state to
// the tick box. The connection only carries changes: a field starts out enabled beside an unticked
// box until FormActivate toggles it.
QWidget* rowOf(QWidget* parent, QCheckBox* tick, std::initializer_list<QWidget*> fields) {
  auto* row = new QWidget(parent);
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(tick);
  for (QWidget* f : fields) {
    f->setParent(row);
    l->addWidget(f);
    QObject::connect(tick, &QCheckBox::toggled, f, &QWidget::setEnabled);
  }
  l->addStretch(1);
  return row;
}

QComboBox* operators() {
  auto* c = new QComboBox;
  c->addItems({QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<")});
  return c;
}

// Pairs the operator's own text with the number, so ">" and 100 become {">", 100}.
members::NumberCriterion criterion(const QComboBox* op, const grid::NumberEdit* value) {
  return {op->currentText(), value->value()};
}

}  // namespace

TF_Hygl_Gjcx::TF_Hygl_Gjcx(QWidget* parent)
    : EditDialog("TF_Hygl_Gjcx", QStringLiteral("高级查询"), QStringLiteral("确定"), QStringLiteral("取消"), parent) {
  chkMethod = new QCheckBox(QStringLiteral("优惠方式"));
  cbMethod = new QComboBox;
  addRow(QString(), rowOf(this, chkMethod, {cbMethod}));
  // Takes the member pointers by reference, so one call both creates the three controls and stores
  // them in the class.
  const auto number = [this](const char* caption, QCheckBox*& tick, QComboBox*& op, grid::NumberEdit*& edit, int places) {
    tick = new QCheckBox(QString::fromUtf8(caption));
    op = operators();
    edit = new grid::NumberEdit;
    edit->setDecimalPlaces(places);
    addRow(QString(), rowOf(this, tick, {op, edit}));
  };
  number("会员积分", chkPoints, cbPointsOp, edtPoints, 0);
  number("累计消费", chkSpent, cbSpentOp, edtSpent, 2);
  number("卡内金额", chkStored, cbStoredOp, edtStored, 2);
  const auto dates = [this](const char* caption, QCheckBox*& tick, QDateEdit*& from, QDateEdit*& to) {
    tick = new QCheckBox(QString::fromUtf8(caption));
    from = ui::dateBox(nullptr);
    to = ui::dateBox(nullptr);
    addRow(QString(), rowOf(this, tick, {from, to}));
  };
  dates("出生日期", chkBirthday, dtSr1, dtSr2);
  dates("加入日期", chkJoined, dtJr1, dtJr2);
  dates("失效日期", chkExpires, dtDq1, dtDq2);
  chkIdNumber = new QCheckBox(QStringLiteral("证件号码"));
  edtIdNumber = new QLineEdit;
  addRow(QString(), rowOf(this, chkIdNumber, {edtIdNumber}));
  chkAddress = new QCheckBox(QStringLiteral("联系地址"));
  edtAddress = new QLineEdit;
  addRow(QString(), rowOf(this, chkAddress, {edtAddress}));
}

void TF_Hygl_Gjcx::FormActivate() {
  // Without this, every activation would append the discount methods a second time.
  cbMethod->clear();
  const db::ResultSet m = dm().db().query(QStringLiteral("select hh_sn, hh_name from qmx_hyyh order by id"));
  // The name is shown and hh_sn travels as item data, which criteria() reads back.
  for (int i = 0; i < m.size(); ++i) cbMethod->addItem(m.text(i, "hh_name"), m.text(i, "hh_sn"));
  for (QCheckBox* c : {chkMethod, chkPoints, chkSpent, chkStored, chkBirthday, chkJoined, chkExpires, chkIdNumber,
                       chkAddress}) {
    c->setChecked(true);  // toggled both ways, so every field follows its box
    c->setChecked(false);
  }
  for (QComboBox* c : {cbPointsOp, cbSpentOp, cbStoredOp}) c->setCurrentIndex(0);
  for (grid::NumberEdit* e : {edtPoints, edtSpent, edtStored}) e->setValue(0);
  const QDate today = dates::currentDate();
  // 360 months is 30 years, so on 2024-05-20 the birthday range starts at 1994-05-20. The expiry
  // range below would then run from 2024-05-20 to 2024-05-23.
  dtSr1->setDate(today.addMonths(-360));
  dtSr2->setDate(today);
  dtJr1->setDate(today);
  dtJr2->setDate(today);
  dtDq1->setDate(today);
  dtDq2->setDate(today.addDays(3));
  edtIdNumber->clear();
  edtAddress->clear();
}

// An unticked row leaves its member of AdvancedSearch as default-constructed, whatever its
// disabled fields still hold. Dates leave as yyyy-MM-dd text.
members::AdvancedSearch TF_Hygl_Gjcx::criteria() const {
  members::AdvancedSearch a;
  if (chkMethod->isChecked()) a.methodSn = cbMethod->currentData().toString();
  if (chkPoints->isChecked()) a.points = criterion(cbPointsOp, edtPoints);
  if (chkSpent->isChecked()) a.spent = criterion(cbSpentOp, edtSpent);
  if (chkStored->isChecked()) a.stored = criterion(cbStoredOp, edtStored);
  if (chkBirthday->isChecked()) a.birthday = members::DateRange{dtSr1->date().toString(kDate), dtSr2->date().toString(kDate)};
  if (chkJoined->isChecked()) a.joined = members::DateRange{dtJr1->date().toString(kDate), dtJr2->date().toString(kDate)};
  if (chkExpires->isChecked()) a.expires = members::DateRange{dtDq1->date().toString(kDate), dtDq2->date().toString(kDate)};
  if (chkIdNumber->isChecked()) a.idNumber = sanitizeText(edtIdNumber->text());
  if (chkAddress->isChecked()) a.address = sanitizeText(edtAddress->text());
  return a;
}

void TF_Hygl_Gjcx::save() { state::editMode = QStringLiteral("1"); }
