#pragma once
#include <QString>
#include <optional>

#include "coreui/lists/listscreen.h"

class QTabWidget;
namespace grid {
class GridView;
}

// "单据备注信息设置": the remark templates and the latest purchase-receipt
// notes. The chosen text goes back to the opener, which puts it into its
// own note box; the chooser writes into no other form.
class TF_Djbz : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_Djbz(QWidget* parent = nullptr);
  void FormActivate() override;

  // For the document form named by openerTag ("jh", "th", "xs", "xsth",
  // "cgrk", "spck"): shows the chooser and returns the chosen text, nothing
  // when it was closed without a choice or the tag is unknown.
  static std::optional<QString> choose();
  static bool knownOpener(const QString& tag);

  void btnAddClick();
  void btnModiClick();
  void btnDelClick();
  void btnOKClick();
  QString chosenText() const;

  QTabWidget* tabs;
  grid::GridView* gridHistory;

 protected:
  void done(int r) override;
};
