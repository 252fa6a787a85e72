/*
 * Edits one product's purchase and sale price, discount, stop flag and promotion. Activation takes
 * the product number from shared state, keeps it in goodsSn_, reads the stored prices and fills
 * the widgets. A save collects the widgets through entered() and hands them to the pricing rules
 * under the kept number, so activation has to come first. In between, the promotion group and the
 * period box refill or enable the fields that depend on them.
 */
#include "masterdata/prices/spxxgl_tj.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/dates.h"
#include "core/state/state.h"
#include "coreui/formats.h"
#include "masterdata/prices/typedvalue.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/guard.h"

TF_Spxxgl_Tj::TF_Spxxgl_Tj(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Spxxgl_Tj");
  setWindowTitle(QStringLiteral("调价管理"));
  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  edtName = new QLineEdit;
  edtName->setReadOnly(true);
  edtCode = new QLineEdit;
  edtCode->setReadOnly(true);
  edtJj = new grid::NumberEdit;
  edtSj = new grid::NumberEdit;
  edtDzll = new grid::NumberEdit;
  edtDzll->setToolTip(QStringLiteral("0.9为9折,1为不打折"));
  form->addRow(QStringLiteral("商品名称："), edtName);
  form->addRow(QStringLiteral("商品编号："), edtCode);
  form->addRow(QStringLiteral("商品进价："), edtJj);
  form->addRow(QStringLiteral("商品售价："), edtSj);
  form->addRow(QStringLiteral("商品折扣："), edtDzll);
  root->addLayout(form);
  chkJy = new QCheckBox(QStringLiteral("该商品停止使用"));
  root->addWidget(chkJy);

  grpTj = new QGroupBox(QStringLiteral("该商品是特价商品"));
  // Qt disables the children of a checkable group while it is unticked, so the promotion prices
  // and the period can be edited only with the box ticked.
  grpTj->setCheckable(true);
  auto* g = new QGridLayout(grpTj);
  edtTj = new grid::NumberEdit;
  edtHyj = new grid::NumberEdit;
  for (grid::NumberEdit* e : {edtJj, edtSj, edtDzll, edtTj, edtHyj}) acceptNumbersOnly(e);
  g->addWidget(new QLabel(QStringLiteral("商品特价：")), 0, 0);
  g->addWidget(edtTj, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("会员特价：")), 0, 2);
  g->addWidget(edtHyj, 0, 3);
  chkTjqx = new QCheckBox(QStringLiteral("该商品有特价期限"));
  g->addWidget(chkTjqx, 1, 0, 1, 4);
  dateKs = new QDateEdit;
  dateJs = new QDateEdit;
  timeKs = new QTimeEdit;
  timeJs = new QTimeEdit;
  for (QDateEdit* d : {dateKs, dateJs}) {
    d->setDisplayFormat(dates::kDate);
    d->setCalendarPopup(true);
  }
  for (QTimeEdit* t : {timeKs, timeJs}) t->setDisplayFormat(QStringLiteral("HH:mm"));
  g->addWidget(new QLabel(QStringLiteral("开始时间：")), 2, 0);
  g->addWidget(dateKs, 2, 1);
  g->addWidget(timeKs, 2, 2);
  g->addWidget(new QLabel(QStringLiteral("结束时间：")), 3, 0);
  g->addWidget(dateJs, 3, 1);
  g->addWidget(timeJs, 3, 2);
  root->addWidget(grpTj);

  QPushButton* save = addSaveExitButtons(this, root);
  connect(save, &QPushButton::clicked, this, [this] { btnSaveClick(); });
  // Clicked, not toggled: filling the fields at activation must not refill the prices.
  connect(grpTj, &QGroupBox::clicked, this, [this](bool on) { promotionToggled(on); });
  // Toggled here: a change made by code, as in promotionToggled, must update the date and time
  // fields too.
  connect(chkTjqx, &QCheckBox::toggled, this, [this](bool on) { periodToggled(on); });
}


