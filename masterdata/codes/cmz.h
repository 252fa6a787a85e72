/*
 * Declares thin subclasses that tie the generic group forms to sizes. The behaviour lives in the
 * groups base classes; the overrides here only link the forms to one another.
 */
#pragma once
#include "masterdata/codes/groupforms.h"

// The 尺码组 dialogs, reached from the product dialogs' group buttons.
class TF_Cmz : public groups::GroupListForm {
  Q_OBJECT
 public:
  explicit TF_Cmz(QWidget* parent = nullptr);
  void setCm() { setMembers(); }

 protected:
  QWidget& nameDialog() override;
  QWidget& memberEditor() override;
};

class TF_Cmz_Add : public groups::GroupNameForm {
  Q_OBJECT
 public:
  explicit TF_Cmz_Add(QWidget* parent = nullptr);

 protected:
  groups::GroupListForm& list() override;
};

class TF_Cmz_Zl : public groups::MemberEditorForm {
  Q_OBJECT
 public:
  explicit TF_Cmz_Zl(QWidget* parent = nullptr);
  // Same name as in TF_Cmz but another target: setAvailable() here, setMembers() there.
  void setCm() { setAvailable(); }

 protected:
  // Both hooks return an ItemForm, so the base editor needs no knowledge of the size dialogs.
  groups::ItemForm& addForm() override;
  groups::ItemForm& modiForm() override;
};

class TF_Cm_Add : public groups::ItemForm {
  Q_OBJECT
 public:
  explicit TF_Cm_Add(QWidget* parent = nullptr);
};

class TF_Cm_Modi : public groups::ItemForm {
  Q_OBJECT
 public:
  explicit TF_Cm_Modi(QWidget* parent = nullptr);
};
