#pragma once
#include <QString>
#include <QStringList>
#include <map>
#include <utility>
#include <vector>
#include <functional>
#include <optional>

#include "coreui/lists/rules/textindex.h"

#include "core/db/statement.h"
#include "platform/ui/basedialog.h"
#include "coreui/documents/lines/lineeditor.h"
#include "posting/store/documentstore.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTreeWidget;
class QHBoxLayout;
class QVBoxLayout;
class QGroupBox;
class QPushButton;
class LineEditor;
namespace lists {
class ListModel;
}

// The product picker of document lines: products listed (by the kind's
// statement, or by class), picked into the operator's scratch list through
// the kind's colour x size editor, corrected there, and moved into the
// document's lines in one write on OK. A kind's picker is a configuration
// of it (its texts, captions, fields shown and hidden by name, its editor)
// with the kind's product list.
class ProductPicker : public BaseDialog {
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

  // A kind's picker as a value.
  struct Config {
    QString title;                 // "增加商品(采购进货)"
    QString prefix;                // the kind whose scratch and lines it writes
    QString modeStem;              // the editor's hand-over mode stem ("cgjh")
    std::function<LineEditor&()> editor;
    QString closeQuestion = QStringLiteral("当前单据还未保存，是否保存？");
    bool newProducts = false;      // "添加新商品", by the right to add products
    bool listChoices = false;      // the warehouse and partner ticks
    QString warehouseTick = QStringLiteral("只显示所选仓库的商品信息");
    QString partnerTick = QStringLiteral("只显示当前供货商的商品信息");
    // The search box's caption; empty: by the enter-to-search setting.
    QString searchCaption;
    QString searchPlaceholder;
    QString searchToolTip;
    bool productCount = false;     // "商品数：" under the lists
    bool pickedTyped = true;       // scratch cells take typed values at all
    bool listPrice = true;         // the lists' price column, where the rights allow
    // The lists' price column by its field and caption (a sale lists g_sj).
    QString priceField;
    QString priceCaption;
    // Captions by field: of the picked list, of both product lists, of the
    // first ("商品清单") list only.
    std::map<QString, QString> pickedCaptions, listCaptions, firstListCaptions;
    // Picked-list fields never shown, and shown whatever the rights.
    QStringList hiddenPicked, shownPicked;
    // What the lists list, as caption and field, when a kind lists other
    // rows than its goods (a stock-in's open purchase lines): the first
    // shownColumns show, the rest are read and searched only.
    std::vector<std::pair<QString, QString>> listColumns;
    int shownColumns = 6;
    QStringList searchFields;
    // The picked list's columns, as caption and field, when not the goods'.
    std::vector<std::pair<QString, QString>> pickedColumns;
    bool sortable = true;  // the lists' order by a click on a column header
    bool pickedCount = false;  // "记录数：… 数量：…" under the picked list
  };

  // Shows the product dialog of masterdata for a new product and returns
  // its code (empty when none was saved); the shell hands it in at start.
  static void setNewProductDialog(std::function<QString()> open);

  ProductPicker(const Config& config, QWidget* parent);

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
  virtual void btnModiClick();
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
  std::function<bool(LineEditor&)> runEditor;
  std::function<QString()> newProduct;

  QLineEdit* tkey;
  QLabel* searchCaption;
  QTabWidget* cxPage;
  QTableView *gridGoodsJh, *gridGoods2, *gridTemp;
  // Picked-list columns hidden unless a kind shows them.
  static constexpr int kStyleColumn = 9, kNoteColumn = 10, kWarehouseColumn = 11;
  QTreeWidget* classTree;
  QCheckBox *chkCk, *chkGhs;
  QPushButton* btnAdd;
  lists::ListModel *goodsJh, *goods2;
  QStandardItemModel* temp;
  // "商品数：" and the count of the products the shown list lists.
  QLabel* productCount = nullptr;
  QLabel* pickedCountLabel = nullptr;
  const Config& config() const { return config_; }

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
  Config& mutableConfig() { return config_; }
  virtual LineEditor& lineEditor() { return config_.editor(); }
  virtual GoodsList listStatement(bool byClass) const = 0;
  // The rows a list shows: the kind's statement in the chosen order,
  // unless a kind lists other rows.
  virtual db::ResultSet listRows(bool byClass);
  // The picked list's rows and their writes: the store's scratch lines.
  virtual db::ResultSet scratchRows() { return store().scratchLines(); }
  virtual void clearScratch() { store().clearScratch(); }
  virtual void deleteScratch(qint64 id) { store().deleteScratch(id); }
  // The picked list read again, the line `selectId` made current.
  virtual void loadScratch(qint64 selectId = 0);
  // A field of the list row under the cursor (empty when none shows).
  QString currentText(const QString& field) const;
  // The scratch line under the picked list's cursor (the first one), 0 when none.
  qint64 currentScratch() const;
  // The number lines went under by a write of the kind's own.
  void takeWrittenDocNo(const QString& no) { writtenDocNo_ = no; }
  // The prices the rights and settings let the operator see: the lists'
  // price and the picked list's money columns.
  virtual void showPrices();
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
  void showListPrice(bool visible);
  // Picked-list columns by the field they hold ("ts_dj", "ts_note", …).
  void showPicked(const QStringList& fields, bool visible);
  void setPickedCaption(const QString& field, const QString& caption);
  posting::DocumentStore store() const;
  QString selectedClass() const;
  QString currentGoods() const;
  QString currentStock() const;
  void openEditor(EditMode mode, const QString& goods, qint64 scratchId);
  const Opener& opener() const { return opener_; }
  // Whether the product is on the scratch list or the document already:
  // the document being entered by its number (with ownOnly, this
  // operator's lines alone), a pending one by its header.
  bool alreadyPicked(const QString& goods, bool ownOnly) const;
  // A choice of the kind's own above the lists (a warehouse to list).
  void addListOption(const QString& caption, QWidget* field);
  // A button of the kind's own beside "加入所选商品".
  void addListButton(QPushButton* button);
  QGroupBox* pickedGroup() const { return pickedGroup_; }

 private:
  QTableView* activeGrid() const;
  lists::ListModel* activeModel() const;
  int currentRow() const;  // the loaded row under the cursor, -1 when none shows
  void loadList(lists::ListModel* model, bool byClass);
  int pickedColumn(const QString& field) const;

  Config config_;
  std::vector<std::pair<QString, QString>> listColumns_, pickedColumns_;
  QVBoxLayout* listLayout_;
  QHBoxLayout* listButtons_;
  QGroupBox* pickedGroup_;
  Opener opener_;
  QString writtenDocNo_;
  SortKey sortKey_ = SortKey::UseCount;
  bool sortDescending_ = true;
  bool loadingScratch_ = false;
  bool preparedForShow_ = false;  // prepared while hidden, the show still to come
  std::optional<lists::TextIndex> indexJh_, index2_;  // searched texts of each list
};
