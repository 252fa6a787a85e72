/*
 * Fits the shared field and row steps to customers and suppliers, which differ here only in
 * target, texts and window name.
 */
#include "masterdata/import/partnerimport.h"

#include <QHBoxLayout>
#include <QStackedWidget>

#include "platform/ui/guard.h"

namespace {
const QString kFirstRowNote = QStringLiteral("Excel表格的第一行为标题信息,即导入数据的项目名称");
}

PartnerImportWizard::PartnerImportWizard(importing::Target target, const Texts& texts, QWidget* parent)
    : ImportWizard(target, texts, parent) {
  // The base constructor gave rowOptions a QHBoxLayout, so the cast holds. The stretch after the
  // tick box keeps it at the left.
  static_cast<QHBoxLayout*>(rowOptions->layout())->addStretch();
}


// The last showing may have ended on the row step with a count above zero, so panel, count and
// mapping all start over.
void PartnerImportWizard::FormActivate() {
  importedTotal_ = 0;
  stack->setCurrentWidget(RzPanel3);
  resetFieldStep();
}

// The texts fill Texts by position and must keep its declared order.
TF_Khgl_Import::TF_Khgl_Import(QWidget* parent)
    : PartnerImportWizard(importing::Target::Customers,
                          {QStringLiteral("请选择要导入的字段"), kFirstRowNote, QStringLiteral("选择要导入的客户"),
                           QStringLiteral("选择要导入的 客户资料（共"), QStringLiteral("说明：不能导入重复的客户名称"),
                           QStringLiteral("客户名称")},
                          parent) {
  setObjectName("TF_Khgl_Import");
  setWindowTitle(QStringLiteral("导入客户数据"));
}

TF_Ghsgl_Import::TF_Ghsgl_Import(QWidget* parent)
    : PartnerImportWizard(importing::Target::Suppliers,
                          {QStringLiteral("请选择要导入的字段"), kFirstRowNote, QStringLiteral("选择要导入的 供货商"),
                           QStringLiteral("选择要导入的 供货商资料（共"), QStringLiteral("说明：不能导入重复的供货商名称"),
                           QStringLiteral("供货商名称")},
                          parent) {
  setObjectName("TF_Ghsgl_Import");
  setWindowTitle(QStringLiteral("导入供货商信息"));
}
