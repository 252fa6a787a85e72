#pragma once
#include <QString>
#include <functional>

#include "platform/ui/basedialog.h"

class QFormLayout;
class QPushButton;
class QWidget;

namespace db {
class Database;
}

// The shared add/modify dialog: labelled fields in a column, the confirm
// and close buttons, Enter to the next field, F5 saves, Esc closes. A form
// fills the fields in FormActivate() and writes in save(): the checks throw
// UserError with their exact text (the dialog stays open with its input),
// and the writes run in the one transaction that saveIn() opens:
//
//   void TF_Dept_Sele::save() {
//     const QString name = edtName->text().trimmed();
//     if (name.isEmpty()) throw UserError(QStringLiteral("部门名称必须填写！"));
//     saveIn(dm().db(), [&](db::Database& db) { db.exec("update ...", {name, id}); });
//   }
namespace lists {

class EditDialog : public BaseDialog {
  Q_OBJECT
 public:
  EditDialog(const QString& objectName, const QString& title, const QString& okCaption = QStringLiteral("确定(F5)"),
             const QString& cancelCaption = QStringLiteral("取消(Esc)"), QWidget* parent = nullptr);

  // The checks and writes; throws UserError to stop.
  virtual void save() = 0;

  // The confirm button's handler: save, then close; false when a check
  // stopped it (its message has been shown).
  bool btnOKClick();
  void confirmKey() override { btnOKClick(); }

  QPushButton* btnOK;
  QPushButton* btnCancel;

 protected:
  // A labelled row; the widget is returned for chaining.
  template <class W>
  W* addField(const QString& label, W* widget) {
    addRow(label, widget);
    return widget;
  }
  void addRow(const QString& label, QWidget* widget);
  // Runs the writes in one transaction on db: all or nothing.
  static void saveIn(db::Database& db, const std::function<void(db::Database&)>& writes);

  QFormLayout* form;
};

}  // namespace lists
