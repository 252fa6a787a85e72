#pragma once
#include "platform/ui/basedialog.h"

class QLabel;

// The about box: the picture, and the maker's web address as a link.
class TF_About : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_About(QWidget* parent = nullptr);

  QLabel* picture;
  QLabel* link;

  void FormActivate() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
