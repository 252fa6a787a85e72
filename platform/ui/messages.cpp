/*
 * Shows notices and questions through a replaceable service: the free functions go to the service
 * set last, or to Qt message boxes while none is set. A ScriptedMessages object takes that place
 * for its lifetime, records what it is given and answers from a queue, so code that asks can run
 * without a window.
 */
#include "platform/ui/messages.h"

#include <QApplication>
#include <QMessageBox>

namespace msg {
namespace {

class BoxService : public MessageService {
 public:
  void notify(const QString& text, const QString& title) override {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
  }
  Answer ask(const QString& text, const QString& title) override {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Yes);
    // Any result other than Yes counts as No.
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
      // Takes the Cancel button, and Escape or closing the box, which Qt maps to it.
      default: return Answer::Cancel;
    }
  }
};

// The one slot that setService writes and service() reads; null means the message boxes answer.
MessageService*& current() {
  static MessageService* s = nullptr;
  return s;
}

}  // namespace

MessageService& service() {
  static BoxService boxes;
  return current() ? *current() : boxes;
}

void setService(MessageService* s) { current() = s; }

void notify(const QString& text, const QString& title) { service().notify(text, title); }
bool ask(const QString& text, const QString& title) { return service().ask(text, title) == Answer::Yes; }
Answer askCancel(const QString& text, const QString& title) { return service().askCancel(text, title); }

// previous_ is read before setService overwrites the slot, so instances can nest. They have to be
// destroyed in reverse order, or the slot ends up naming the wrong service.
ScriptedMessages::ScriptedMessages() : previous_(current()) { setService(this); }
ScriptedMessages::~ScriptedMessages() { setService(previous_); }

QStringList ScriptedMessages::texts() const {
  QStringList out;
  for (const auto& e : entries_) out << e.text;
  return out;
}

// Answers are used up from the front. With the queue empty the caller's fallback applies, No for
// ask and Cancel for askCancel, so an unscripted question is declined.
Answer ScriptedMessages::next(Answer fallback) {
  if (answers_.empty()) return fallback;
  Answer a = answers_.front();
  answers_.pop_front();
  return a;
}

void ScriptedMessages::notify(const QString& text, const QString& title) {
  entries_.push_back({Kind::Notice, title, text});
}
Answer ScriptedMessages::ask(const QString& text, const QString& title) {
  entries_.push_back({Kind::Question, title, text});
  return next(Answer::No);
}
Answer ScriptedMessages::askCancel(const QString& text, const QString& title) {
  entries_.push_back({Kind::QuestionCancel, title, text});
  return next(Answer::Cancel);
}

}  // namespace msg
