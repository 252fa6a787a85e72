#include "platform/ui/messageboxes.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/base/messages.h"

namespace msg {
namespace {

class BoxService : public MessageService {
 public:
  void notify(const QString& text, const QString& title) override {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
  }
  void notifyDetails(const QString& text, const QString& details, const QString& title) override {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setDetailedText(details);
    box.exec();
  }
  Answer ask(const QString& text, const QString& title) override {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
  }
  Answer askCancel(const QString& text, const QString& title) override {
    QMessageBox box(QMessageBox::Question, title, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
      case QMessageBox::Yes: return Answer::Yes;
      case QMessageBox::No: return Answer::No;
      default: return Answer::Cancel;
    }
  }
};

}  // namespace

void installMessageBoxes() {
  static BoxService boxes;
  setDefaultService(&boxes);
}

}  // namespace msg
