/*
 * Offers an area and a type by which a statistics view limits its partners. The base dialog builds
 * both boxes and fills the areas on activation, then has the subclass fill the types from the
 * supplier or customer type table. The choice is read from the boxes after the dialog has closed,
 * with an empty string for "all".
 */
#include "reports/sales/spxstj_gj.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "coreui/combofill.h"
#include "platform/ui/combobox.h"
#include "reports/sales/filterdialog.h"

namespace {
const QString kAllAreas = QStringLiteral("所有地区");
const QString kAllTypes = QStringLiteral("所有类型");
}  // namespace

PartnerAreaTypeDialog::PartnerAreaTypeDialog(const QString& objectName, QWidget* parent) : BaseDialog(parent) {
  setObjectName(objectName);
  setWindowTitle(QStringLiteral("高级查询"));
  comDq = new QComboBox;
  comLx = new QComboBox;
  comDq->setObjectName(QStringLiteral("comDq"));
  comLx->setObjectName(QStringLiteral("comLx"));
  QPushButton* ok = layOutFilterDialog(*this, {{QStringLiteral("所属地区："), comDq}, {QStringLiteral("类型："), comLx}});
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void PartnerAreaTypeDialog::FormActivate() {
  fillCodeCombo(comDq, QStringLiteral("qmx_zone"), QStringLiteral("z_name"), QStringLiteral("z_sn"), QStringLiteral("id"),
                kAllAreas);
  fillTypes();
}

// The entry for all areas becomes an empty string, which callers take as no limit; the caption
// itself must not reach a query.
QString PartnerAreaTypeDialog::area() const {
  const QString t = comDq->currentText();
  return t == kAllAreas ? QString() : t;
}

TF_Spxstj_Ghs::TF_Spxstj_Ghs(QWidget* parent) : PartnerAreaTypeDialog(QStringLiteral("TF_Spxstj_Ghs"), parent) {}

void TF_Spxstj_Ghs::fillTypes() {
  fillCodeCombo(comLx, QStringLiteral("qmx_ghstype"), QStringLiteral("gt_name"), QStringLiteral("gt_sn"),
                QStringLiteral("id"), kAllTypes);
}

// Supplier types are passed on by name.
QString TF_Spxstj_Ghs::type() const {
  const QString t = comLx->currentText();
  return t == kAllTypes ? QString() : t;
}

TF_Spxstj_Kh::TF_Spxstj_Kh(QWidget* parent) : PartnerAreaTypeDialog(QStringLiteral("TF_Spxstj_Kh"), parent) {}

void TF_Spxstj_Kh::fillTypes() {
  fillCodeCombo(comLx, QStringLiteral("qmx_khtype"), QStringLiteral("kt_name"), QStringLiteral("kt_sn"),
                QStringLiteral("id"), kAllTypes);
}

// Customer types are passed on by the code behind the entry, unlike supplier types, so the two
// results must not be mixed.
QString TF_Spxstj_Kh::type() const { return comLx->currentText() == kAllTypes ? QString() : comboCode(comLx); }
