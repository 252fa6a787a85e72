#pragma once
#include <QDate>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/db/database.h"
#include "platform/report/report.h"
#include "platform/ui/basedialog.h"
#include "core/state/dates.h"

class QAction;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTreeWidget;
namespace grid {
class GridView;
}

// "商品调价": the enabled products under a class tree with the price each
// customer class pays for the selected one, and the history of changes.
// The list is read once per load; the class, the search text and the two
// toggles then filter the loaded rows.
class TF_Sptj : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Sptj(QWidget* parent = nullptr);
  void FormActivate() override;

  // Adjustment page.
  void loadTree();
  void loadProducts();
  void classClick();
  // The first class (not the root) whose short code or name begins with
  // the text: selected, expanded, the grid filtered to it.
  void classSearch(const QString& text);
  void searchChanged(const QString& text);
  void setPromotionOnly(bool on);
  void setForbiddenOnly(bool on);
  void showHistoryOfProduct();
  // "商品调价(F2)": the dialog for the selected product, then the list again.
  void btnTjClick();
  void setGridMx();

  // History page.
  void showHistoryPage();
  void btnSearchClick();
  report::Report historyReport(const QDateTime& printed = dates::currentDateTime()) const;
  void btnPrintClick();
  void exportHistory(const QString& path);
  std::function<void(report::Report&)> showReport;
  // The period menu's ranges, as of `today`.
  static std::pair<QDate, QDate> periodRange(int item, const QDate& today);

  // For tests and the keys.
  QStringList shownCodes() const;
  QString currentCode() const;
  bool focusCode(const QString& code);
  bool selectClassKey(int key);
  void searchKey() override;
  void confirmKey() override {}

  QTabWidget* tabs = nullptr;
  QTreeWidget* tree = nullptr;
  QLineEdit* edtClass = nullptr;
  QLineEdit* edtSearch = nullptr;
  grid::GridView* grid = nullptr;
  QGroupBox* boxMx = nullptr;
  grid::GridView* gridMx = nullptr;
  QMenu* popup = nullptr;
  QAction* miHistory = nullptr;
  QAction* miPromotion = nullptr;
  QAction* miForbidden = nullptr;
  QDateEdit* date1 = nullptr;
  QDateEdit* date2 = nullptr;
  QMenu* periodMenu = nullptr;
  QLineEdit* edtHistory = nullptr;
  grid::GridView* gridHistory = nullptr;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void applyFilters();
  void placeDetailBox();
  QString selectedClassCode() const;

  db::ResultSet rows_;
  db::ResultSet history_;
  std::vector<int> shown_;
  QString classPrefix_;
  QString searchText_;
  bool keepHistoryText_ = false;
  bool activating_ = false;
};
