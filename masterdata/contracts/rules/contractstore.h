#pragma once
#include <QDateTime>
#include <QString>

#include "core/db/database.h"
#include "platform/net/ftp.h"
#include "core/state/dates.h"

// What the contract screens do with the database, the contract folders and
// the FTP server, without windows. The forms only gather the input and
// show the outcome.
namespace contracts {

// What the operator is told of any FTP failure; data/error.log keeps the
// reason (never the password).
inline const QString kFtpFailed = QStringLiteral("FTP连接失败！");

// The message for a failed transfer; when the password was kept back for
// want of TLS, it says so.
QString ftpFailureText(bool tlsRefused);

// The one row of qmx_ftpcs; the password in plain text (stored protected).
struct FtpSettings {
  QString ip;
  QString user;
  QString password;
  QString port;
  QString folder;
  bool needTls = false;  // send the password only over TLS
  bool configured() const { return !ip.trimmed().isEmpty(); }
};

FtpSettings readFtpSettings(db::Database& db);
// Trims the values and writes them into the one row in place (inserted only
// when there is none), in one transaction; the password protected.
void saveFtpSettings(db::Database& db, const FtpSettings& settings);
// The server to connect to; a shop's own certificate authority, when its
// server's certificate is not one the system trusts, is data/ftp-ca.pem.
net::FtpServer ftpServer(const FtpSettings& settings);

// "ghs" for the list's and dialog's type "0", "kh" for "1".
QString contractType(const QString& typeIndex);
// <program folder>/ghsht/ or /khht/ (ending with the separator), created when missing.
QString localFolder(const QString& htType);
// "yyyyMMddhhmmsszzz" of the time followed by the source file's extension.
QString storedFileName(const QDateTime& at, const QString& sourceFile);

struct ContractInput {
  QString htType;       // "ghs" or "kh"
  QString sn;           // the contract being modified; empty when adding
  QString partnerSn;
  QString name;
  QString employeeSn;
  QString date;         // "yyyy-MM-dd"
  QString note;
  QString sourceFile;   // the file chosen to attach; empty for none
};

struct SaveOutcome {
  QString sn;
  bool uploadFailed = false;
  bool tlsRefused = false;  // the upload failed for want of TLS
};

// Checks ("必须选择合同单位！", "合同名称必须填写！", "请选择经办人！" as
// UserError, in that order), copies the chosen file into the contract
// folder under a new stored name, writes the row in one transaction and
// then uploads the copy when an FTP server is configured. A failed upload
// keeps the row and the local copy.
SaveOutcome saveContract(db::Database& db, const ContractInput& input, const QString& operatorName,
                         const QDateTime& now = dates::currentDateTime());

struct ViewOutcome {
  QString fileToOpen;  // empty: nothing to open
  bool downloadFailed = false;
  bool tlsRefused = false;  // the download failed for want of TLS
};

// The file to show for the contract's attachment: fetched from the server
// under the contract's own stored name when it lives there, otherwise (and
// after a failed download) the contract's own local copy when it exists.
ViewOutcome fetchForViewing(db::Database& db, const QString& contractSn);

// Unlinks the purchase receipt ("CJ…") or sale ("XS…") the contract belongs
// to and deletes the contract with its local copy, in one transaction.
void deleteContract(db::Database& db, const QString& contractSn);

}  // namespace contracts
