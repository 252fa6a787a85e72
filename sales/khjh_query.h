#pragma once
#include "coreui/stats/documentquery.h"

class QLabel;
class QPushButton;
class QResizeEvent;
namespace khjh {
struct QueryFilter;
}

// The query tab of audited loans and their settlements, a page of the loan
// window: by document, with the lines and the HH lines settling them
// beneath, or line by line, for a period, a number or note (a goods in the
// line view) and a customer. The window adds its commands.
class LoanQueryTab : public stats::DocumentQuery {
  Q_OBJECT
 public:
  enum ViewIndex { Documents = 0, Lines = 1 };
  explicit LoanQueryTab(QWidget* parent = nullptr);
  // The window's tab change arrives; showing the page searches nothing more.
  void FormActivate() override {}
  void closeKey() override;

  khjh::QueryFilter queryFilter(const stats::Filters& f) const;

  QLabel* keyLabel = nullptr;
  // The lower panel of the document view: its caption with the customer,
  // "查看详细数量" and the lines.
  QWidget* lowerPanel = nullptr;
  QLabel* customer = nullptr;
  QPushButton* linkMx = nullptr;

 protected:
  // The lower panel keeps the window's height rule, not the page's.
  void resizeEvent(QResizeEvent* e) override;
};
