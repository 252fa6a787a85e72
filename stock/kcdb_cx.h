#pragma once
#include "platform/ui/basedialog.h"

class CodeCombo;

// The advanced search of the transfer query: sending and receiving
// warehouse and handler, each list rebuilt at every showing. OK marks the
// choice with state::formParam "1".
class TF_Kcdb_Cx : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Kcdb_Cx(QWidget* parent = nullptr);

  void FormActivate() override;
  void btnOkClick();
  void btnExitClick();
  void confirmKey() override { btnOkClick(); }
  void closeKey() override { btnExitClick(); }

  CodeCombo *comCk, *comCk2, *comUser;
};
