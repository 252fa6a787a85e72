#pragma once
#include <QString>
#include <functional>

#include "coreui/documents/lines/productpicker.h"

class QPushButton;
class SourceLineEditor;
struct Follower;

// The picker of a kind following a source: the product picker listing the
// source documents' open lines (a stock-in: the supplier's audited receipts
// into the warehouse that still await goods), picked one by one through the
// follower's line editor onto the operator's scratch list and moved into the
// document on OK; for an empty entry the whole-order button takes every open
// line of one source document at once. state::docFormTag says whether it
// works for the entry or a pending document.
class SourcePicker : public ProductPicker {
  Q_OBJECT
 public:
  SourcePicker(const Follower& f, QWidget* parent);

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
