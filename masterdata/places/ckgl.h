#pragma once
#include "coreui/lists/listscreen.h"
#include "platform/report/report.h"
#include "core/state/dates.h"

// "仓库管理": the warehouses with their operators and the two default flags.
class TF_Ckgl : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_Ckgl(QWidget* parent = nullptr);
  void FormActivate() override;
  void searchKey() override;

  void btnAddClick();
  void btnModiClick();
  void btnDelClick();
  void btnSearchClick();
  void btnAllClick();
  void btnPrintClick();
  // The advanced search's result, newest first; the search box is emptied.
  void applySearch(const QString& name, const QString& fzr, const QString& tele, const QString& address);
  // Back to every warehouse, oldest first, filtered by the search box.
  void listAll();

  // The printout of the shown rows.
  report::Report warehouseReport(const QDate& date = dates::currentDate()) const;

 private:
  bool advanced_ = false;
};
