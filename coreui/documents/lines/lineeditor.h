#pragma once
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

#include "core/matrix/colorsizematrix.h"
#include "platform/ui/basedialog.h"
#include "posting/store/documentstore.h"

class MatrixModel;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QTabWidget;
class QLineEdit;
class QTableView;

// How an opener asks the line editor to work, handed over in
// state::editMode as "<stem><suffix>" ("cgjh_add", "spxs_modish", …) and
// read once when the editor opens.
enum class EditMode {
  NewLine,        // "_new": a new line of the document being entered
  DocumentLine,   // the stem alone: a line of the document being entered
  PendingLine,    // "_modish" ("_sh", "modish", "_modi2"): a line of a pending document
  ScratchAdd,     // "_add": a new line of the picker's scratch list
  ScratchModify,  // "_modi": a line of the picker's scratch list
};
EditMode parseEditMode(const QString& handedOver);
// The hand-over text of a picker's mode for a kind's stem.
QString editModeText(const QString& stem, EditMode mode);

// The line editor of one product with its colour x size quantities: a
// read-only stock grid and the quantity grid, the line's price, tax, taxed
// price, discount and note. The mode says what it loads and what its OK
// writes; every write goes through the document store. A kind's editor is
// a configuration of it (its title, kind, captions, hidden fields by name)
// with the kind's own checks on OK.
class LineEditor : public BaseDialog {
  Q_OBJECT
 public:
  // What the opener's lists stand on: the document being entered (number,
  // date, warehouse), a line of it or of a pending document, or a scratch
  // line of the picker.
  struct Opener {
    QString docNo;
    QString date;
    QString warehouseSn;
    qint64 lineId = 0;
    qint64 headerId = 0;
    qint64 scratchId = 0;
  };

  // What a kind's editor calls its parts; a purchase's texts unless set.
  struct Captions {
    QString stockTab = QStringLiteral("库存详细信息");
    QString quantityPrompt = QStringLiteral("请在下面表格中输入您的进货数量");
    QString lineGroup = QStringLiteral("商品进货信息");
    QString price = QStringLiteral("参考进价：");
    QString quantity = QStringLiteral("总数量：");
  };

  // A kind's editor as a value.
  struct Config {
    QString title;   // the caption before the product's facts: "商品信息(采购进货)"
    QString prefix;  // the kind whose rows the editor writes
    Captions captions;
    // Fields never shown, with their captions, by object name ("gscjj",
    // "tdzl", "ttax", "ttaxdj", "tnote", "tzje", "tgpjjj", "chkHide", …).
    QStringList hiddenFields;
    // Whether a line of the document is read from the kind's line table
    // (price, tax, discount, note and cells) when the editor opens on it.
    bool readsDocumentLine = false;
  };

  LineEditor(const Config& config, QWidget* parent);


  void setOpener(const Opener& o) { opener_ = o; }
  // After OK: where a new line went (its number may be a fresh one) or the
  // new scratch line's id.
  const posting::LineWritten& written() const { return written_; }
  qint64 newScratchId() const { return newScratchId_; }

  // Builds both grids, the facts and the fields for the hand-over values.
  virtual void prepare();

  // Grid component.
  enum class Grid { Kc, In };
  void setGoodsSL(const QString& sizeGroup, const QString& colorGroup, Grid grid);
  // source "1" stock of the warehouse, "2" scratch cells, "3" line cells.
  void setGoodsSLValue(const QString& warehouse, const QString& product, const QString& source, Grid grid,
                       qint64 lineId);
  void setGridSum(Grid grid);
  // The filled cells of the quantity grid, by colour and size code.
  std::vector<posting::CellQty> saveGridValueMx() const;
  void chkHideClick();

  // Line editor.
  void setZje();
  virtual void btnOKClick();
  void btnCancelClick();

  void confirmKey() override { btnOKClick(); }
  void closeKey() override { btnCancelClick(); }

  matrix::ColorSizeMatrix& quantities() { return in_; }
  const matrix::ColorSizeMatrix& stock() const { return kc_; }
  MatrixModel* inputModel() { return inModel_; }

  QLabel *gsn, *gname, *ggname, *dwname, *gsccs, *gkc, *gbz, *gscjj;
  QLineEdit *tgpjjj, *tsl, *tzje, *tdzl, *ttax, *ttaxdj, *tnote;
  QCheckBox* chkHide;
  QTableView *StringGridKc, *StringGridIn;

  EditMode editMode() const { return mode_; }
  const Config& config() const { return config_; }

 protected:
  void done(int r) override;
  const Captions& captions() const { return config_.captions; }
  void setCaptions(const Captions& c);
  Config& mutableConfig() { return config_; }
  // Reads the hand-over mode; the opening does it first, a kind whose
  // opening reads the mode before that calls it itself.
  void takeMode();
  // A field shows and hides with the captions it was given.
  void showField(QWidget* field, bool visible);
  void showField(const QString& name, bool visible);
  // A field of the kind's own in the line group, at a row and column of
  // its grid, with its caption.
  QLineEdit* addField(const QString& name, const QString& caption, int row, int column);
  void addFieldWidget(QWidget* field, const QString& caption, int row, int column);
  // A caption that shows and hides with its field, wherever it is laid.
  void addCaption(QWidget* field, QWidget* caption);
  // The grid of the line's fields, for kinds that lay out more than fields.
  QGridLayout* lineFields() const;
  // A row of the kind's own under the line group, empty unless filled.
  QWidget* extraRow() const { return extraRow_; }
  // After the opening has filled the grids: the dialog takes the size its
  // matrix asks for, up to the screen.
  void fitToContent() override;
  // Writes the line as the mode says and closes; a refusal is shown and
  // keeps the dialog open.
  void writeLine(const posting::LineInput& line);
  // A kind that writes its scratch line its own way names the new line.
  void setNewScratchId(qint64 id) { newScratchId_ = id; }
  double fieldValue(QLineEdit* e) const;
  const Opener& opener() const { return opener_; }
  // Puts cells by code into a grid and refreshes its totals.
  void placeCells(Grid grid, const std::vector<posting::CellQty>& cells);
  // Every typed cell held to the stock grid's cell: the first breach is
  // told (no stock, above stock) and made current; false then.
  bool holdCellsToStock(const QString& noStock, const QString& aboveStock);
  // The kind whose rows the editor writes.
  virtual QString documentPrefix() const { return config_.prefix; }
  posting::DocumentStore store() const;

  // The taxed price and total follow the price, tax and discount.
  void recomputeTaxedPrice();

 private:
  void restoreHidden();
  void relayout();

  Config config_;
  EditMode mode_ = EditMode::DocumentLine;
  // The captions each field shows and hides with.
  std::map<QWidget*, std::vector<QWidget*>> captionsOf_;
  QWidget* extraRow_;
  QTabWidget* tabs_;
  QLabel *quantityPrompt_, *priceCaption_, *quantityCaption_;
  QGroupBox* lineGroup_;
  Opener opener_;
  posting::LineWritten written_;
  qint64 newScratchId_ = 0;
  QString goodsSn_;
  matrix::ColorSizeMatrix kc_, in_;
  MatrixModel *kcModel_, *inModel_;
  bool settingFields_ = false;
};
