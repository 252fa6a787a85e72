/*
 * Adds a first panel to the generic import wizard, where one level and one discount method are
 * chosen for the imported members, and two tick boxes to the wizard's own panels. FormActivate
 * refills the lists and starts at the new panel, btnNext1Click moves on to the field panel, and
 * options() adds the four choices to those of the base class.
 */
#include "members/hygl_import.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "coreui/combofill.h"
#include "masterdata/import/importgrids.h"
#include "platform/ui/combobox.h"
#include "platform/ui/guard.h"

TF_Hygl_Import::TF_Hygl_Import(QWidget* parent)
    : ImportWizard(importing::Target::Members,
                   {QStringLiteral("请选择要导入的字段"), QString(), QStringLiteral("选择要导入的 会员资料"),
                    QStringLiteral("选择要导入的 会员资料（共"), QString(), QStringLiteral("会员资料")},
                   parent) {
  setObjectName("TF_Hygl_Import");
  setWindowTitle(QStringLiteral("导入会员信息"));
  closeAfterImport_ = true;

  RzPanel1 = new QWidget;
  RzPanel1->setObjectName("RzPanel1");
  auto* p1 = new QVBoxLayout(RzPanel1);
  p1->addWidget(importing::heading(QStringLiteral("请选择会员等级及优惠方式"), RzPanel1));
  auto* form = new QFormLayout;
  comHyfl = new QComboBox;
  comHyyh = new QComboBox;
  form->addRow(QStringLiteral("会员等级"), comHyfl);
  form->addRow(QStringLiteral("优惠方式"), comHyyh);
  p1->addLayout(form);
  p1->addStretch();
  auto* b1 = new QHBoxLayout;
  b1->addStretch();
  btnNext1 = new QPushButton(QStringLiteral("下一步"));
  auto* btnExit1 = new QPushButton(QStringLiteral("取消"));
  b1->addWidget(btnNext1);
  b1->addWidget(btnExit1);
  p1->addLayout(b1);
  // Inserting at 0 shifts the index of the panels already in the stack, so the code here switches
  // panels by widget and not by number.
  stack->insertWidget(0, RzPanel1);

  chkAutoBH = new QCheckBox(QStringLiteral("自动编号"));
  chkAutoBH->setObjectName("chkAutoBH");
  fieldOptions->layout()->addWidget(chkAutoBH);
  // QLayout itself has no addStretch, so the cast relies on the base class having given
  // fieldOptions, and rowOptions below, a QHBoxLayout.
  static_cast<QHBoxLayout*>(fieldOptions->layout())->addStretch();
  chkName = new QCheckBox(QStringLiteral("会员名称不允许重复"));
  chkName->setObjectName("chkName");
  static_cast<QHBoxLayout*>(rowOptions->layout())->addWidget(chkName);
  static_cast<QHBoxLayout*>(rowOptions->layout())->addStretch();

  ui::connectGuarded(btnNext1, &QPushButton::clicked, this, &TF_Hygl_Import::btnNext1Click);
  connect(btnPrev3, &QPushButton::clicked, this, [this] { stack->setCurrentWidget(RzPanel1); });
  connect(btnExit1, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Hygl_Import::FormActivate() {
  importedTotal_ = 0;
  // The lists are read again on each activation, so levels and methods added meanwhile can be
  // chosen.
  fillCodeCombo(comHyfl, QStringLiteral("qmx_hyfl"), QStringLiteral("hl_name"), QStringLiteral("hl_sn"),
                QStringLiteral("id"), QString());
  fillCodeCombo(comHyyh, QStringLiteral("qmx_hyyh"), QStringLiteral("hh_name"), QStringLiteral("hh_sn"),
                QStringLiteral("id"), QString());
  comHyfl->setCurrentIndex(0);
  comHyyh->setCurrentIndex(0);
  chkAutoBH->setChecked(true);
  chkAll->setChecked(true);
  resetFieldStep();
  stack->setCurrentWidget(RzPanel1);
}

void TF_Hygl_Import::btnNext1Click() {
  // Also done in FormActivate; repeating it here resets the field step when the user went back to
  // the first panel and comes forward again.
  resetFieldStep();
  stack->setCurrentWidget(RzPanel3);
}

importing::Options TF_Hygl_Import::options() const {
  // Start from the base options, or the settings made on the wizard's own panels would be lost.
  importing::Options o = ImportWizard::options();
  o.autoNumber = chkAutoBH->isChecked();
  o.uniqueNames = chkName->isChecked();
  o.levelSn = comboCode(comHyfl);
  o.methodSn = comboCode(comHyyh);
  return o;
}
