#pragma once
#include <QString>
#include <functional>
#include <optional>

#include "coreui/lists/rules/textindex.h"

#include "core/db/statement.h"
#include "platform/ui/basedialog.h"
#include "posting/documentstore.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTreeWidget;
class TF_Cgjh_Sele;
namespace lists {
class ListModel;
}

// The product picker of document lines: products listed (all, held in the
// document's warehouse, bought from its supplier, or by class), picked into
// the operator's scratch list through the colour x size editor, corrected
// there, and moved into the document's lines in one write on OK.
class TF_Cgjh_Add : public BaseDialog {
  Q_OBJECT
 public:
  // The document the lines go to: the one being entered (number, date) or
  // a pending one (header id), with its warehouse and supplier.
  struct Opener {
    QString docNo;
    QString date;
    qint64 headerId = 0;
    QString warehouseSn;
    QString supplierSn;
  };
  // The columns a product list may be sorted by; nothing else reaches SQL.
  enum class SortKey { UseCount, Code, Name, Unit, Style, Price, Stock };

  explicit TF_Cgjh_Add(QWidget* parent = nullptr);

  void setOpener(const Opener& o) { opener_ = o; }
  // The number the lines went under (a fresh one when another operator's
  // working rows held the proposed one).
  const QString& writtenDocNo() const { return writtenDocNo_; }

  // Opening: empty scratch list, class tree, the plain product list. An
  // opener that prepares the picker before showing it has done that
  // showing's activation: the show does not read the lists again.
  void prepare();

  virtual void btnSeleClick();
  void btnAddClick();
  void btnModiClick();
  void btnDelClick();
  void btnRDelAllClick();
  // A typed value in an editable scratch column (进价, 税率, 含税单价, 折扣).
  void setChange(int row, int column, const QString& typed);
  void hcjSx();
  void cxPageChange();
  void sortBy(SortKey key, bool descending);
  void btnOKClick();
  void btnCancelClick();
  // Closing: true when the picker may close.
  bool FormClose();

  void confirmKey() override { btnOKClick(); }
  void closeKey() override { btnCancelClick(); }

  // How the line editor and the product dialog are shown; tests put their
  // own in (the editor is prepared for the mode before the call).
  std::function<bool(TF_Cgjh_Sele&)> runEditor;
  std::function<QString()> newProduct;

  QLineEdit* tkey;
  QLabel* searchCaption;
  QTabWidget* cxPage;
  QTableView *gridGoodsJh, *gridGoods2, *gridTemp;
  // Picked-list columns hidden unless a kind shows them.
  static constexpr int kStyleColumn = 9, kNoteColumn = 10, kWarehouseColumn = 11;
  QTreeWidget* classTree;
  QCheckBox *chkCk, *chkGhs;
  lists::ListModel *goodsJh, *goods2;
  QStandardItemModel* temp;

 protected:
  void reject() override;
  void done(int r) override;
  void showEvent(QShowEvent* event) override;

  // What a document kind configures: its store, its line editor and its
  // mode names, and the statement of its product lists with the column the
  // stock sorts by.
  struct GoodsList {
    db::Statement statement;
    QString stockColumn;
    // What "most used first" orders by: purchases here, sales on the sales side.
    QString useCountColumn = QStringLiteral("g.g_cgpl");
  };
  virtual QString documentPrefix() const { return QStringLiteral("CJ"); }
  virtual QString modeStem() const { return QStringLiteral("cgjh"); }
  virtual TF_Cgjh_Sele& lineEditor();
  virtual GoodsList listStatement(bool byClass) const;
  // OK: the scratch list into the opener's document; the number written
  // under (unchanged for a pending one).
  virtual QString moveScratch();
  // The list's order column for a sort key (program constants only).
  virtual QString sortColumn(SortKey key, const GoodsList& list) const;
  // Whether lines confirmed into the document count as received (issued).
  virtual bool receivedAtOnce() const;
  // Which scratch columns take a typed value, and what a typed value
  // becomes before it is written (a sale's discount floor).
  virtual bool scratchEditable(int column) const { return column >= 2 && column <= 5; }
  virtual QString adjustScratchTyped(int column, const QString& typed) { Q_UNUSED(column); return typed; }
  virtual QString closeQuestion() const { return QStringLiteral("当前单据还未保存，是否保存？"); }
  // The price column the product lists show (a sale lists the sale price).
  void usePriceColumn(const QString& field, const QString& caption);
  void showListPrice(bool visible);
  // Picked-list columns by the field they hold ("ts_dj", "ts_note", …).
  void showPicked(const QStringList& fields, bool visible);
  void setPickedCaption(const QString& field, const QString& caption);
  posting::DocumentStore store() const;
  QString selectedClass() const;
  QString currentGoods() const;
  QString currentStock() const;
  void openEditor(const QString& mode, const QString& goods, qint64 scratchId);
  const Opener& opener() const { return opener_; }

 private:
  QTableView* activeGrid() const;
  lists::ListModel* activeModel() const;
  int currentRow() const;  // the loaded row under the cursor, -1 when none shows
  qint64 currentScratch() const;
  bool alreadyAdded(const QString& goods) const;
  void loadList(lists::ListModel* model, bool byClass);
  void loadScratch(qint64 selectId = 0);

  Opener opener_;
  QString writtenDocNo_;
  SortKey sortKey_ = SortKey::UseCount;
  bool sortDescending_ = true;
  bool loadingScratch_ = false;
  bool preparedForShow_ = false;  // prepared while hidden, the show still to come
  std::optional<lists::TextIndex> indexJh_, index2_;  // searched texts of each list
};
