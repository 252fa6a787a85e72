#pragma once
#include <QString>

#include "core/matrix/colorsizematrix.h"
#include "platform/ui/basedialog.h"
#include "posting/documentstore.h"

class MatrixModel;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QTabWidget;
class QLineEdit;
class QTableView;

// The line editor of one product with its colour x size quantities: a
// read-only stock grid and the quantity grid, the line's price, tax, taxed
// price, discount and note. The mode (state::editMode) says what it loads
// and what its OK writes; every write goes through the document store.
// Later document kinds reuse it by their own modes and kind.
class TF_Cgjh_Sele : public BaseDialog {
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

  explicit TF_Cgjh_Sele(QWidget* parent = nullptr);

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

 protected:
  void done(int r) override;
  const Captions& captions() const { return captions_; }
  void setCaptions(const Captions& c);
  // A field shows and hides with the labels that caption it.
  void showField(QWidget* field, bool visible);
  // The grid of the line's fields, where a kind adds its own.
  QGridLayout* lineFields() const;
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
  // The kind whose rows the editor writes: by the mode's stem unless a
  // kind's editor names its own.
  virtual QString documentPrefix() const;
  posting::DocumentStore store() const;

  // The taxed price and total follow the price, tax and discount.
  void recomputeTaxedPrice();

 private:
  void restoreHidden();
  void relayout();

  Captions captions_;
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
