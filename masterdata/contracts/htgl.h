#pragma once
#include <QDate>
#include <functional>

#include "coreui/lists/listscreen.h"
#include "core/state/dates.h"

class QComboBox;
class QDateEdit;
class QMenu;

// "合同管理": supplier and customer contracts of a period, with their
// attachments; adds, modifies, views and deletes them.
class TF_Htgl : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_Htgl(QWidget* parent = nullptr);
  void FormActivate() override;

  void btnSearch1Click();
  void btnAddClick();
  void btnModiClick();
  void btnDeleClick();
  void btnFtpClick();
  void btnExportClick();
  void btnViewClick();
  void searchKey() override { btnSearch1Click(); }

  QDateEdit* tdate11;
  QDateEdit* tdate12;
  QMenu* periodMenu;
  QLineEdit* tkey;
  QComboBox* comType;

  std::function<QDate()> today = [] { return dates::currentDate(); };
  // The save dialog of "导出"; tests replace it.
  std::function<QString(QWidget*)> chooseExportFile;

 private:
  QString typeIndex() const;
  void openEditor(const QString& mode);
};
