#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "coreui/documents/docprint.h"
#include "coreui/documents/partnerpanel.h"
#include "platform/ui/basedialog.h"
#include "posting/store/documentstore.h"

class CodeCombo;
class PendingTab;
class QAction;
class QCheckBox;
class QDateEdit;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
namespace grid {
class GridView;
}

// The frame of a document window: an entry tab with header, partner
// picker, barcode panel, line grid with editable price, tax and discount
// cells, totals and the further header fields, and the pending tab
// (PendingTab). A document window supplies its captions, its kind, its
// header columns, its checks, its dialogs and its printer by overriding the
// hooks; every row is written through the kind's DocumentStore.
class DocumentForm : public BaseDialog {
  Q_OBJECT
 public:
  // A grid column: caption, row column, editable field (-1 read-only, else
  // a posting::LineField).
  struct GridColumn {
    QString caption;
    QString column;
    int field;
  };

  struct Captions {
    QString title;         // window and entry tab
    QString pendingTab;    // pending tab
    QString partnerLabel;  // "供货商："
    QString warehouseLabel;
    QString dateLabel;
    PartnerPanel::Side partnerSide = PartnerPanel::suppliers();
    QString formTag{};    // docFormTag while the window is open ("cgjh")
    QString openerTag{};  // openerTag of its handler and note dialogs ("jh")
    // As the purchase receipt has them unless the window names its own.
    QString staffFlag = QStringLiteral("u_cg");   // handlers listed
    QString settleKind = QStringLiteral("cg");    // settlement modes listed
    QString importCaption = QStringLiteral("从Excel导入采购进货单(&E)");
    // The money boxes: what is owed and paid, and the account it goes through.
    QString payableLabel = QStringLiteral("应付金额：");
    QString paidLabel = QStringLiteral("实付金额：");
    QString accountLabel = QStringLiteral("同时选择付款账户：");
    QString exportCaption = QStringLiteral("导出采购进货单到Excel(&X)");
    // The picker's button, and whether the import and export menu shows.
    QString addCaption = QStringLiteral("老商品添加(F2)");
    bool importMenu = true;
    // The entry grid's columns; empty: the kind's priced columns.
    std::vector<GridColumn> columns{};
    // A second warehouse list after the first (a transfer's receiving
    // warehouse); empty: none.
    QString warehouseInLabel{};
  };

  // What the window shows and allows, as the kind's parameters and the
  // operator's rights say; asked at every opening.
  struct EntryOptions {
    bool lines = true;          // line entry commands, barcode panel, F2/F9
    bool newProduct = true;     // "新商品添加(F9)"
    bool partnerEdit = true;    // the picker's add and modify
    bool canSeeCost = true;     // price, net price, total columns; payable and paid
    bool tax = false;           // amount, tax rate, taxed price, tax amount columns
    bool discount = false;      // discount and net price columns
    bool freight = false;       // freight, packing fee, who pays
    bool weTickedPay = false;   // "我方付费" ticked at opening
    bool invoice = false;       // invoice number and amount
    bool partnerNo = true;      // the partner's own number
    bool contract = false;      // "添加合同"
    bool directReceive = false; // "本单商品直接入库"
    bool accountPanel = false;  // account list when the paid box is entered
    bool printButtons = true;   // "打印" with the grid's rows
    bool printAfterSave = false;
    bool ownWarehouses = false;  // only the warehouses the operator is bound to
    bool money = true;           // payable, paid and settlement boxes (stock documents have none)
  };

  DocumentForm(const QString& prefix, const Captions& captions, QWidget* parent = nullptr);
  ~DocumentForm() override;

  posting::DocumentStore& store() { return *store_; }
  const posting::DocumentStore& store() const { return *store_; }
  QString docNo() const { return docNo_; }
  // The date the number was taken for, "yyyy-MM-dd".
  QString entryDate() const { return lastDocDate_; }

