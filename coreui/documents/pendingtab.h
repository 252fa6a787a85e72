#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "coreui/documents/partnerpanel.h"
#include "posting/store/documentstore.h"

class DocumentForm;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace grid {
class GridView;
class EditableModel;
class ResultModel;
}  // namespace grid

// The pending tab of a document window: saved documents still to audit,
// searched by partner, number and goods, viewed by document or by colour x
// size, corrected line by line, deleted, audited one by one or all at once,
// viewed, printed and exported. It reads and writes through the form's
// store; what differs per kind (columns, captions, rights, questions, the
// kind's dialogs) comes from the Config the window hands in.
class PendingTab : public QWidget {
  Q_OBJECT
 public:
  // A grid column: caption, row column, and for the line grid the field a
  // typed value edits (-1 read-only, else a posting::LineField).
  struct Column {
    QString caption;
    QString column;
    int field = -1;
  };
  // The selected header as the kind's dialogs need it.
  struct Selected {
    qint64 headerId = 0;
    QString docNo;
    QString date;
    QString warehouseSn;
    QString partnerSn;
    QString partnerName;
    QString contract;
    QString entryNo;  // the number the form's entry tab shows
    QString prefix;   // the document's kind
  };
  struct Config {
    std::vector<Column> headers, lines, cells;
    // Footer sums of these columns.
    QStringList headerSums, lineSums, cellSums;
    // Display formats by column name, in every grid of the tab.
    QStringList amountColumns, qtyColumns;
    PartnerPanel::Side partnerSide = pendingSuppliers();
    QString partnerSearchLabel = QStringLiteral("供货商名称：");
    QString partnerLabel = QStringLiteral("供货商：");
    // The header column shown after that caption above the lines; empty:
    // the partner's name.
    QString linesCaptionColumn{};
    // Partner keys that stand for every partner.
    QStringList allPartners{QStringLiteral("全部供货商"), QStringLiteral("当前供货商")};
    QString rightModule;
    int auditRight = 0, addLineRight = 0, deleteRight = 0;
    QString deleteQuestion, auditAllQuestion, deleteLineQuestion, printAllQuestion;
    QStringList explanation;
    // The lines' colour x size table for the detail view.
    QString detailTable;
    // Whether "查看合同" shows, asked at every showing (a setting).
    std::function<bool()> contractShown;
    // The kind's dialogs; each returns once its dialog closed. Unset: the
    // command is not offered.
    std::function<void(const Selected&)> addLines;
    // A second picker beside "新增商品" (a sale's gifts), under the same right.
    QString addOtherCaption;
    std::function<void(const Selected&)> addOtherLines;
    std::function<void(const Selected&, qint64 lineId, const QString& goodsSn)> modifyLine;
    std::function<void(const Selected&)> auditDialog;
    // 审核全部 of a kind that tells its refusals in one box after the list
    // is refreshed: audits the numbers, returns the joined refusals. Unset:
    // each number through the form's checkDj.
    std::function<QString(const QStringList& numbers)> auditAll;
    std::function<void(const Selected&)> changeDate;
    // After a date change the entry tab takes the next number of its date.
    bool entryFollowsDateChange = false;
    std::function<void(const QString& contract)> viewContract;
    // Which configured line fields take input now (a setting may bar the
    // prices), and what a typed value becomes before the store takes it (a
    // discount held to the shop's floor). Unset: every configured field, as
    // typed.
    std::function<bool(posting::LineField)> lineFieldEditable;
    std::function<QString(posting::LineField, const QString&)> adjustTyped;
    // The colour x size view of a kind whose cells may come apart from
    // their line's quantity (a count): a tick listing only such lines'
    // cells, the cell quantity typed into (under addLineRight), the
    // selected cells deleted after this question (under deleteRight), and
    // a hint shown in that view. Empty / false: not offered.
    QString unequalCellsCaption{};
    bool cellQtyEditable = false;
    QString deleteCellsQuestion{};
    QString cellsHint{};
    // Kinds listed together in one list (a loss beside an overflow), by
    // prefix, with the caption each shows in `djlx`. Their header ids
    // overlap: rows are told apart by `kind` (the prefix) and id, and each
    // command runs through its row's kind. Each row also carries its
    // kind's columns under shared names: headers doc_date and doc_note,
    // lines line_sl, line_dj, line_zje and line_note, cells doc_date and
    // line_dj. Empty: the form's kind alone.
    std::vector<std::pair<QString, QString>> kinds{};
    // 查看单据 of a listed document; unset: the form's printer.
    std::function<void(const Selected&)> viewDocument;
    // Columns of any grid shown only with the cost right, read at every
    // fill (the operator may have changed).
    QStringList costColumns{};
  };
  enum class View { Documents, Cells };
  // The supplier panel of a pending tab, with its "all" tick.
  static PartnerPanel::Side pendingSuppliers();

  explicit PendingTab(DocumentForm& form, QWidget* parent = nullptr);

  void configure(Config c);
  const Config& config() const { return config_; }
  // What depends on the settings (contract button, date change); every
  // showing reads them again.
  void applySettings();

  // Search and views.
  void btnSearch2Click();
  void setView(View v);
  View view() const { return view_; }
  void setShspList();
  // The partner panel's choice: the name into the box, then the search.
  void takePartner(const QString& name);
  void takeAllPartners();
  // Typing into the partner box filters the panel; the button beside it
  // shows the panel unfiltered.
  void partnerTyped();
  void btnPartnerClick();

