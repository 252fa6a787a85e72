#pragma once
#include "coreui/lists/editdialog.h"
#include "coreui/lists/listscreen.h"

class QLineEdit;

// "类型": the expense types (openerTag "add") or income types ("add1") of
// the entry dialog that opened it.
class TF_Fylx : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_Fylx(QWidget* parent = nullptr);
  void FormActivate() override;
  int direction() const;
};

// "类型设置": a type's name and note, added ("add") or changed ("modi").
class TF_Fylx_Sele : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Fylx_Sele(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;
  // Nothing while the name is empty.
  void confirmKey() override;

  QLineEdit* tname;
  QLineEdit* tnote;

 private:
  qint64 id_ = -1;
};
