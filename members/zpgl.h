#pragma once
#include <functional>

#include "platform/ui/basedialog.h"

class QDateEdit;
class QLineEdit;
class QTabWidget;
namespace report {
class Report;
}
namespace members {
class QueryGrid;
}

// "赠品管理": the gift list with the points each gift costs, and the
// exchanged lines with their revocation.
class TF_Zpgl : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Zpgl(QWidget* parent = nullptr);
  void FormActivate() override;
  void searchKey() override { queryRecords(); }

  void loadGiftLists();
  // "添加" and "修改": the points dialog for the current product or gift.
  void addGiftClick();
  void modiGiftClick();
  void removeGiftClick();
  void exchangeClick();
  void queryRecords();
  void revokeClick();
  void printRecords();
  // Shows a built report; tests replace it.
  std::function<void(report::Report&)> showReport;

  QTabWidget* tabs;
  QLineEdit* edtFilter;
  members::QueryGrid* gridGoods;
  members::QueryGrid* gridGifts;
  QDateEdit* dtFrom;
  QDateEdit* dtTo;
  QLineEdit* edtMemberKey;
  QLineEdit* edtGiftKey;
  members::QueryGrid* gridRecords;
};
