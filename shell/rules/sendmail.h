#pragma once
#include <QObject>
#include <QString>

#include "platform/net/smtp.h"

// The mail sender, never shown: the settings screen's test mail now, the
// daily report mail later (both go through send()).
//
// Installation settings in data/mail.ini (mode 0600), none in the database:
//   [smtp]
//   port=25                  the port of every mail server (default 25)
//   public_host=...          the public sender used with mail type 2
//   public_address=...
//   public_code=...          plain, or protected as secret::protect gives it
//   ca_file=...              certificates to trust for STARTTLS (relative to data/)
class TF_SendMail : public QObject {
  Q_OBJECT
 public:
  explicit TF_SendMail(QObject* parent = nullptr);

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
};
