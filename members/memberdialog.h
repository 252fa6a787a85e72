#pragma once
#include "core/db/database.h"
#include "coreui/lists/editdialog.h"

class QLabel;

// The small dialogs that change the member `memberSn`: they show its card
// number, name, level, method and balances above their own fields.
class MemberDialog : public lists::EditDialog {
  Q_OBJECT
 public:
  MemberDialog(const QString& objectName, const QString& title, QWidget* parent);
  void FormActivate() override;

  QString memberSn;
  QLabel* lblMember;

 protected:
  // The fields' own opening, after the member row is read.
  virtual void clearFields() = 0;
  db::ResultSet member_;
};
