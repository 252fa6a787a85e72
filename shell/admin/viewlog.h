#pragma once
#include <QDate>
#include <functional>

#include "coreui/lists/listscreen.h"
#include "core/state/dates.h"

class QDateEdit;
class QMenu;
class QPushButton;

// "查看日志": the operation log for a period and a search text, newest
// first; an operator with the right clears it whole.
class TF_ViewLog : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_ViewLog(QWidget* parent = nullptr);
  void FormActivate() override;

  void search();
  void btnClearClick();
  void searchKey() override { search(); }

  QDateEdit* dateFrom;
  QDateEdit* dateTo;
  QMenu* periodMenu;
  QPushButton* btnClear;
  std::function<QDate()> today = [] { return dates::currentDate(); };
};
