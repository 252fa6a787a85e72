#pragma once
#include "coreui/lists/listscreen.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QVBoxLayout;

// A small list of named rows with a "默认选择" flag on one tab, edited in a
// panel below the grid: "添加" and "修改" (or a double click) open the panel
// and are disabled while it is open, its "确定" saves through addRow or
// modifyRow, its "退出" closes it. "删除" and the form's "退出" stay usable.
namespace lists {

class PanelList : public ListScreen {
  Q_OBJECT
 public:
  struct Fields {
    QString code;     // e.g. "z_sn"
    QString name;     // e.g. "z_name"
    QString flag;     // e.g. "z_default"
  };
  PanelList(const QString& objectName, const QString& title, const QString& datasetName, const QString& tabCaption,
            const QString& nameCaption, int nameLength, const Fields& fields, QWidget* parent);

  void btnAddClick();
  void btnModiClick();
  void btnOKClick();
  void btnCancelClick();
  bool editing() const;

  QPushButton* btnAdd;
  QPushButton* btnModi;
  QGroupBox* panel;
  QLineEdit* edtName;
  QCheckBox* chkDefault;

 protected:
  // The writes of the panel's "确定"; addRow returns the new row's code.
  virtual QString addRow(const QString& typedName, bool isDefault) = 0;
  virtual void modifyRow(qint64 id, const QString& typedName, bool isDefault) = 0;
  // The panel list's delete rule: the check gets the row's name, the
  // delete its id, and the question has the notice title.
  void setDeleteRule(const QString& question, std::function<void(db::Database&, const QString& name)> check,
                     std::function<void(db::Database&, qint64 id)> remove);
  // Moves the quick-search row onto the tab, above the grid.
  void moveSearchRowOntoTab();
  void setEditing(bool on);

 private:
  Fields fields_;
  QVBoxLayout* page_;
  qint64 editId_ = -1;  // -1: a new row
};

}  // namespace lists
