#pragma once
#include <functional>

#include "masterdata/dossiers/dossierscreen.h"

class QMenu;

// "业务员管理": one salesperson at a time with the audited purchase and
// sales documents he handled, his totals, a note and a dated work log. The
// chosen salesperson's code stands in state::curGoodsSn while it is open.
class TF_Ywygl : public DossierScreen {
  Q_OBJECT
 public:
  explicit TF_Ywygl(QWidget* parent = nullptr);
  // "业务员管理": the staff list, then the picker's list again.
  void btnUserClick();
  // "业务员业绩": the buyer's or salesperson's statistics of the shown
  // salesperson (his name handed over), then the picker's list again.
  void btnYwyyjClick(bool sales);

  QPushButton* btnUser = nullptr;
  QPushButton* btnYwyyj = nullptr;
  QMenu* ywyyjMenu = nullptr;  // "采购业绩 (&Y)", "销售业绩(&Z)"

  // The staff statistics belong to the reports, above this screen: the
  // main window says how each opens. A missing one leaves its item off.
  static inline std::function<void()> openPurchaseStats;
  static inline std::function<void()> openSalesStats;
  // An item of the menu: the shown salesperson's name handed over, then
  // the list read again.
  void openStats(const std::function<void()>& open);

 protected:
  void done(int r) override;
  void openList() override;
  QString takeChoice(const DataTable& rows, int row) override;
  db::Statement documentsOf(const QString& code) override;
  void documentsLoaded() override;
  db::Statement linesOf(const QString& docNo) override;
  QString noteOf(const QString& code) override;
  void saveNote(const QString& code, const QString& text) override;
  db::Statement logOf(const QString& code) override;
  void addLog() override;
  void modifyLog(int row) override;
  void deleteLog(int id) override;
  QString deleteQuestion() const override { return QStringLiteral("您确定要删除该日志信息吗！"); }
  void setColumns() override;
};
