#pragma once
#include <QList>
#include <QString>

// The one way the system talks to the operator in message boxes:
// notices titled "系统提示" with OK, questions titled "信息提醒" with
// Yes/No or Yes/No/Cancel. Tests install a scripted service.
namespace msg {

enum class Answer { Ok, Yes, No, Cancel };

class MessageService {
 public:
  virtual ~MessageService() = default;
  virtual void notify(const QString& text, const QString& title) = 0;
  virtual Answer ask(const QString& text, const QString& title) = 0;
  virtual Answer askCancel(const QString& text, const QString& title) = 0;
  // A notice with a longer explanation kept out of the main text (shown on
  // request); services without a place for it show the notice alone.
  virtual void notifyDetails(const QString& text, const QString& details, const QString& title) {
    (void)details;
    notify(text, title);
  }
};

inline const QString kNoticeTitle = QStringLiteral("系统提示");
inline const QString kQuestionTitle = QStringLiteral("信息提醒");

void notify(const QString& text, const QString& title = kNoticeTitle);
void notifyDetails(const QString& text, const QString& details, const QString& title = kNoticeTitle);
// true for Yes.
bool ask(const QString& text, const QString& title = kQuestionTitle);
Answer askCancel(const QString& text, const QString& title = kQuestionTitle);

// The notice after a file was written (an export, a PDF), with its path.
QString writtenText(const QString& path);
// The notice when the desktop cannot open a file or an address.
QString notOpenedText(const QString& target, bool missing);

// Replaces the service (nullptr restores the default one); not owned.
void setService(MessageService* service);
// The service used when none is set: message boxes once the widgets layer
// installs them, the log before that. Not owned.
void setDefaultService(MessageService* service);
MessageService& service();

// Records every message; answers questions from a queue (No/Cancel when empty).
class ScriptedMessages : public MessageService {
 public:
  enum class Kind { Notice, Question, QuestionCancel };
  struct Entry {
    Kind kind;
    QString title;
    QString text;
    QString details;
  };

  ScriptedMessages();  // installs itself
  ~ScriptedMessages() override;  // restores the service it replaced

  void answer(Answer a) { answers_.push_back(a); }
  const QList<Entry>& entries() const { return entries_; }
  QStringList texts() const;
  QString last() const { return entries_.isEmpty() ? QString() : entries_.back().text; }
  void clear() { entries_.clear(); answers_.clear(); }

  void notify(const QString& text, const QString& title) override;
  Answer ask(const QString& text, const QString& title) override;
  Answer askCancel(const QString& text, const QString& title) override;
  void notifyDetails(const QString& text, const QString& details, const QString& title) override;

 private:
  Answer next(Answer fallback);
  QList<Entry> entries_;
  QList<Answer> answers_;
  MessageService* previous_ = nullptr;
};

}  // namespace msg
