#pragma once
#include "coreui/lists/panellist.h"

// "基本资料设置": the regions on the shared query Q_Zone, browsed in the
// list and edited in the panel below it.
class TF_Zone : public lists::PanelList {
  Q_OBJECT
 public:
  explicit TF_Zone(QWidget* parent = nullptr);
  void FormActivate() override;
  void btnDelClick();

 protected:
  QString addRow(const QString& typedName, bool isDefault) override;
  void modifyRow(qint64 id, const QString& typedName, bool isDefault) override;
};
