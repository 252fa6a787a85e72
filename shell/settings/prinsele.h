#pragma once
#include "platform/ui/basedialog.h"

class QRadioButton;
class QButtonGroup;

// "选择打印单据样式": the layout variant of a sales document or purchase
// receipt, chosen just before printing. The caller sets
// state::printStyleKind to "spxs" or "cgjh"; a click on an option at once
// sets settings::salesReportFile or settings::purchaseReportFile.
class TF_PrinSele : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_PrinSele(QWidget* parent = nullptr);

  // Captions and ticks the options for the current mode.
  void activate();
  void optionClick(int index);
  QRadioButton* option(int index) const { return options_[index]; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QRadioButton* options_[3] = {};
  QButtonGroup* group_ = nullptr;
};
