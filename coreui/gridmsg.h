#pragma once
#include "platform/ui/basedialog.h"

// The hint shown before the operator rearranges a list's columns.
// "确定(F5)" sets gridHintAck to "1"; "退出(Esc)" leaves it empty.
class TF_GridMsg : public BaseDialog {
  Q_OBJECT
 public:
  TF_GridMsg();

  void confirmKey() override;  // 确定(F5)
  void closeKey() override;    // 退出(Esc)

 protected:
  bool event(QEvent* e) override;
};
