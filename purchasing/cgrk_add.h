#pragma once
#include <QString>
#include <functional>
#include <optional>

#include "core/db/database.h"
#include "coreui/lists/rules/textindex.h"

#include "platform/ui/basedialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTreeWidget;
class SourceLineEditor;
struct Follower;
namespace lists {
class ListModel;
}

// The picker of open purchase lines for a stock-in: the lines of the
// supplier's audited receipts into the warehouse that still await goods,
// picked one by one through the line editor onto the operator's scratch
// list and moved into the document on OK; for an empty entry "整单入库"
// takes every open line of one receipt at once. state::docFormTag says
// whether it works for the entry ("cgjh") or a pending document ("cgjhsh").
class TF_Cgrk_Add : public BaseDialog {
  Q_OBJECT
 public:
  struct Opener {
    QString docNo;
    QString date;
    qint64 headerId = 0;  // the pending document, for "cgjhsh"
    QString warehouseSn;
    QString supplierSn;
  };

  explicit TF_Cgrk_Add(QWidget* parent = nullptr);
  // The picker of another follower kind (the stock-out's open sales lines).
  TF_Cgrk_Add(const Follower& f, QWidget* parent);

  void setOpener(const Opener& o) { opener_ = o; }
  // The number the lines went under.
  const QString& writtenDocNo() const { return writtenDocNo_; }

  void FormActivate();
  void cxPageChange();
  void tkeyChange();
  void btnSeleClick();
  void btnModiClick();
  void btnDelClick();
  void btnZdrkClick();
  void setZdrk();
  void btnOKClick();
  // Closing: true when the picker may close.
  bool FormClose();

  void confirmKey() override { btnOKClick(); }
  void closeKey() override { FormClose(); }

  // How the line editor is shown; tests put their own in.
  std::function<bool(SourceLineEditor&)> runEditor;

  QLineEdit* tkey;
  QTabWidget* cxPage;
  QTreeWidget* DBTreeView;
  QTableView *gridList, *gridClass, *gridTemp;
  lists::ListModel *list, *classList;
  QStandardItemModel* temp;
  QLabel* tempCount;
  QPushButton* btnZdrk;

 protected:
  void reject() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // The follower's line and header tables.
  QString linesTable() const;
  QString headerTable() const;
  const Follower& f_;
  bool forPending() const;
  QString targetNo() const;
  QTableView* activeGrid() const;
  lists::ListModel* activeModel() const;
  const db::ResultSet& activeLines() const;
  int currentRow() const;
  qint64 currentScratch() const;
  void openEditor(const QString& mode, qint64 id2, const QString& receiptNo, qint64 scratchId);
  void loadScratch(qint64 selectId = 0);

  // The open lines each list shows, and their searched texts.
  db::ResultSet lines_, classLines_;
  std::optional<lists::TextIndex> index_, classIndex_;
  Opener opener_;
  QString writtenDocNo_;
};
