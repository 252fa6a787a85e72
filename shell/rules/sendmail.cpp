/*
 * Mails yesterday's workbooks at most once a day, and a test mail on request, through the server
 * given in qmx_email or mail.ini. sendmail claims the day in e_date, writes the workbooks into a
 * temporary folder and hands server and message to a worker thread; finishDailyMail joins the
 * thread, removes the folder and settles the claim. pending_ holds the running mail and bars a
 * second one. Once a claim is taken, every way out has to replace it with today or the former
 * value, or the day stays claimed until the claim is stale.
 */
#include "shell/rules/sendmail.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include "core/datamodule/datamodule.h"
#include "core/db/database.h"
#include "core/state/dates.h"
#include "core/state/settings.h"
#include "platform/base/errors.h"
#include "platform/base/wallclock.h"

#include "core/services/secret.h"
#include "core/state/state.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"

namespace {

// The fallback covers a missing file and a missing key. A key that is present but blank gives an
// empty text instead, so callers must cope with that.
QString iniValue(const char* key, const QString& fallback = {}) {
  const QString path = paths::dataFile(QStringLiteral("mail.ini"));
  if (!QFileInfo::exists(path)) return fallback;
  QSettings ini(path, QSettings::IniFormat);
  return ini.value(QStringLiteral("smtp/") + QLatin1String(key), fallback).toString().trimmed();
}

// A claim is the day and the minute it was taken ("yyyy-MM-dd HH:mm"): it
// sorts after the plain day, so the due rule (e_date before today) passes
// over it today and sees it as due tomorrow.
QString claimText(const QDateTime& at) { return at.toString(QStringLiteral("yyyy-MM-dd HH:mm")); }

}  // namespace

// What a running mail leaves for finishDailyMail to settle. previous is e_date as it was before
// the claim, put back when nothing was sent.
struct TF_SendMail::Pending {
  QThread* thread = nullptr;
  QString folder;
  QVariant rowId;
  QString claim, today;
  QVariant previous;
  struct Outcome {
    bool sent = false;
    QString error;  // the server could not be reached
  };
  // Shared with the worker, because Pending is moved into pending_ and out again while the thread
  // may still be writing its result.
  std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
};

namespace {

db::Database& runDatabase(db::Database* given) { return given ? *given : dm().db(); }

// Puts e_date back from the claim: today when sent, else what it was.
void releaseClaim(db::Database& db, const QVariant& rowId, const QString& claim, const QVariant& value) {
  // Matching the claim text makes this change nothing if another workstation has meanwhile
  // replaced a stale claim with its own.
  db.exec(QStringLiteral("update qmx_email set e_date=? where id=? and e_date=?"), {value, rowId, claim});
}

}  // namespace

TF_SendMail::TF_SendMail(QObject* parent) : QObject(parent) { setObjectName("TF_SendMail"); }

TF_SendMail::~TF_SendMail() {
  if (!pending_) return;
  // The timeouts are short: the exit waits for the answer rather than
  // leaving the day claimed.
  try {
    // An exception leaving a destructor would end the program, so whatever is thrown here is
    // dropped.
    finishDailyMail();
  } catch (...) {
  }
}

int TF_SendMail::smtpPort() {
  bool ok = false;
  // Text that is no number, 0 and values outside the port range fall back to 25: 70000 gives 25,
  // and so does a blank entry.
  const int port = iniValue("port", QStringLiteral("25")).toInt(&ok);
  return ok && port > 0 && port < 65536 ? port : 25;
}

// Type 2 takes host, address and code from mail.ini, other types from the account. Port and
// certificate file come from mail.ini in both cases, and the login user doubles as the sender.
net::SmtpServer TF_SendMail::serverFor(const Account& account, QString* from) {
  net::SmtpServer s;
  s.port = smtpPort();
  const QString ca = iniValue("ca_file");
  // A relative name is looked up in the data folder, not in the current directory.
  if (!ca.isEmpty()) s.caFile = QDir::isAbsolutePath(ca) ? ca : paths::dataFile(ca);
  if (account.type == 2) {
    const QString path = paths::dataFile(QStringLiteral("mail.ini"));
    // The public sender's code is a credential: only a private file may hold it.
    if (QFileInfo::exists(path) &&
        (QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther)))
      throw UserError(QStringLiteral("data/mail.ini 可被其他用户读取，请将其权限改为仅所有者可读写（chmod 600）！"));
    s.host = iniValue("public_host");
    s.user = iniValue("public_address");
    s.password = secret::reveal(iniValue("public_code"));
  } else {
    s.host = account.host.trimmed();
    s.user = account.address.trimmed();
    s.password = account.code.trimmed();
  }
  s.requireTls = account.needTls;
  if (from) *from = s.user;
  return s;
}

// The mail goes to the account's own address and is sent on the calling thread. Success is
// reported only by setting state::editMode to "ok"; an SmtpError becomes a UserError carrying its
// text.
void TF_SendMail::testmail(const Account& typed) {
  net::MailMessage m;
  const net::SmtpServer server = serverFor(typed, &m.from);
  m.to = typed.address.trimmed();
  m.subject = QStringLiteral("测试邮件");
  m.body = QStringLiteral("测试邮件，没有其他信息了。");
  try {
    if (net::sendMail(server, m) == net::SendResult::Sent) state::editMode = QStringLiteral("ok");
  } catch (const net::SmtpError& e) {
    throw UserError(e.text());
  }
}

