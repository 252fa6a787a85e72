#pragma once
#include <QDateTime>
#include <functional>

#include "platform/ui/basedialog.h"

class QLineEdit;
class QPushButton;
namespace till {
class TillSession;
}

// "选择会员": the member of the open sale by card, phone, short code or
// name with the member's password; an empty key removes the member. The
// sale's lines are re-priced by the session as the member changes.
class TF_Posxs_SeleHy : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Posxs_SeleHy(till::TillSession& session, QWidget* parent = nullptr);

  QLineEdit *tbh, *tpwd;
  QPushButton *btnOK, *btnCancel;
  // The clock the member's expiry and the promotions are judged by.
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

  void FormActivate() override;
  void confirmKey() override { btnOKClick(); }
  // True when the dialog closed with the member (or none) taken.
  bool btnOKClick();

 private:
  till::TillSession& session_;
};
