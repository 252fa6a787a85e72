/*
 * Keeps the list of supplier types and lets one be picked for the dialog that opened it. Adding,
 * changing and deleting go through the partners rules, and leaving by the exit button records the
 * focused type.
 */
#include "masterdata/partners/ghsgl_type.h"

#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "masterdata/partners/rules/partners.h"
#include "platform/base/messages.h"
#include "platform/ui/inputfilter.h"

TF_Ghsgl_Type::TF_Ghsgl_Type(QWidget* parent)
    : PanelList("TF_Ghsgl_Type", QStringLiteral("基本资料设置"), "Q_GhsType", QStringLiteral("供货商类型设置"),
                QStringLiteral("供货商类型："), 32, {"gt_sn", "gt_name", "gt_default"}, parent) {
  setColumns({{"gt_sn", QStringLiteral("编号")},
              {"gt_name", QStringLiteral("供货商类型")},
              {"gt_default", QStringLiteral("默认选择"), grid::kTickFormat}});
  inputfilter::install(edtName);
  addButton(QStringLiteral("删除"), [this] { btnDelClick(); });
  addButton(QStringLiteral("退出"), [this] { btnExitClick(); });
  resize(520, 420);
}

// Each activation drops an edit left open and reads the types anew.
void TF_Ghsgl_Type::FormActivate() {
  setEditing(false);
  openList(QStringLiteral("select * from qmx_ghstype order by id"));
}

QString TF_Ghsgl_Type::addRow(const QString& typedName, bool isDefault) {
  return partners::addSupplierType(dm().db(), typedName, isDefault);
}

void TF_Ghsgl_Type::modifyRow(qint64 id, const QString& typedName, bool isDefault) {
  partners::modifySupplierType(dm().db(), id, typedName, isDefault);
}

void TF_Ghsgl_Type::btnDelClick() {
  if (!hasRows()) return;
  // Runs before the question, so nobody is asked about a type that cannot go. Its result is not
  // used: it stops the deletion only by throwing.
  partners::checkSupplierTypeDeletable(dm().db(), currentText("gt_name"));
  if (!msg::ask(QStringLiteral("您确定要删除当前类型吗！"), msg::kNoticeTitle)) return;
  partners::deleteSupplierType(dm().db(), currentValue("id").toLongLong());
  reopen();
}

void TF_Ghsgl_Type::btnExitClick() {
  // The focused type goes back to the opening dialog, even when only looked at.
  handedBack = hasRows();
  chosenName = hasRows() ? currentText("gt_name") : QString();
  accept();
}
