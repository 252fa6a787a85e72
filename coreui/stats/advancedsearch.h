#pragma once
#include <QDate>
#include <QStringList>
#include <functional>

#include "coreui/lists/listscreen.h"
#include "platform/ui/basedialog.h"

class CodeCombo;
class QDateEdit;
class QLineEdit;
class QTreeWidget;
class QWidget;

namespace stats {

// "高级查询" of the document queries: dates, warehouse, operator, partner
// and goods class. "查询(F5)" leaves detailTable "1" and the class code in
// curGoodsSn for the opener to read; each query names its partner side.
class AdvancedSearch : public BaseDialog {
  Q_OBJECT
 public:
  AdvancedSearch(const QString& objectName, const QString& partnerCaption, QWidget* parent = nullptr);
  void FormActivate() override;

  QDate fromDate() const;
  QDate toDate() const;
  // Empty for every warehouse or operator.
  QString warehouseSn() const;
  QString operatorName() const;
  QString partnerText() const;
  void setPartnerText(const QString& name);

  void btnQueryClick();        // "查询(F5)"
  void classFieldClick();      // shows the class tree
  void classOkClick();         // "确定" or a double click on a node
  void partnerButtonClick();   // the partner picker

  void confirmKey() override { btnQueryClick(); }

  QDateEdit *dateFrom = nullptr, *dateTo = nullptr;
  CodeCombo* warehouseBox = nullptr;
  CodeCombo* operatorBox = nullptr;
  QLineEdit* partnerBox = nullptr;
  QLineEdit* classBox = nullptr;
  QWidget* classPanel = nullptr;
  QTreeWidget* classTree = nullptr;

 protected:
  // Shows the partner picker modally at `at` (global).
  virtual void openPartnerPicker(const QPoint& at) = 0;
};

class StatsScreen;

// Shows the search modally for the query screen (openerTag, curGoodsSn and
// detailTable as the dialog expects them). After "查询" the screen takes
// its dates and its partner text as key, `take` its warehouse, operator and
// class filters, and the screen searches; the hand-over values are cleared.
void runAdvancedSearch(AdvancedSearch& dialog, StatsScreen& screen, const QString& openerTag,
                       const std::function<void(const QString& warehouseSn, const QString& operatorName,
                                                const QString& classSn)>& take);

// The partner picker of an advanced search: the shared partner list (not
// barred), filtered as typed; the choice goes into the search's box.
class PartnerPicker : public lists::ListScreen {
  Q_OBJECT
 public:
  struct Side {
    QString objectName, title, dataset;
    QList<lists::Column> columns;
    QStringList searchFields;
    QString codeField, nameField;
    std::function<void()> open;                      // opens the shared list
    std::function<void(const QString& code)> modify;  // the partner's edit dialog
    std::function<AdvancedSearch&()> search;         // where the name goes
  };
  explicit PartnerPicker(Side side, QWidget* parent = nullptr);
  void FormActivate() override;
  void btnOKClick();    // "确定(F5)", double click
  void btnModiClick();  // "修改(F9)"
  void confirmKey() override { btnOKClick(); }

 protected:
  void done(int r) override;

 private:
  Side side_;
};

}  // namespace stats
