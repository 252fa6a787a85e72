#pragma once
#include <QStringList>
#include <functional>
#include <memory>

#include "core/db/database.h"
#include "masterdata/products/rules/goods.h"
#include "platform/report/listreport.h"
#include "platform/ui/basedialog.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace grid {
class GridView;
}
namespace lists {
class ListModel;
}

// "商品信息管理": the class tree on the left, the products of the chosen
// class on the right. The list is read whole once per query; the live
// search and the class filter then work on the loaded rows, so a keystroke
// costs no query.
class TF_Spxxgl : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Spxxgl(QWidget* parent = nullptr);
  void FormActivate() override;

  // The list query (selectGoods) with the box's text when Enter-to-query is
  // on, without it otherwise; the live filter and class filter re-applied.
  void selectGoods();
  // A click on a caption: ascending, then descending, then the default
  // order again; the query sorts, so every loaded row is in order.
  void sortBy(const QString& field);
  QString sortField() const { return orderField_; }
  bool sortDescending() const { return descending_; }
  // Live filter or Enter-to-query, by csHcj.
  void hcjSx();
  // Click in the tree.
  void filterGoods();

  // Tree menu.
  void addClassClick();
  void renameClass(const QString& name);
  void deleteClassClick();
  // Product commands.
  void btnAddClick();
  void btnModiClick();
  void btnDelClick();
  void copyClick();
  void pasteClick();
  void forbidClick();
  void batchForbidClick();
  void showClassGoodsClick();
  void fixedCostClick(bool fixed);
  void printClick();
  // Price tags of the product under the cursor, or of every product the
  // list's search, class and check box select.
  void priceTagsClick(bool selectedOnly);
  std::function<void(report::Report&)> showReport;
  void showPictureClick();
  void exportTo(const QString& path);

  // Rows shown, as indexes of the loaded rows.
  const std::vector<int>& shownRows() const;
  const lists::ColumnStore& loadedRows() const;
  QString currentText(const QString& field) const;
  QList<int> selectedIds() const;
  bool focusCode(const QString& code);
  int selectedClassKey() const;
  bool selectClass(int key);
  QString footerStock() const { return footerStock_; }
  // The product sheet "商品基本信息": its columns and the shown rows.
  static QList<report::ListColumn> reportColumns();
  db::ResultSet shownTable() const;

  QLineEdit* edtSearch;
  QLabel* lblSearch;
  QCheckBox* chkShowForbidden;
  QCheckBox* chkShowPicture;
  QLabel* imgPreview;
  QTreeWidget* tree;
  QLineEdit* edtClassSearch;
  grid::GridView* grid;
  QMenu* gridMenu;
  QMenu* treeMenu;
  QAction* miForbid;
  QAction* miPaste;

  void confirmKey() override {}
  void searchKey() override { hcjSx(); }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void loadTree();
  void placePreview();
  void applyFilters();
  void prepareGridMenu();
  void classSearch(const QString& text, bool rootWhenMissing);
  QString selectedClassCode() const;

  bool hasRows() const;
  int currentRow() const;  // the loaded row under the cursor, -1 when none

  lists::ListModel* model_;
  std::unique_ptr<goods::LiveFilter> filter_;
  QString liveText_;
  QString classPrefix_;
  bool copied_ = false;
  int copiedId_ = 0;
  QString footerStock_;
  QString orderField_;
  bool descending_ = false;
};
