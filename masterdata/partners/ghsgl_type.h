#pragma once
#include "coreui/lists/panellist.h"

// "基本资料设置": the supplier types, browsed in the list and edited in the
// panel below it. "退出" hands the focused type's name back; Esc does not.
class TF_Ghsgl_Type : public lists::PanelList {
  Q_OBJECT
 public:
  explicit TF_Ghsgl_Type(QWidget* parent = nullptr);
  void FormActivate() override;
  void btnDelClick();
  void btnExitClick();

  bool handedBack = false;
  QString chosenName;

 protected:
  QString addRow(const QString& typedName, bool isDefault) override;
  void modifyRow(qint64 id, const QString& typedName, bool isDefault) override;
};
