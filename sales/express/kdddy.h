#pragma once
#include "coreui/stats/statsscreen.h"

class QComboBox;

// "快递单打印": the stored waybills by sending date, keyword and company,
// one row each or summed per company and recipient company; waybills are
// added, changed, deleted and previewed through their company's layout.
class TF_Kdddy : public stats::StatsScreen {
  Q_OBJECT
 public:
  enum ViewIndex { Waybills = 0, Summary = 1 };
  explicit TF_Kdddy(QWidget* parent = nullptr);

  void btnAddClick();     // "增加"
  void btnModiClick();    // "修改"
  void btnDelClick();     // "删除"
  void btnViewClick();    // "查看单据"
  void btnDesignClick();  // "表单设计"

  QComboBox* companyBox() const { return company_; }
  // The waybill row the editor changes ("kdddy_modi"); -1 when none.
  qint64 currentId() const;

 protected:
  void prepare() override;

 private:
  QComboBox* company_ = nullptr;
};
