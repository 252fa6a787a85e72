#pragma once
#include <QString>
#include <functional>

#include "coreui/documents/lines/productpicker.h"

class QPushButton;
class SourceLineEditor;
struct Follower;

// The picker of open purchase lines for a stock-in: the product picker
// listing the lines of the supplier's audited receipts into the warehouse
// that still await goods, picked one by one through the stock-in's line
// editor onto the operator's scratch list and moved into the document on
// OK; for an empty entry "整单入库" takes every open line of one receipt at
// once. state::docFormTag says whether it works for the entry ("cgjh") or
// a pending document ("cgjhsh").
class TF_Cgrk_Add : public ProductPicker {
  Q_OBJECT
 public:
  explicit TF_Cgrk_Add(QWidget* parent = nullptr);
  // The picker of another follower kind (the stock-out's open sales lines).
  TF_Cgrk_Add(const Follower& f, QWidget* parent);

  void FormActivate();
  void tkeyChange() { hcjSx(); }
  void btnSeleClick() override;
  void btnModiClick() override;
  void btnZdrkClick();
  void setZdrk();

  // How the stock-in's line editor is shown; tests put their own in.
  std::function<bool(SourceLineEditor&)> runEditor;

  // The lists and the class tree under the names the stock-in gives them.
  QTableView*& gridList;
  QTableView*& gridClass;
  lists::ListModel*& list;
  lists::ListModel*& classList;
  QTreeWidget*& DBTreeView;
  QLabel*& tempCount;
  QPushButton* btnZdrk;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  GoodsList listStatement(bool) const override { return {}; }
  db::ResultSet listRows(bool byClass) override;
  db::ResultSet scratchRows() override;
  void clearScratch() override;
  void deleteScratch(qint64 id) override;
  void loadScratch(qint64 selectId = 0) override;
  QString moveScratch() override;
  bool scratchEditable(int) const override { return false; }
  void showPrices() override {}

 private:
  // The follower's line and header tables.
  QString linesTable() const;
  QString headerTable() const;
  const Follower& f_;
  bool forPending() const;
  QString targetNo() const;
  void openLineEditor(EditMode mode, qint64 id2, const QString& receiptNo, qint64 scratchId);
};
