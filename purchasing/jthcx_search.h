#pragma once
#include <QDate>

#include "coreui/lists/listscreen.h"
#include "platform/ui/basedialog.h"

class CodeCombo;
class QDateEdit;
class QLineEdit;
class QTreeWidget;
class QWidget;

// "高级查询" of the purchase and return query: dates, warehouse, operator,
// supplier and goods class. "查询(F5)" leaves detailTable "1" and the
// class code in curGoodsSn for the opener to read.
class TF_Cgth_Zdth_Search : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Cgth_Zdth_Search(QWidget* parent = nullptr);
  void FormActivate() override;

  QDate fromDate() const;
  QDate toDate() const;
  // Empty for every warehouse or operator.
  QString warehouseSn() const;
  QString operatorName() const;
  QString supplierText() const;
  void setSupplierText(const QString& name);

  void btnQueryClick();        // "查询(F5)"
  void classFieldClick();      // shows the class tree
  void classOkClick();         // "确定" or a double click on a node
  void supplierButtonClick();  // the supplier picker

  void confirmKey() override { btnQueryClick(); }

  QDateEdit *dateFrom = nullptr, *dateTo = nullptr;
  CodeCombo* warehouseBox = nullptr;
  CodeCombo* operatorBox = nullptr;
  QLineEdit* supplierBox = nullptr;
  QLineEdit* classBox = nullptr;
  QWidget* classPanel = nullptr;
  QTreeWidget* classTree = nullptr;
};

// The supplier picker of the advanced search: suppliers not barred,
// filtered as typed; the choice goes into the search's supplier field.
class TF_Cgth_Zdth_Search_GhsSele : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_Cgth_Zdth_Search_GhsSele(QWidget* parent = nullptr);
  void FormActivate() override;
  void btnOKClick();    // "确定(F5)", double click
  void btnModiClick();  // "修改(F9)"
  void confirmKey() override { btnOKClick(); }

 protected:
  void done(int r) override;
};
