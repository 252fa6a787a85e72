/*
 * Sends notices and questions to whichever message service is in force. service() prefers the one
 * set by setService and otherwise takes the default, which starts out as the log. The free
 * functions look it up at each call, so a replacement takes effect at once. ScriptedMessages uses
 * this to put itself in front for its lifetime.
 */
#include "platform/base/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

namespace msg {
namespace {

// Without a window system nothing can be asked: the text goes to the log and
// every question is answered with its safe "no".
class LogService : public MessageService {
 public:
  void notify(const QString& text, const QString& title) override {
    qWarning("%s: %s", qUtf8Printable(title), qUtf8Printable(text));
  }
  void notifyDetails(const QString& text, const QString& details, const QString& title) override {
    qWarning("%s: %s\n%s", qUtf8Printable(title), qUtf8Printable(text), qUtf8Printable(details));
  }
  Answer ask(const QString& text, const QString& title) override {
    notify(text, title);
    return Answer::No;
  }
  Answer askCancel(const QString& text, const QString& title) override {
    notify(text, title);
    return Answer::Cancel;
  }
};

MessageService*& fallback() {
  // Function-local statics exist from the first call on, so a message sent during start-up already
  // finds the log service.
  static LogService log;
  static MessageService* s = &log;
  return s;
}

MessageService*& current() {
  // Null means that no replacement is set and the default applies.
  static MessageService* s = nullptr;
  return s;
}

}  // namespace

MessageService& service() { return current() ? *current() : *fallback(); }

// Must not be null: service() dereferences the default without a check. The object has to outlive
// its use here.
void setDefaultService(MessageService* s) { fallback() = s; }

void setService(MessageService* s) { current() = s; }

void notify(const QString& text, const QString& title) { service().notify(text, title); }

QString writtenText(const QString& path) {
  return QStringLiteral("导出成功！文件保存在：") + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The hint about a suitable program is added only when the target exists but could not be opened.
QString notOpenedText(const QString& target, bool missing) {
  return (missing ? QStringLiteral("找不到文件：") : QStringLiteral("无法打开：")) + target +
         (missing ? QString() : QStringLiteral("\r\n\r\n请确认本机有打开此类文件的程序。"));
}
void notifyDetails(const QString& text, const QString& details, const QString& title) {
  service().notifyDetails(text, details, title);
}
// Anything but Yes counts as a refusal, Cancel included.
bool ask(const QString& text, const QString& title) { return service().ask(text, title) == Answer::Yes; }
Answer askCancel(const QString& text, const QString& title) { return service().askCancel(text, title); }

// previous_ is read before the body installs this object. Nested instances must therefore be
// destroyed in reverse order, or a service that is already gone would be put back.
ScriptedMessages::ScriptedMessages() : previous_(current()) { setService(this); }
ScriptedMessages::~ScriptedMessages() { setService(previous_); }

QStringList ScriptedMessages::texts() const {
  QStringList out;
  for (const auto& e : entries_) out << e.text;
  return out;
}

// Both kinds of question draw on one queue, oldest answer first. With Yes and No queued, an ask()
// gets Yes and a following askCancel() gets No; a third question gets the fallback of its kind.
Answer ScriptedMessages::next(Answer fallback) {
  if (answers_.empty()) return fallback;
  Answer a = answers_.front();
  answers_.pop_front();
  return a;
}

void ScriptedMessages::notify(const QString& text, const QString& title) {
  entries_.push_back({Kind::Notice, title, text, {}});
}
void ScriptedMessages::notifyDetails(const QString& text, const QString& details, const QString& title) {
  entries_.push_back({Kind::Notice, title, text, details});
}
Answer ScriptedMessages::ask(const QString& text, const QString& title) {
  // Recorded before the answer is taken, so unanswered questions appear in entries() too.
  entries_.push_back({Kind::Question, title, text, {}});
  return next(Answer::No);
}
Answer ScriptedMessages::askCancel(const QString& text, const QString& title) {
  entries_.push_back({Kind::QuestionCancel, title, text, {}});
  return next(Answer::Cancel);
}

}  // namespace msg
