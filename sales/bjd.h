#pragma once
#include <QString>

#include "coreui/documents/partnerpanel.h"
#include "platform/report/report.h"
#include "platform/ui/basedialog.h"
#include "platform/ui/forms.h"
#include "sales/bjd_quotes.h"

class CodeCombo;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
namespace grid {
class GridView;
}

// "我方报价高级查询": a staff member, a goods text and a customer for the
// next customer-quotation search. formParam "1" when confirmed.
class TF_Bjgl_Cx : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Bjgl_Cx(QWidget* parent = nullptr);
  void FormActivate() override;
  void confirmKey() override { btnOKClick(); }
  void closeKey() override;
  void btnOKClick();

  CodeCombo* comUser;
  QLineEdit* edtGoods;
  QLineEdit* edtCustomer;
  PartnerPanel* panel;
};

// "报价管理": the quotations to customers and, for operators who may see
// costs, the suppliers' quotations.
class TF_Bjgl : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Bjgl(QWidget* parent = nullptr);
  void FormActivate() override;
  void searchKey() override;
  void confirmKey() override;
  void closeKey() override;

  // Set by the advanced search, used once by the next customer search.
  inline static QString quoteUserFilter;
  inline static QString quoteGoodsFilter;

  struct Page {
    bool customers = true;
    quotes::Side side;
    QString* partnerSn = nullptr;
    QWidget* widget = nullptr;
    QDateEdit* from = nullptr;
    QDateEdit* to = nullptr;
    QLineEdit* partner = nullptr;
    QLineEdit* goods = nullptr;
    grid::GridView* grid = nullptr;
    PartnerPanel* panel = nullptr;
  };
  Page customerPage, supplierPage;
  QTabWidget* tabs;
  QMenu* popup;

  void btnSearch1Click();
  void btnSearch2Click();
  void btn_ChaKanClick();
  // The actions of the shown tab.
  void btn_AddClick();
  void btn_ModiClick();
  void btn_DeleClick();
  void btn_PrinClick();
  void btn_ExportClick();
  Page& shownPage();

  std::function<QString()> askExportPath;
  std::function<void(report::Report&)> showReport;

 private:
  Page makePage(bool customers);
  void search(Page& p);
  void takePartner(Page& p, const QString& sn, const QString& name);
  void openPanel(Page& p, bool filtered);
  db::Statement statementOf(Page& p);
};
