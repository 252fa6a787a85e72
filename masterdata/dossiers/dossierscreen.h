#pragma once
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "core/db/dataset.h"
#include "masterdata/dossiers/rules/dossierdata.h"
#include "platform/base/table.h"
#include "platform/ui/basedialog.h"

namespace grid {
class GridView;
}
namespace report {
class Report;
}
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QHBoxLayout;

// The frame the salesperson and partner dossiers share: a search box that
// drops down a picker over the person or partner list, an information
// panel, the tab of audited documents with the focused document's lines,
// and the tab of the free note and the dated log. The screens supply what
// differs through the hooks below.
class DossierScreen : public BaseDialog {
  Q_OBJECT
 public:
  struct Column {
    QString name;
    QString caption;
  };
  struct Config {
    QString objectName;
    QString caption;
    QString searchLabel;
    QString pickerDataset;   // Q_User, Q_Khxx, Q_Ghsxx
    std::vector<Column> pickerColumns;
    QStringList filterColumns;  // the key is looked for in any of them
    QString infoGroup;          // the information panel's title
    QStringList infoCaptions;   // the information panel's labels
    QString docsGroup, docsDataset, linesDataset, logDataset;
    QString docsTab, noteTab;
    QString typeColumn;  // last column of the documents grid
    QString typeCaption;
    std::vector<Column> logColumns;
    QString logCountCaption;  // "记录数：" or "" (the bare count)
    QStringList previewPrefixes;
  };

  DossierScreen(const Config& config, QWidget* parent = nullptr);

  // Opening: first tab, everything emptied, the list opened, its first
  // row chosen.
  void FormActivate();
  // The picker: shown and filtered as the key is typed.
  void tkeyChange();
  void btnSearchClick();
  // Chooses the picker's current row (F5, "确定(F5)", a double click).
  void btnOKClick();
  void hidePicker();
  bool pickerVisible() const;
  // Lines of the focused document.
  void showLines();
  // "查看单据": previews the focused document while the documents tab shows.
  void btnChaKanClick();
  // The note tab: note and log of the shown person or partner.
  void showNoteTab();
  void btnSaveClick();
  void btnAddClick();
  void btnModiClick();
  void btnDeleClick();

  void confirmKey() override;
  void closeKey() override;

  // The preview; tests take the report instead.
  std::function<void(report::Report&)> showReport;
  // The print-style chooser run before a preview with the kind ("spxs",
  // "cgjh"); tests replace it.
  std::function<void(const QString&)> choosePrintStyle;

  QLineEdit* tkey = nullptr;
  QPushButton* btnSearch = nullptr;
  QPushButton* btnExit = nullptr;
  QTabWidget* cxPage = nullptr;
  grid::GridView* docsGrid = nullptr;
  grid::GridView* linesGrid = nullptr;
  grid::GridView* logGrid = nullptr;
  grid::GridView* pickerGrid = nullptr;
  QPlainTextEdit* tnote = nullptr;
  QPushButton* btnSave = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnModi = nullptr;
  QPushButton* btnDele = nullptr;
  QFrame* picker = nullptr;
  QString infoText(int index) const;
  // The rows the picker shows now.
  const DataTable& pickerRows() const { return shown_; }
  // The code of the shown person or partner.
  const QString& currentCode() const { return code_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int r) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Opens the picker's list dataset.
  virtual void openList() = 0;
  // Takes the chosen row: sets the hand-over value and the panel, returns its code.
  virtual QString takeChoice(const DataTable& rows, int row) = 0;
  // The documents of the shown code; the panel's amounts after they loaded.
  virtual db::Statement documentsOf(const QString& code) = 0;
  virtual void documentsLoaded() = 0;
  virtual db::Statement linesOf(const QString& docNo) = 0;
  // Note and log.
  virtual QString noteOf(const QString& code) = 0;
  virtual void saveNote(const QString& code, const QString& text) = 0;
  virtual db::Statement logOf(const QString& code) = 0;
  virtual void addLog() = 0;
  virtual void modifyLog(int row) = 0;
  virtual void deleteLog(int id) = 0;
  virtual QString deleteQuestion() const = 0;
  // Before the first tab shows: which price and tax columns show.
  virtual void setColumns() = 0;

  void setInfo(int index, const QString& text);
  QHBoxLayout* topBar() const { return topBar_; }
  QPushButton* addTopButton(const QString& text, const std::function<void()>& action);
  db::Dataset& docs() const;
  db::Dataset& lines() const;
  db::Dataset& log() const;
  db::Dataset& list() const;
  // Sum of a column of the loaded documents, as text ("0" when none).
  QString docsSum(const QString& column) const;

 private:
  void reloadLog();
  // Amount, quantity and footer formats of both grids.
  void applyFormats();
  void loadDocuments();

  Config config_;
  QHBoxLayout* topBar_ = nullptr;
  std::vector<QLabel*> info_;
  DataTable shown_;
  QString code_;
  bool activating_ = false;
};
