#pragma once
#include <QStringList>

#include "platform/ui/basedialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
namespace grid {
class NumberEdit;
}

// "批量续费": one cash amount for every ticked member. The ticks belong to
// this window alone, so two workstations never top up each other's picks.
class TF_Hyxf_pl : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Hyxf_pl(QWidget* parent = nullptr);
  void FormActivate() override;
  void confirmKey() override { btnOKClick(); }
  void searchKey() override;
  bool btnOKClick();
  void setAllTicked(bool ticked);
  void setTicked(int row, bool ticked);
  // Ticked members' codes in list order.
  QStringList tickedMembers() const;
  int rowCount() const;

  QTableWidget* gridMembers;
  QLabel* footer;
  grid::NumberEdit* tje;
  QLineEdit* tnote;
  QCheckBox* chkAll;
  QPushButton* btnOK;
  QPushButton* btnClose;

 private:
  QStringList sns_;
};
