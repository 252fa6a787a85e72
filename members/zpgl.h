#pragma once
#include "platform/ui/basedialog.h"

class QDateEdit;
class QLineEdit;
class QSpinBox;
class QTabWidget;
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
  bool addGiftClick(qlonglong points);
  bool modiGiftClick(qlonglong points);
  void removeGiftClick();
  void exchangeClick();
  void queryRecords();
  void revokeClick();

  QTabWidget* tabs;
  QLineEdit* edtFilter;
  members::QueryGrid* gridGoods;
  members::QueryGrid* gridGifts;
  QSpinBox* edtPoints;
  QDateEdit* dtFrom;
  QDateEdit* dtTo;
  QLineEdit* edtMemberKey;
  QLineEdit* edtGiftKey;
  members::QueryGrid* gridRecords;
};
