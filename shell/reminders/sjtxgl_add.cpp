/*
 * Builds the dialog for one product reminder and translates between its widgets and a
 * reminders::Reminder. FormActivate refills the lists and puts a default reminder into the widgets
 * through show; btnOKClick reads them back through fields and passes the result to reminders::add.
 * The lists have to be filled before show runs, because show finds the product and the target by
 * searching the combo items.
 */
#include "shell/reminders/sjtxgl_add.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "platform/base/errors.h"
#include "platform/ui/guard.h"

TF_Sjtxgl_Add::TF_Sjtxgl_Add(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Sjtxgl_Add");
  setWindowTitle(QStringLiteral("添加商品提醒"));
  auto* group = new QGroupBox(QStringLiteral("提醒设置"), this);
  auto* form = new QFormLayout(group);
  cbGoods = new QComboBox(group);
  form->addRow(QStringLiteral("提醒商品："), cbGoods);
  rbStock = new QRadioButton(QStringLiteral("库存报警提醒"), group);
  rbExpiry = new QRadioButton(QStringLiteral("商品过期提醒"), group);
  spnDays = new QSpinBox(group);
  spnDays->setRange(0, 9999);
  auto* content = new QHBoxLayout;
  content->addWidget(rbStock);
  content->addWidget(rbExpiry);
  content->addWidget(new QLabel(QStringLiteral("提醒还有"), group));
  content->addWidget(spnDays);
  content->addWidget(new QLabel(QStringLiteral("天到期的商品"), group));
  form->addRow(QStringLiteral("提醒内容："), content);
  cbKind = new QComboBox(group);
  // The item order matters as well as the data: show selects a kind by the index kind - 1, so the
  // kinds must run from 1 without gaps.
  for (int k = reminders::Once; k <= reminders::Monthly; ++k) cbKind->addItem(reminders::kindCaption(k), k);
  form->addRow(QStringLiteral("提醒方式："), cbKind);
  cbTarget = new QComboBox(group);
  form->addRow(QStringLiteral("提醒对象："), cbTarget);

  // cbKind's index picks the page directly, so the pages must be added in the order of the kinds:
  // date, blank, weekdays, day of the month.
  panels = new QStackedWidget(group);
  dateOnce = new QDateEdit(panels);
  dateOnce->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  dateOnce->setCalendarPopup(true);
  panels->addWidget(dateOnce);
  // The second kind has nothing to enter. Its blank page keeps the weekdays at index 2 and the day
  // of the month at index 3.
  panels->addWidget(new QWidget(panels));
  auto* week = new QWidget(panels);
  auto* weekRow = new QHBoxLayout(week);
  const QStringList names{"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
  for (const QString& n : names) {
    auto* c = new QCheckBox(n, week);
    weekdays << c;
    weekRow->addWidget(c);
  }
  panels->addWidget(week);
  auto* month = new QWidget(panels);
  auto* monthRow = new QHBoxLayout(month);
  cbDay = new QComboBox(month);
  // Day 5 is shown as "05" but carries the integer 5, and sits at index 4, which show relies on.
  for (int d = 1; d <= 31; ++d) cbDay->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')), d);
  monthRow->addWidget(cbDay);
  monthRow->addWidget(new QLabel(QStringLiteral("日"), month));
  panels->addWidget(month);
  form->addRow(QStringLiteral("提醒时间："), panels);

  auto* ok = new QPushButton(QStringLiteral("确定(F5)"), this);
  auto* cancel = new QPushButton(QStringLiteral("退出(Esc)"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);

  connect(cbKind, &QComboBox::currentIndexChanged, panels, &QStackedWidget::setCurrentIndex);
  // The two buttons exclude each other, so this one signal covers both directions: the stock alarm
  // disables the days and zeroes them, the expiry reminder enables them and proposes 10.
  connect(rbStock, &QRadioButton::toggled, this, [this](bool on) {
    spnDays->setEnabled(!on);
    spnDays->setValue(on ? 0 : 10);
  });
  ui::connectGuarded(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}


// Runs at each activation, so product changes are picked up and a `today` assigned after
// construction takes effect. Products with a nonzero g_jy and the code 00000000 are not offered.
void TF_Sjtxgl_Add::fillLists() {
  db::Database& db = dm().db();
  cbTarget->clear();
  cbTarget->addItems(reminders::targets(db));
  cbGoods->clear();
  const db::ResultSet goods = db.query(
      QStringLiteral("select g_sn, g_name from qmx_goods where coalesce(g_jy, 0) = 0 and g_sn <> '00000000' "
                     "order by id"));
  // The caption joins code and name for reading; the bare code is the item data that show searches
  // and fields returns.
  for (int i = 0; i < goods.size(); ++i)
    cbGoods->addItem(goods.text(i, "g_sn") + QLatin1Char(' ') + goods.text(i, "g_name"), goods.text(i, "g_sn"));
  dateOnce->setDate(today);
}

void TF_Sjtxgl_Add::FormActivate() {
  fillLists();
  reminders::Reminder r;
  r.date = state::openerTag == QLatin1String("zmhz") ? today : dateOnce->date();
  show(r);
  // A reminder is always about a product: the first one is offered.
  if (cbGoods->count() > 0) cbGoods->setCurrentIndex(0);
}

// A product that is not in the list gives index -1 and leaves the box without a selection, while
// an unknown target falls back to the first item.
void TF_Sjtxgl_Add::show(const reminders::Reminder& r) {
  const int g = cbGoods->findData(r.goodsSn);
  cbGoods->setCurrentIndex(g);
  (r.stockAlarm ? rbStock : rbExpiry)->setChecked(true);
  // The days must be set after the radio button, whose toggled handler overwrites them with 0 or
  // 10.
  spnDays->setEnabled(!r.stockAlarm);
  spnDays->setValue(r.stockAlarm ? 0 : r.days);
  // Kind 3 becomes index 2, the weekday page; a kind outside 1 to 4 is clamped to the nearest end.
  cbKind->setCurrentIndex(qBound(0, r.kind - 1, 3));
  panels->setCurrentIndex(cbKind->currentIndex());
  cbTarget->setCurrentIndex(qMax(0, cbTarget->findText(r.target)));
  // An invalid date leaves the one fillLists has put there.
  if (r.date.isValid()) dateOnce->setDate(r.date);
  for (int d = 1; d <= 7; ++d) weekdays[d - 1]->setChecked(r.weekdays.contains(d));
  cbDay->setCurrentIndex(qBound(0, r.dayOfMonth - 1, 30));
}

// Collects the fields of all pages, hidden ones included, so the kind decides which of them mean
// something. Without a selected product goodsSn is empty.
reminders::Reminder TF_Sjtxgl_Add::fields() const {
  reminders::Reminder r;
  r.goodsSn = cbGoods->currentData().toString();
  r.target = cbTarget->currentText();
  r.kind = cbKind->currentData().toInt();
  r.date = dateOnce->date();
  for (int d = 1; d <= 7; ++d)
    if (weekdays[d - 1]->isChecked()) r.weekdays << d;
  r.dayOfMonth = cbDay->currentData().toInt();
  r.stockAlarm = rbStock->isChecked();
  r.days = spnDays->value();
  return r;
}

// The dialog closes only after the reminder is stored; an exception from add skips accept and
// leaves the entries on screen.
void TF_Sjtxgl_Add::btnOKClick() {
  // Without a product the reminder could never be listed.
  if (cbGoods->currentIndex() < 0) return;
  reminders::add(dm().db(), fields(), state::curOperatorName, today);
  accept();
}
