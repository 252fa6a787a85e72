/*
 * Builds the filter dialogs of the statistics: a shared body of captioned fields over a button
 * row, and on it a filter by warehouse, staff, document kind and partner. All four fields exist
 * whatever the screen names, so the getters and FormActivate use them without asking which are
 * shown. FormActivate has to run before each use, since it alone fills the warehouse and staff
 * combos and clears the last answer. The partner is kept twice, as the box's text and as the code
 * of a picked row, and typing drops the code.
 */
#include "reports/sales/filterdialog.h"

#include <QComboBox>
#include <algorithm>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "coreui/combofill.h"
#include "coreui/documents/partnerpanel.h"
#include "coreui/stats/rules/conditions.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"

// Field i fills grid row i, caption in column 0 and widget in column 1. The labels and buttons are
// made without a parent; the dialog takes them over through its layout and deletes them.
QPushButton* layOutFilterDialog(QDialog& dialog, const QList<QPair<QString, QWidget*>>& fields) {
  auto* root = new QVBoxLayout(&dialog);
  auto* g = new QGridLayout;
  for (int i = 0; i < fields.size(); ++i) {
    g->addWidget(new QLabel(fields[i].first), i, 0);
    g->addWidget(fields[i].second, i, 1);
  }
  root->addLayout(g);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"));
  auto* exit = new QPushButton(QStringLiteral("退出(Esc)"));
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(exit);
  root->addLayout(buttons);
  QObject::connect(exit, &QPushButton::clicked, &dialog, &QDialog::reject);
  return ok;
}

namespace {
// FormActivate writes this caption and warehouseName compares with it, so both must use the one
// constant.
const QString kAllWarehouses = QStringLiteral("所有仓库");
}  // namespace

PartnerFilterDialog::PartnerFilterDialog(const Config& config, QWidget* parent) : BaseDialog(parent), config_(config) {
  setObjectName(config.objectName);
  setWindowTitle(config.title);
  comCk = new QComboBox(this);
  comUser = new QComboBox(this);
  comDj = new QComboBox(this);
  comDj->addItems(config.kinds);
  partnerBox = new QLineEdit(this);
  inputfilter::install(partnerBox);
  QList<QPair<QString, QWidget*>> fields;
  for (Field f : config.fields) switch (f) {
      case Field::Warehouse: fields.append({QStringLiteral("仓库："), comCk}); break;
      case Field::Staff: fields.append({QStringLiteral("业务员："), comUser}); break;
      case Field::Kind: fields.append({QStringLiteral("单据类型："), comDj}); break;
      case Field::Partner: fields.append({config.partnerCaption, partnerBox}); break;
    }
  // A field the screen does not name stays out of sight, at its first item.
  for (QWidget* w : std::initializer_list<QWidget*>{comCk, comUser, comDj, partnerBox})
    if (std::none_of(fields.begin(), fields.end(), [w](const auto& f) { return f.second == w; })) w->hide();
  QPushButton* ok = layOutFilterDialog(*this, fields);
  connect(ok, &QPushButton::clicked, this, [this] { confirmKey(); });
  PartnerPanel::Side side = config.customers ? PartnerPanel::customers() : PartnerPanel::suppliers();
  side.allCaption.clear();
  partners = new PartnerPanel(side, this);
  partners->hidePanel();
  // textEdited fires for typing only. The setText of a pick and the clear in FormActivate
  // therefore neither reopen the list nor drop the code.
  connect(partnerBox, &QLineEdit::textEdited, this, [this] {
    partnerSn_.clear();
    ui::guard(this, [this] {
      const QPoint at = partnerBox->mapTo(this, QPoint(0, partnerBox->height()));
      // In the dialog's coordinates, just under the box. The width is at least 520: a dialog 400
      // wide gives max(520, 392) = 520.
      partners->setGeometry(4, at.y() + 2, qMax(520, width() - 8), 240);
      partners->showFiltered(partnerBox->text().trimmed());
    });
  });
  connect(partners, &PartnerPanel::picked, this, [this](const QString& sn, const QString& name) {
    partnerSn_ = sn;
    partnerBox->setText(name);
  });
}

// The first call with the list open only hides it; the next one rejects. The exit button is wired
// straight to reject and skips this step.
void PartnerFilterDialog::closeKey() {
  if (partners->shown()) return partners->hidePanel();
  reject();
}

void PartnerFilterDialog::FormActivate() {
  confirmed_ = false;
  // Each opening starts without a partner.
  partnerSn_.clear();
  partnerBox->clear();
  partners->hidePanel();
  // The same warehouses as the screen's combo: a bound operator's own
  // without the "all" item.
  comCk->clear();
  // The item's data is an empty string, which warehouseSn hands out as "no warehouse chosen".
  if (!stats::operatorBound()) comCk->addItem(kAllWarehouses, QString());
  const db::ResultSet rows = dm().db().query(stats::warehouseChoices());
  for (int r = 0; r < rows.size(); ++r) comCk->addItem(rows.text(r, "ck_name"), rows.text(r, "ck_sn"));
  comCk->setCurrentIndex(0);
  fillUserCombo(comUser, config_.staffFlag, config_.allStaff);
  comUser->setCurrentIndex(0);
  comDj->setCurrentIndex(0);
}

// With the list open the key belongs to the list, so confirmed_ stays false and the dialog open
// until a second confirm.
void PartnerFilterDialog::confirmKey() {
  if (partners->shown()) return partners->btnGhsOKClick();
  confirmed_ = true;
  accept();
}

QString PartnerFilterDialog::partnerText() const { return sanitizeText(partnerBox->text().trimmed()); }

QString PartnerFilterDialog::warehouseSn() const { return comCk->currentData().toString(); }

QString PartnerFilterDialog::warehouseName() const {
  return comCk->currentText() == kAllWarehouses ? QString() : comCk->currentText();
}

// Item 0 is the "all" entry and -1 an empty combo; both give an empty name.
QString PartnerFilterDialog::staffName() const { return comUser->currentIndex() > 0 ? comUser->currentText() : QString(); }