void TF_Spxxgl_Tj::FormActivate() {
  // Copied, so that the save goes to the product on display even if curGoodsSn changes meanwhile.
  goodsSn_ = state::curGoodsSn;
  const db::ResultSet r =
      dm().db().query("select g_name, g_sn from qmx_goods where g_sn=? order by id limit 1", {goodsSn_});
  const pricing::Prices p = pricing::readPrices(dm().db(), goodsSn_);
  edtName->setText(r.text(0, "g_name"));
  edtCode->setText(r.text(0, "g_sn"));
  for (grid::NumberEdit* e : {edtJj, edtSj, edtTj, edtHyj}) formats::setAmountEditFormat(e);
  edtDzll->setDecimalPlaces(2);
  edtJj->setValue(p.jj);
  edtSj->setValue(p.sj);
  edtDzll->setValue(p.dzll);
  chkJy->setChecked(p.jy);

  const QDate today = dates::currentDate();
  grpTj->setChecked(p.tjsp);
  // Promotion prices stored for a product that is not on promotion are not shown; entered() then
  // returns 0 for both.
  edtTj->setValue(p.tjsp ? p.tj : 0);
  edtHyj->setValue(p.tjsp ? p.hyj : 0);
  const bool period = p.tjsp && p.tjqx;
  chkTjqx->setChecked(period);
  auto dateOr = [&](const QString& s) {
    const QDate d = dates::parseDate(s);
    return d.isValid() ? d : today;
  };
  // Tries the full time format first, then "HH:mm". Text that fits neither gives the fallback, so
  // a period without readable times runs from 00:00 to 23:59.
  auto timeOr = [](const QString& s, const QTime& fallback) {
    QTime t = QTime::fromString(s, dates::kTime);
    if (!t.isValid()) t = QTime::fromString(s, QStringLiteral("HH:mm"));
    return t.isValid() ? t : fallback;
  };
  dateKs->setDate(period ? dateOr(p.ksDate) : today);
  dateJs->setDate(period ? dateOr(p.jsDate) : today);
  timeKs->setTime(period ? timeOr(p.ksTime, QTime(0, 0)) : QTime(0, 0));
  timeJs->setTime(period ? timeOr(p.jsTime, QTime(23, 59)) : QTime(23, 59));
  // Called directly because setChecked emits toggled only on a change: a box that was unticked
  // already would leave the four fields enabled.
  periodToggled(period);
  edtJj->setFocus();
}

// Ticking starts both promotion prices from the sale price as it stands in the field, so a sale
// price of 120 gives 120 and 120, without a period. Unticking sets both to 0.
void TF_Spxxgl_Tj::promotionToggled(bool on) {
  if (on) {
    edtTj->setValue(typedValue(edtSj));
    edtHyj->setValue(typedValue(edtSj));
    chkTjqx->setChecked(false);
  } else {
    edtTj->setValue(0);
    edtHyj->setValue(0);
  }
  periodToggled(on && chkTjqx->isChecked());
}

void TF_Spxxgl_Tj::periodToggled(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{dateKs, timeKs, dateJs, timeJs}) w->setEnabled(on);
}

pricing::Prices TF_Spxxgl_Tj::entered() const {
  pricing::Prices p;
  p.jj = typedValue(edtJj);
  p.sj = typedValue(edtSj);
  p.dzll = typedValue(edtDzll);
  p.jy = chkJy->isChecked();
  p.tjsp = grpTj->isChecked();
  p.tj = typedValue(edtTj);
  p.hyj = typedValue(edtHyj);
  // The period box can stay ticked inside an unticked group, so it counts only together with the
  // promotion. The dates and times below are filled in either way.
  p.tjqx = p.tjsp && chkTjqx->isChecked();
  p.ksDate = dates::dateText(dateKs->date());
  p.jsDate = dates::dateText(dateJs->date());
  p.ksTime = timeKs->time().toString(dates::kTime);
  p.jsTime = timeJs->time().toString(dates::kTime);
  return p;
}

void TF_Spxxgl_Tj::btnSaveClick() {
  ui::guard(this, [&] {
    pricing::saveAdjustment(dm().db(), goodsSn_, entered(), state::curOperatorName, dates::today());
    // After the write: an exception from the save skips this, and the dialog stays open with what
    // was entered.
    accept();
  });
}
