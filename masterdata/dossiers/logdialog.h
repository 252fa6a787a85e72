#pragma once
#include <QDate>
#include <functional>

#include "platform/ui/basedialog.h"

class QComboBox;
class QDateEdit;
class QPlainTextEdit;

// A dated log entry: the salesperson's work log and the partners' contact
// logs. The date, the text and, for contacts, the employee; F5 or
// "确定(F5)" saves through the screen's save step, whose UserError keeps
// the dialog open.
class LogEntryDialog : public BaseDialog {
  Q_OBJECT
 public:
  struct Entry {
    QString date;  // "yyyy-MM-dd"
    QString userSn;
    QString text;
  };
  LogEntryDialog(const QString& caption, const QString& dateCaption, const QString& textGroup, bool withEmployee,
                 QWidget* parent = nullptr);

  // Shown before each opening: the date, the employee (by name) and text.
  void prepare(const QDate& date, const QString& userName, const QString& text);
  // Stores the entry through the save step, then closes.
  void btnOkClick();
  void confirmKey() override { btnOkClick(); }
  Entry entry() const;

  std::function<void(const Entry&)> save;
  QDateEdit* tdate;
  QComboBox* comUser = nullptr;
  QPlainTextEdit* tnote;
};