  // Opening: fills the lists and resets the entry tab.
  void FormActivate() override;
  // A new document: defaults, next number, the operator's working rows.
  void initTab();
  // Reloads the entry grid with the working rows of the number.
  void openGridViewData(const QString& docNo);
  // Payable from the lines; the paid amount follows unless the operator's stays.
  void updateBottomJe();
  // Typed text into a line's price, tax, taxed price or discount cell of a
  // grid row.
  void setChange(int row, posting::LineField field, const QString& typed);
  // A scanned or typed code in the barcode box.
  // A kind that takes scans its own way (against open order lines)
  // overrides it.
  virtual void tSptmKeyDown(const QString& code);
  // The save: checks in their order, question, one write; a kind whose
  // save is its own routine overrides it.
  virtual void btnOKClick();
  // Audits the document of the number (whole or not at all) after
  // confirmAudit.
  virtual void checkDj(const QString& docNo);
  // The kind's questions before the audit's transaction opens; false stops.
  virtual bool confirmAudit(const QString& docNo) {
    Q_UNUSED(docNo);
    return true;
  }
  // While set, an activation leaves the document on screen alone: a print
  // started from the form (reactivateGuard, reset by the next activation)
  // and the pending list's continuous printing (batchPrinting, for its run).
  bool reactivateGuard = false;
  bool batchPrinting = false;
  // Where a save goes once the form has built it; tests take it to run it
  // themselves. Unset: the store.
  std::function<QString(const posting::SaveInput&)> saveThrough;
  // A new entry date: the question for a future date, the number for it.
  void dateCgChange();
  // After a pending document moved: the entry tab takes the next number of
  // its date, its working rows with it unless a saved header holds the
  // number it showed (those rows are that document's).
  void refreshEntryNumber();
  // Closing with unsaved lines; false keeps the window open.
  bool FormClose();

  // The partner picker.
  void btnSeleGhsClick();
  void tghsKeyUp();
  void tkeyChange(const QString& text);
  void ghsFilter(const QString& key);
  void comSxPropertiesChange();
  void btnGhsOKClick();
  void btnGhsAddClick();
  void btnGhsModiClick();
  void btnGhsExitClick();

  // Header companions.
  void btnUserClick();
  void btnDjbzClick();
  void btnHtClick();
  void tsfjeEnter();

  // Line commands.
  void btnAddOldClick();
  void btnAddNewClick();
  void btnModiClick();
  virtual void btnDelClick();
  // "从Excel导入…": the kind's import dialog, then the lines reloaded.
  void btnImportClick();

  // The grid's right-click menu as it opens: what the rows allow.
  void prepareGridMenu();

  // Print and export of the entry tab's document.
  void btnPrin_WClick();
  void btnPrin_XClick();
  void btnExportClick();

  void confirmKey() override;
  void closeKey() override;
  void searchKey() override;
  bool enterKey(QWidget* field) override;
  void reject() override;

  // Widgets the tests drive.
  QLineEdit* partnerBox() const { return tghs_; }
  QPushButton* partnerButton() const { return btnSeleGhs_; }
  QLineEdit* barcodeBox() const { return tSptm_; }
  QLineEdit* payableBox() const { return tyfje_; }
  QLineEdit* paidBox() const { return tsfje_; }
  QLabel* paidLabel() const { return lblSfje_; }
  // The entry tab's title and the date's caption, for a window whose kind
  // changes in place.
  QLabel* titleLabel() const { return titleLabel_; }
  QLabel* dateLabel() const { return dateLabel_; }
  QLineEdit* noteBox() const { return tnote_; }
  QLineEdit* partnerNoBox() const { return tsn2_; }
  QLineEdit* invoiceNoBox() const { return tfpno_; }
  QLineEdit* invoiceAmountBox() const { return tfpje_; }
  QLineEdit* freightBox() const { return tyf_; }
  QLineEdit* packingBox() const { return tbzf_; }
  QCheckBox* wePayTick() const { return chkWfzf_; }
  QCheckBox* directReceiveTick() const { return chkZjrk_; }
  CodeCombo* warehouseBox() const { return cbCk_; }
  CodeCombo* warehouseInBox() const { return cbCk2_; }
  CodeCombo* handlerBox() const { return cbUser_; }
  CodeCombo* settleBox() const { return cbJsfs_; }
  CodeCombo* accountBox() const { return cbZh_; }
  QFrame* accountPanel() const { return accountPanel_; }
  QDateEdit* dateBox() const { return dateCg_; }
  grid::GridView* entryGrid() const { return grid_; }
  PartnerPanel* partnerPanel() const { return ghsPanel_; }
  QFrame* barcodePanel() const { return barcodePanel_; }
  QMenu* gridMenu() const { return gridMenu_; }
  QPushButton* modifyButton() const { return btnModi_; }
  QPushButton* deleteButton() const { return btnDel_; }
  QToolButton* printButton() const { return btnPrin_; }
  QAction* importAction() const { return actImport_; }
  QPushButton* addButton() const { return btnAddOld_; }
  QToolButton* importButton() const { return btnImport_; }
  QPushButton* newProductButton() const { return btnAddNew_; }
  QPushButton* saveButton() const { return btnOK_; }
  QAction* refuseRepeatAction() const { return actRefuseRepeat_; }
  QAction* openEditorAction() const { return actOpenEditor_; }
  QString pendingContract() const { return pendingContract_; }
  PendingTab* pendingTab() const { return pendingTab_; }
  // The kind's printer; null while the kind prints nothing.
  DocumentPrinter* printer() const { return printer_.get(); }
  void setPrinter(std::unique_ptr<DocumentPrinter> p) { printer_ = std::move(p); }
  QTabWidget* tabs() const { return tabs_; }
  void setPartner(const QString& sn, const QString& name);
  QString partnerSn() const { return partnerSn_; }
  // The grid's current row (a row per colour x size cell), -1 when none.
  int currentRow() const;
  int rowCount() const;
  // The row's line id and goods code.
  qint64 lineIdAt(int row) const;
  QString goodsAt(int row) const;