void TF_SendMail::sendmail() {
  if (pending_) return;
  settings::mailDue = QStringLiteral("0");
  db::Database& db = runDatabase(database);
  const QDateTime now = wallclock::now();
  const QString today = dates::dateText(now.date());
  Pending p;
  p.claim = claimText(now);
  p.today = today;
  db::ResultSet row;
  {
    // Read and claim under one lock: of two workstations due at once, the
    // second finds the claim and stops.
    db::ScopedTransaction t(db);
    row = db.query(QStringLiteral("select id,e_smtp,e_sqpwd,e_email,e_lx,e_date,e_send,e_needtls,e_fj1,e_fj2,e_fj3,"
                                  "e_fj4 from qmx_email order by id limit 1"));
    if (row.empty() || !settings::isTrue(row.text(0, "e_send"))) return;
    const int type = row.text(0, "e_lx").toInt();
    if (type != 1 && type != 2) return;
    p.rowId = row.value(0, "id");
    p.previous = row.value(0, "e_date");
    // Compares texts: on the 10th, a plain "9th" is due, a plain "10th" is neither smaller nor
    // greater and counts as done, and a claim made on the 10th is taken over only when it is older
    // than kStaleClaimMinutes.
    const int taken = db.exec(QStringLiteral("update qmx_email set e_date=? where id=? and (e_date is null or e_date<? "
                                             "or (e_date>? and e_date<?))"),
                              {p.claim, p.rowId, today, today, claimText(now.addSecs(-60 * kStaleClaimMinutes))});
    t.commit();
    // No row changed means that the day is done or claimed elsewhere; this run holds no claim, so
    // there is nothing to release.
    if (taken != 1) return;
  }

  // Yesterday's figures, in a folder of this run's own.
  const QDate day = now.date().addDays(-1);
  const QString dayText = dates::dateText(day);
  QDir().mkpath(paths::inProgram(QStringLiteral("tmp")));
  QTemporaryDir dir(paths::inProgram(QStringLiteral("tmp/mail-XXXXXX")));
  // The local object would otherwise delete the folder on return; giveUp or finishDailyMail
  // removes it instead.
  dir.setAutoRemove(false);
  p.folder = dir.path();
  // The way out for failures before the thread exists: with the former e_date back in place, the
  // mail can be due again.
  const auto giveUp = [&] {
    QDir(p.folder).removeRecursively();
    releaseClaim(db, p.rowId, p.claim, p.previous);
  };
  net::MailMessage m;
  net::SmtpServer server;
  try {
    if (!dir.isValid()) throw UserError(QStringLiteral("无法创建临时文件夹！"));
    QStringList files;
    for (const DailyWorkbook& w : workbooks) {
      if (!settings::isTrue(row.text(0, w.switchColumn))) continue;
      const QString path = QDir(p.folder).filePath(w.fileName);
      w.write(day, path);
      files << path;
    }
    const Account account{row.text(0, "e_email"), row.text(0, "e_smtp"), secret::reveal(row.text(0, "e_sqpwd")),
                          row.text(0, "e_lx").toInt(), row.text(0, "e_needtls") != QLatin1String("0")};
    server = serverFor(account, &m.from);
    server.timeoutSeconds = timeoutSeconds;
    m.to = account.address.trimmed();
    m.subject = dayText + QStringLiteral(" 日数据报表");
    m.body = m.subject + QStringLiteral("，详见附件。");
    for (const QString& f : files) m.attachments << net::MailAttachment::fromFile(f);
  } catch (const net::SmtpError&) {
    giveUp();  // a workbook that cannot be read: silently, as a refusal
    return;
  } catch (...) {
    giveUp();
    throw;
  }

  // Taken before p is moved away below.
  auto outcome = p.outcome;
  // The worker has its own copies of server and message and touches neither the database nor this
  // object. A std::exception is kept as text, since one leaving the thread would end the program.
  p.thread = QThread::create([server, m, outcome] {
    try {
      outcome->sent = net::sendMail(server, m) == net::SendResult::Sent;
    } catch (const std::exception& e) {
      outcome->error = QString::fromUtf8(e.what());
    }
  });
  pending_ = std::make_unique<Pending>(std::move(p));
  // With this object as context the slot runs in the object's own thread, not in the worker. It is
  // connected before the start so that a quick finish is not missed.
  connect(pending_->thread, &QThread::finished, this, [this] {
    try {
      finishDailyMail();
    } catch (...) {
      errors::handle(std::current_exception());
    }
  });
  pending_->thread->start();
}

void TF_SendMail::finishDailyMail() {
  if (!pending_) return;
  // Emptying pending_ first makes a repeated call return at once, so the thread is not deleted
  // twice.
  std::unique_ptr<Pending> p = std::move(pending_);
  // The outcome may be read only after the worker has ended, and a QThread must not be deleted
  // while it runs.
  p->thread->wait();
  delete p->thread;
  QDir(p->folder).removeRecursively();
  settings::mailDue = QStringLiteral("0");
  const bool sent = p->outcome->sent;
  releaseClaim(runDatabase(database), p->rowId, p->claim, sent ? QVariant(p->today) : p->previous);
  emit dailyMailDone(sent);
  if (!p->outcome->error.isEmpty()) errors::handle(p->outcome->error);
}

bool TF_SendMail::waitForDailyMail(int ms) {
  QElapsedTimer clock;
  clock.start();
  // The finished signal arrives as a queued event, so events have to be processed here for
  // pending_ to become empty. When ms runs out first, the result is false and the mail goes on.
  while (pending_ && clock.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return !pending_;
}
