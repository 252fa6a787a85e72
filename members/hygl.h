#pragma once
#include <functional>

#include "coreui/lists/listscreen.h"
#include "members/rules/memberlist.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;
class QTabWidget;
namespace members {
class QueryGrid;
}
namespace report {
class Report;
}

// "会员管理": the members with their searches and every member window, and
// the till consumption, the stored-value movements and the birthdays.
class TF_Hygl : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_Hygl(QWidget* parent = nullptr);
  void FormActivate() override;
  void searchKey() override { memberSearch(); }

  void memberSearch();
  void advancedSearch(const members::AdvancedSearch& criteria);  // one search with the criteria added
  void btnGjcxClick();
  void btnAddClick();
  void btnModiClick();
  void btnCzClick();
  void batchTopUp();
  void settingsClick();
  void smsClick();
  void giftClick();
  void cardChange();
  void transferClick();
  void passwordChange();
  void pointsAdjust();
  void consumptionAdjust();
  void clearPointsClick();
  void clearConsumptionClick();
  void statusClick();
  void mobileExport();
  void importClick();
  void showPhoto();
  void printMembers();
  void consumptionSearch();
  void movementSearch();
  void birthdaySearch();
  void printBirthdays();
  void printConsumption();
  void printMovements();
  void printMovement();  // "查看单据": the focused movement

  QTabWidget* tabs;
  QLineEdit* tKey;
  QComboBox* cbLevel;
  QComboBox* cbStatus;
  QDateEdit* dtXs1;
  QDateEdit* dtXs2;
  QLineEdit* tKeyXs;
  members::QueryGrid* gridXs;
  QDateEdit* dtXf1;
  QDateEdit* dtXf2;
  QLineEdit* tKeyXf;
  members::QueryGrid* gridXf;
  QSpinBox* edtDays;
  members::QueryGrid* gridSr;
  // How a loaded report is shown; the preview unless replaced.
  std::function<void(report::Report&)> showReport;

 private:
  members::MemberSearch panelSearch() const;
  void runSearch(const members::MemberSearch& s);
  QStringList listedMembers() const;
  QString currentMember() const;
  void reloadOn(const QString& memberSn);
  members::ClearLog clearLog() const;
};
