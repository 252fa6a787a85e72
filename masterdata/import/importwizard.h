#pragma once
#include <QString>
#include <functional>

#include "masterdata/import/engine/importengine.h"
#include "platform/ui/basedialog.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace importing {
class MappingGrid;
class PreviewGrid;
}  // namespace importing

// What the three import wizards share: the field step (open a workbook,
// correct the mapping) and the row step (tick the staged rows, import),
// each a panel of one stack. The product wizard puts its instructions and
// class panels in front.
inline const QString kCostNote = QStringLiteral("预设进价 是该商品的成本价");

class ImportWizard : public BaseDialog {
  Q_OBJECT
 public:
  // True when the last showing imported at least one row.
  bool importedAny() const { return importedTotal_ > 0; }
  const importing::Sheet& sheet() const { return sheet_; }

  // Asks for the workbook; tests replace it. Empty: nothing chosen.
  std::function<QString(QWidget*)> pickFile;

  void btnOpenClick();
  // The workbook chosen: its columns become the mapping rows.
  void openWorkbook(const QString& path);
  void btnNext3Click();
  void btnPrev4Click();
  void chkAllClick();
  void btnImportClick();

  QStackedWidget* stack;
  QWidget* RzPanel3;
  QWidget* RzPanel4;
  QLabel* lblFields;
  QLabel* lblRows;
  importing::MappingGrid* cxGridView;
  importing::PreviewGrid* cxGrid4View;
  QPushButton* btnOpen;
  QPushButton* btnPrev3 = nullptr;
  QPushButton* btnNext3;
  QPushButton* btnPrev4;
  QPushButton* btnImport;
  QCheckBox* chkAll;

 protected:
  struct Texts {
    QString fieldsCaption;  // caption of the field step
    QString fieldsNote;     // shown under it, may be empty
    QString rowsCaption;    // "选择要导入的 …" before the count
    QString rowsStaged;     // "选择要导入的 …资料（共" before the count
    QString rowsNote;
    QString previewColumn;
  };
  ImportWizard(importing::Target target, const Texts& texts, QWidget* parent = nullptr);

  // The settings of a run; the product wizard adds its own.
  virtual importing::Options options() const;
  // Reopens the caller's list dataset when it is open.
  void afterImport();
  // Restarts the field step: empty mapping, no workbook rows.
  void resetFieldStep();
  // Extra rows of the field and row steps (the product options).
  QWidget* fieldOptions;
  QWidget* rowOptions;

  void closeEvent(QCloseEvent* e) override;
  void done(int r) override;
  // Key of this window's working rows.
  QString owner() const;

  importing::Target target_;
  Texts texts_;
  importing::Sheet sheet_;
  DataTable staged_;
  int importedTotal_ = 0;
  // The window closes once the summary was shown.
  bool closeAfterImport_ = false;
  const QString tag_ = importing::newWorkingTag();
};