  // The header columns of a save beyond number, date, partner, handler,
  // warehouse and note, from the kind's money header: payable and paid (as
  // the kind stores them), settlement, write-off, invoice, freight and who
  // pays it, account, the partner's number, the marks a new document
  // starts with, the receiving warehouse, the contract; then the kind's own.
  db::Row moneyHeader(double payable, double paid) const;

 protected:
  // The kind's own header columns beyond the money header; none by default.
  virtual db::Row headerFields(double payable, double paid) const {
    Q_UNUSED(payable);
    Q_UNUSED(paid);
    return {};
  }
  // The entry's tick that its goods are received (issued) at once, shown
  // and ticked.
  bool receivedAtOnce() const;
  // The save's checks before its question, as UserError: by default lines
  // present, then the store's checks.
  virtual void checkSave(const posting::SaveInput& in) const;
  // Later steps of the save inside its transaction.
  virtual void addSaveSteps(posting::SaveInput& in, double payable, double paid) { Q_UNUSED(in); Q_UNUSED(payable); Q_UNUSED(paid); }
  // The price a scanned product enters at.
  virtual double scanPrice(const db::ResultSet& goods) const = 0;
  // A scanned cell the kind refuses (stock): shows why and returns false.
  virtual bool acceptScan(const QString& goodsSn, const posting::CellQty& cell) {
    Q_UNUSED(goodsSn);
    Q_UNUSED(cell);
    return true;
  }
  // A new scanned line before its amounts for one piece: the kind's tax,
  // discount and further columns.
  virtual void shapeScanLine(const db::ResultSet& goods, posting::LineInput& line) const {
    Q_UNUSED(goods);
    Q_UNUSED(line);
  }
  // Whether entered lines count as received (issued) at once.
  virtual bool receivesAtOnce() const;
  // Whether the grid takes typed values of the field.
  virtual bool fieldEditable(posting::LineField field) const {
    Q_UNUSED(field);
    return true;
  }
  // Whether the paid box follows the payable as lines change.
  virtual bool paidFollowsPayable() const;
  // A typed grid value as the kind takes it (a discount below its floor);
  // may tell the operator why.
  virtual QString adjustTyped(posting::LineField field, const QString& typed) {
    Q_UNUSED(field);
    return typed;
  }
  // The save question; Yes goes on.
  virtual bool confirmSave() = 0;
  // After a save: audit at once, or the log line.
  virtual void afterSave(const QString& docNo, int rows) = 0;
  virtual EntryOptions entryOptions() const { return {}; }
  // The entry grid's rows of the number: by default one per colour x size
  // cell; a kind whose lines may hold no cell lists its lines.
  virtual db::ResultSet entryRows(const QString& docNo) const { return store_->workingRows(docNo); }

  // The kind's dialogs; the form knows none of them. Each returns after
  // the dialog closed; the form reloads the lines.
  virtual void openProductPicker() {}
  // The partner of the entry tab changed (chosen or the default).
  virtual void partnerChanged() {}
  // A further line command beside the picker's (a sale's gift picker); the
  // lines and totals are reloaded after it ran.
  QPushButton* addLineCommand(const QString& caption, std::function<void()> run, bool reload = true);
  virtual void openNewProduct() {}
  virtual void openLineEditor(const QString& goodsSn, qint64 lineId) { Q_UNUSED(goodsSn); Q_UNUSED(lineId); }
  virtual void openPartnerAdd() {}
  // A kind that imports lines from a workbook says so and opens its dialog.
  virtual bool hasImport() const { return false; }
  virtual void openImport() {}
  virtual void openPartnerModify(const QString& sn) { Q_UNUSED(sn); }
  virtual void openHandlerPicker(CodeCombo* handlers) { Q_UNUSED(handlers); }
  virtual std::optional<QString> openNoteTemplates() { return std::nullopt; }
  // The contract dialog: a new contract (pending empty) or the pending
  // one; returns the contract's code, empty when none was made.
  virtual QString openContract(const QString& pending) { Q_UNUSED(pending); return {}; }