  // Header commands.
  void btn_ChaKanClick();
  void btn_DeleClick();
  void btn_CheckClick();
  void btnRChkClick();
  void btn_DateClick();
  void btnCkHtClick();
  void btn_ExportClick();
  void btn_PrinClick();
  void btn_LxdyClick();

  // Line commands.
  void btnAddClick();
  void btnTab2ModiClick();
  void btnDeleClick();
  void linkMxClick();
  // Colour x size view: a typed cell quantity; the selected cells deleted.
  void setCellChange(int row, const QString& typed);
  void deleteCellsClick();
  // A typed value in an editable line cell.
  void setChange(int row, posting::LineField field, const QString& typed);
  void updateCheckShdjYfje();

  // The selected header and line; headerId 0 / 0 when none.
  Selected selected() const;
  qint64 selectedLineId() const;
  // A header of the form's kind, or of the kind named.
  bool selectHeader(qint64 headerId);
  bool selectHeader(const QString& prefix, qint64 headerId);
  bool selectLine(qint64 lineId);

  // Where an export goes; the save dialog unless a test sets its own.
  std::function<QString()> askExportPath;

  // Widgets the tests drive.
  grid::GridView* headerGrid() const { return headerGrid_; }
  grid::GridView* lineGrid() const { return lineGrid_; }
  grid::GridView* cellGrid() const { return cellGrid_; }
  QLineEdit* partnerBox() const { return partnerKey_; }
  PartnerPanel* partnerPanel() const { return panel_; }
  QLineEdit* docKeyBox() const { return docKey_; }
  QLineEdit* goodsKeyBox() const { return goodsKey_; }
  QComboBox* orderBox() const { return order_; }
  QLabel* linesPartner() const { return linesPartner_; }
  // The partner search's caption and "…", and the caption of the lines' partner.
  QLabel* partnerCaption() const { return partnerLabel_; }
  QPushButton* partnerButton() const { return btnPartner_; }
  QLabel* linesPartnerCaption() const { return linesCaption_; }
  QLabel* explanation() const { return explain_; }
  QPushButton* addLineButton() const { return btnAdd_; }
  QPushButton* addOtherLinesButton() const { return btnAddOther_; }
  QPushButton* modifyLineButton() const { return btnModi_; }
  QPushButton* deleteLineButton() const { return btnDeleLine_; }
  QPushButton* dateButton() const { return btnDate_; }
  QPushButton* contractButton() const { return btnCkHt_; }
  QCheckBox* unequalCellsBox() const { return unequal_; }
  QLabel* cellsHint() const { return cellsHint_; }
  QMenu* headerMenu();
  QMenu* lineMenu();
  QMenu* cellMenu();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void build();
  void applyConfig();
  void fillGrid(grid::GridView* g, const db::ResultSet& rs, const std::vector<Column>& cols);
  bool documentsOnly();
  bool rightOf(int position) const;
  void reloadKeeping(const Selected& s, qint64 lineId);
  // The store of a listed kind; the form's own for its kind.
  posting::DocumentStore& storeOf(const QString& prefix) const;
  // The kind of a row of the header or the cell grid.
  QString kindAt(int row) const;
  QString cellKindAt(int row) const;
  // The rows of every listed kind, one query per kind.
  enum class Rows { Headers, Cells };
  db::ResultSet listed(Rows which, const posting::PendingFilter& f);
  void lineEdited(int row, const QString& column, const QString& typed);
  void layoutLines();
  void makePanel();

  DocumentForm& form_;
  Config config_;
  View view_ = View::Documents;
  db::ResultSet headers_;
  bool loading_ = false;

  QLabel* partnerLabel_ = nullptr;
  QLineEdit* partnerKey_ = nullptr;
  QComboBox* order_ = nullptr;
  QLineEdit* docKey_ = nullptr;
  QLabel* goodsLabel_ = nullptr;
  QLineEdit* goodsKey_ = nullptr;
  QRadioButton* viewDocs_ = nullptr;
  QRadioButton* viewCells_ = nullptr;
  QPushButton *btnChaKan_ = nullptr, *btnDele_ = nullptr, *btnCheck_ = nullptr, *btnDate_ = nullptr,
              *btnCkHt_ = nullptr, *btnExport_ = nullptr, *btnPrin_ = nullptr, *btnLxdy_ = nullptr;
  QPushButton *btnAdd_ = nullptr, *btnModi_ = nullptr, *btnDeleLine_ = nullptr;
  QPushButton* btnAddOther_ = nullptr;
  QPushButton* btnPartner_ = nullptr;
  PartnerPanel* panel_ = nullptr;
  QLabel* explain_ = nullptr;
  QLabel* linesCaption_ = nullptr;
  QLabel* linesPartner_ = nullptr;
  QStackedWidget* views_ = nullptr;
  QWidget* linesPanel_ = nullptr;
  grid::GridView* headerGrid_ = nullptr;
  grid::GridView* lineGrid_ = nullptr;
  grid::GridView* cellGrid_ = nullptr;
  grid::EditableModel* lineModel_ = nullptr;
  QMenu* headerMenu_ = nullptr;
  QMenu* lineMenu_ = nullptr;
  QMenu* cellMenu_ = nullptr;
  mutable std::map<QString, std::unique_ptr<posting::DocumentStore>> stores_;
  QCheckBox* unequal_ = nullptr;
  QLabel* cellsHint_ = nullptr;
  grid::EditableModel* cellModel_ = nullptr;
};
