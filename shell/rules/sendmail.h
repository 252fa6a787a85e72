#pragma once
#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/net/smtp.h"

namespace db {
class Database;
}

// The mail sender, never shown: the settings screen's test mail and the
// daily report mail.
//
// Installation settings in data/mail.ini (mode 0600), none in the database:
//   [smtp]
//   port=25                  the port of every mail server (default 25)
//   public_host=...          the public sender used with mail type 2
//   public_address=...
//   public_code=...          plain, or protected as secret::protect gives it
//   ca_file=...              certificates to trust for STARTTLS (relative to data/)
// One workbook of the daily mail: written when its switch of qmx_email is
// on, under its name, by whoever knows its grid (the main window gives the
// table; the rules know no screen).
struct DailyWorkbook {
  QString switchColumn;  // e_fj1 … e_fj4
  QString fileName;      // as written and attached
  std::function<void(const QDate& day, const QString& path)> write;
};

class TF_SendMail : public QObject {
  Q_OBJECT
 public:
  explicit TF_SendMail(QObject* parent = nullptr);
  ~TF_SendMail() override;

  // The daily run: stops at once when the day is sent or being sent (sets
  // mailDue to "0"); otherwise claims today in qmx_email, so that one
  // workstation sends, writes the workbooks of yesterday whose switches are
  // on and sends them on a thread of its own. Returns before the server
  // answers; dailyMailDone follows on this object's thread, after e_date is
  // today (sent) or back as it was, and the workbooks are gone.
  void sendmail();
  std::vector<DailyWorkbook> workbooks;
  // The database of the run; null: the data module's.
  db::Database* database = nullptr;
  // True while a message is on its way.
  bool sending() const { return static_cast<bool>(pending_); }
  // Waits, handling events, until the run has ended; false on timeout.
  bool waitForDailyMail(int ms);
  // How long the daily run waits for the server at each step.
  int timeoutSeconds = 20;
  // How old a claim may grow before another workstation takes it over (its
  // sender died half-way).
  static constexpr int kStaleClaimMinutes = 15;

  struct Account {
    QString address;
    QString host;
    QString code;
    int type = 0;  // 0 none, 1 own mailbox, 2 public sender
    bool needTls = true;  // send the code only over TLS
  };

  // Sets state::editMode to "ok" when the server accepted the message and
  // leaves it untouched otherwise; an unreachable server, or one without
  // TLS while the account needs it, throws UserError.
  void testmail(const Account& typed);

  // The server and sender an account sends through: the typed ones, or
  // the public sender's with type 2.
  static net::SmtpServer serverFor(const Account& account, QString* from);
  static int smtpPort();

 signals:
  void dailyMailDone(bool sent);

 private:
  struct Pending;
  void finishDailyMail();
  std::unique_ptr<Pending> pending_;
};
