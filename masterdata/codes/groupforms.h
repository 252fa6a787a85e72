#pragma once
#include "coreui/lists/editdialog.h"
#include "masterdata/codes/rules/groups.h"
#include "platform/ui/basedialog.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace grid {
class GridView;
}

// The colour-group and size-group dialogs are twins: these bases hold the
// whole behaviour, the TF_Colorz... and TF_Cmz... forms give the tables,
// captions and their partner dialogs.
namespace groups {

struct Captions {
  QString allGroups, groupNameCol, contains, itemNameCol, itemTmCol;
  QString current, search, currentContains, availableCol, newItem, modiItem, delItem;
  QString nameLabel, tmLabel;
};
const Captions& colorCaptions();
const Captions& sizeCaptions();

class ItemForm;

// "颜色组" / "尺码组": the groups and the members of the selected one.
class GroupListForm : public BaseDialog {
  Q_OBJECT
 public:
  GroupListForm(const Kind& kind, const Captions& captions, const QString& objectName, const QString& title,
                QWidget* parent = nullptr);
  void FormActivate();
  // The members of the selected group on the right (setColor / setCm).
  void setMembers();
  void btnAddClick();
  void btnModiClick();
  void btnDeleClick();
  void btnAdd2Click();
  void btnDele2Click();

  QString currentGroupSn() const;
  QString currentGroupName() const;
  bool focusGroup(const QString& groupSn);
  bool focusMember(const QString& itemSn);

  grid::GridView* gridGroups;
  grid::GridView* gridMembers;
  QGroupBox* boxMembers;
  QPushButton *btnAdd, *btnModi, *btnDele, *btnAdd2, *btnDele2, *btnOK;

 protected:
  virtual QWidget& nameDialog() = 0;
  virtual QWidget& memberEditor() = 0;
  void showEvent(QShowEvent* e) override;

 private:
  const Kind& kind_;
  const Captions& captions_;
};

// "增加颜色组" / "增加尺码组": a new group ("add") or the selected one renamed
// ("modi"); the group's code goes back in openerTag.
class GroupNameForm : public lists::EditDialog {
  Q_OBJECT
 public:
  GroupNameForm(const Kind& kind, const QString& objectName, const QString& title, QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;
  // The name is the only field: Enter in it saves, as "确定" does.
  bool enterKey(QWidget* field) override;
  QLineEdit* edtName;

 protected:
  virtual GroupListForm& list() = 0;

 private:
  const Kind& kind_;
  QString groupSn_;
};

// "颜色组资料" / "尺码组资料": the members of the group in openerTag and the
// colours (sizes) that can join it.
class MemberEditorForm : public BaseDialog {
  Q_OBJECT
 public:
  MemberEditorForm(const Kind& kind, const Captions& captions, const QString& objectName, const QString& title,
                   QWidget* parent = nullptr);
  void FormActivate();
  // The available list, with the search text as a filter.
  void setAvailable();
  void btnLeftClick();
  void btnLeftAClick();
  void btnRightClick();
  void btnRightAClick();
  void btnNewClick();
  void btnModiClick();
  void btnDelClick();
  bool focusAvailable(const QString& itemSn);
  bool focusMember(const QString& itemSn);

  QLabel* lblGroup;
  QLineEdit* edtSearch;
  grid::GridView* gridMembers;
  grid::GridView* gridAvailable;

 protected:
  virtual ItemForm& addForm() = 0;
  virtual ItemForm& modiForm() = 0;
  void showEvent(QShowEvent* e) override;

 private:
  void reloadAll();
  // Model rows of the available grid that pass the search, in grid order.
  QList<int> passing() const;
  const Kind& kind_;
  QString groupSn_;
};

// "增加颜色" / "修改颜色信息" and the size twins.
class ItemForm : public lists::EditDialog {
  Q_OBJECT
 public:
  ItemForm(const Kind& kind, const Captions& captions, bool modify, const QString& objectName, const QString& title,
           QWidget* parent = nullptr);
  // The colour (size) to change; set before showing a modify form.
  void setItem(const QString& itemSn, const QString& name, const QString& tm);
  void FormActivate() override;
  void save() override;
  QLineEdit* edtName;
  QLineEdit* edtTm;

 private:
  const Kind& kind_;
  bool modify_;
  QString itemSn_, name_, tm_;
};

}  // namespace groups