  // A number the store takes: the form shows it.
  void takeNumber(const QString& docNo);
  // A window of two kinds (loss and overflow) turns to the other: its
  // store, its grid columns (empty: the kind's priced columns), and a
  // fresh number of that kind for the entry date.
  void switchKind(const QString& prefix, const std::vector<GridColumn>& columns = {});

  QString partnerSn_;

 private:
  void build(const Captions& c);
  void buildGrid(const std::vector<GridColumn>& columns);
  void showGridColumns(const std::vector<GridColumn>& columns);
  bool customerSide() const;
  void applyOptions();
  void updateLineButtons();
  void selectLine(qint64 lineId);
  void placeBarcodePanel();
  void setBarcodePanelShown(bool on);
  void showGridMenu(const QPoint& at);
  void showCompanions(QWidget* focused);
  double number(QLineEdit* e) const;

  QString prefix_;
  QString formTag_;
  QString openerTag_;
  QString staffFlag_;
  QString settleKind_;
  std::unique_ptr<posting::DocumentStore> store_;
  QString docNo_;
  QString lastDocDate_;
  QString pendingContract_;
  EntryOptions options_;
  bool loading_ = false;
  bool saving_ = false;

  QTabWidget* tabs_ = nullptr;
  QWidget* entryTab_ = nullptr;
  QLineEdit* tghs_ = nullptr;
  QPushButton* btnSeleGhs_ = nullptr;
  PartnerPanel* ghsPanel_ = nullptr;
  QLineEdit* tSptm_ = nullptr;
  QFrame* barcodePanel_ = nullptr;
  QLineEdit* tyfje_ = nullptr;
  QLineEdit* tsfje_ = nullptr;
  QLineEdit* tnote_ = nullptr;
  QPushButton* btnDjbz_ = nullptr;
  QLineEdit* tsn2_ = nullptr;
  QLabel* lblSn2_ = nullptr;
  QLineEdit* tfpno_ = nullptr;
  QLineEdit* tfpje_ = nullptr;
  QWidget* invoiceRow_ = nullptr;
  QLineEdit* tyf_ = nullptr;
  QLineEdit* tbzf_ = nullptr;
  QCheckBox* chkWfzf_ = nullptr;
  QWidget* freightRow_ = nullptr;
  QCheckBox* chkZjrk_ = nullptr;
  QFrame* accountPanel_ = nullptr;
  CodeCombo* cbZh_ = nullptr;
  CodeCombo* cbCk_ = nullptr;
  CodeCombo* cbCk2_ = nullptr;
  QLabel* partnerLabel_ = nullptr;
  CodeCombo* cbUser_ = nullptr;
  QPushButton* btnUser_ = nullptr;
  CodeCombo* cbJsfs_ = nullptr;
  QDateEdit* dateCg_ = nullptr;
  QLabel* jsn_ = nullptr;
  QWidget* amountsRow_ = nullptr;
  QLabel* lblYfje_ = nullptr;
  QLabel* lblSfje_ = nullptr;
  QLabel* titleLabel_ = nullptr;
  QLabel* dateLabel_ = nullptr;
  grid::GridView* grid_ = nullptr;
  std::vector<GridColumn> columns_;
  QPushButton* btnAddOld_ = nullptr;
  QHBoxLayout* cmds_ = nullptr;
  QToolButton* btnImport_ = nullptr;
  QPushButton* btnAddNew_ = nullptr;
  QPushButton* btnHt_ = nullptr;
  QLabel* lblHt_ = nullptr;
  QPushButton* btnModi_ = nullptr;
  QPushButton* btnDel_ = nullptr;
  QToolButton* btnPrin_ = nullptr;
  QMenu* gridMenu_ = nullptr;
  QAction* actAddOld_ = nullptr;
  QAction* actImport_ = nullptr;
  QAction* actModi_ = nullptr;
  QAction* actDel_ = nullptr;
  QMenu* printMenu_ = nullptr;
  QAction* actPanel_ = nullptr;
  QAction* actRefuseRepeat_ = nullptr;
  QAction* actOpenEditor_ = nullptr;
  PendingTab* pendingTab_ = nullptr;
  std::unique_ptr<DocumentPrinter> printer_;
  QPushButton* btnOK_ = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};
