/*
 * Declares the colour side of the shared group dialogs. Behaviour stays in the groups bases; these
 * classes pass constructor arguments and override the hooks by which one dialog finds its partner.
 */
#pragma once
#include "masterdata/codes/groupforms.h"

// The 颜色组 dialogs, reached from the product dialogs' group buttons.
class TF_Colorz : public groups::GroupListForm {
  Q_OBJECT
 public:
  explicit TF_Colorz(QWidget* parent = nullptr);
  void setColor() { setMembers(); }

 protected:
  QWidget& nameDialog() override;
  QWidget& memberEditor() override;
};

class TF_Colorz_Add : public groups::GroupNameForm {
  Q_OBJECT
 public:
  explicit TF_Colorz_Add(QWidget* parent = nullptr);

 protected:
  groups::GroupListForm& list() override;
};

class TF_Colorz_Zl : public groups::MemberEditorForm {
  Q_OBJECT
 public:
  explicit TF_Colorz_Zl(QWidget* parent = nullptr);
  // Refills the list of colours that can join the group, whereas setColor() in TF_Colorz refills
  // the members of the selected one.
  void setColor() { setAvailable(); }

 protected:
  groups::ItemForm& addForm() override;
  groups::ItemForm& modiForm() override;
};

class TF_Color_Add : public groups::ItemForm {
  Q_OBJECT
 public:
  explicit TF_Color_Add(QWidget* parent = nullptr);
};

class TF_Color_Modi : public groups::ItemForm {
  Q_OBJECT
 public:
  explicit TF_Color_Modi(QWidget* parent = nullptr);
};
