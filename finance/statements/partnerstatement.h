#pragma once
#include <QString>

#include "finance/statements/statementparts.h"
#include "platform/ui/basedialog.h"

class QComboBox;
class QMenu;
class QTabWidget;

// The customer and supplier account statements, one window given a side:
// tabs of statistics pages, the first of them the statement of the audited
// documents with the fee summary and each document's lines, and the
// partner list under the partner boxes. Each side adds its other tabs.
class PartnerStatement : public BaseDialog {
  Q_OBJECT
 public:
  // The statement's client-side filters, in menu order.
  enum class DocFilter { All, Sales, Returns, Owed, WrittenOff };

  PartnerStatement(finance::statements::Side side, const QString& objectName, const QString& title,
                   QWidget* parent = nullptr);

  void FormActivate() override;
  void closeKey() override;
  void confirmKey() override;
  void searchKey() override;

  // The statement tab.
  void statementQuery();                // F2, "查询(F2)"
  void setDocFilter(DocFilter filter);  // the filter menus
  void viewDocument();                  // "查看单据", a double click
  void receiveClick();                  // "销售收款" / "采购付款"
  void detailClick();                   // "查看详细数量" of the current line
  void printClick();                    // "打印" of the statement tab
  bool feeMode() const;

  finance::statements::StatementPage* docsPage() const { return docs_; }
  finance::statements::PartnerList* picker() const { return picker_; }
  QTabWidget* tabs() const { return tabs_; }
  QPushButton* receiveButton() const { return btnReceive_; }
  // The partner a statement, its print and its lines are limited to; empty
  // for every partner (an empty box, or the words that mean all).
  QString statementPartner() const;

 protected:
  // The side's tabs after the statement; the side's opening defaults.
  virtual void activateSide() {}
  QString& partnerSn() const;
  void addPage(QWidget* page, const QString& caption);
  // The picker for a page's partner box; chosen runs the page's query.
  void pickFor(finance::statements::StatementPage* page, bool unfiltered);
  void connectPartnerBox(finance::statements::StatementPage* page, bool typingShowsPicker);
  bool customer() const { return side_ == finance::statements::Side::Customer; }

  finance::statements::Side side_;

 private:
  void buildStatementTab();
  db::Statement filtered(db::Statement s) const;

  QTabWidget* tabs_ = nullptr;
  finance::statements::StatementPage* docs_ = nullptr;
  finance::statements::PartnerList* picker_ = nullptr;
  QComboBox* order_ = nullptr;
  QPushButton* btnReceive_ = nullptr;
  QAction* receiveItem_ = nullptr;
  DocFilter filter_ = DocFilter::All;
};
