#pragma once
#include <QString>

#include "platform/ui/basedialog.h"

class QDateEdit;
class QLabel;

// "修改开单日期": the shared small dialog of a pending document's new date.
// It writes nothing: it proposes the number the document takes on the
// chosen date (by the kind of its first two letters) and sets
// state::handoverTag "1" when saved; the opener moves its own rows
// (posting::moveToDate).
class TF_ModiDate : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_ModiDate(QWidget* parent = nullptr);

  // The opener's number and date before it shows the dialog.
  void setDocument(const QString& docNo, const QString& date);
  void FormActivate() override;
  void dateCgChange();
  void btnSaveClick();
  // The chosen date, "yyyy-MM-dd".
  QString chosenDate() const;

  void confirmKey() override { btnSaveClick(); }

  QLabel* gldjh;
  QDateEdit* dateCg;

 private:
  QString oldNo_, oldDate_;
  bool loading_ = false;
};
