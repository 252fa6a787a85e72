// A back office for the two-workstation mail test:
//
//   send_daily_mail <where> <folder> <smtp port>
//
// <where> is --file <database file>, or --host <h> --port <p> --database <d>
// --user <u>. <folder> is its program folder (data/mail.ini names the
// port). Once the database is open it writes "ready" into <folder> and
// waits for a file "go" beside it; then it runs the daily mail as the main
// window's timer does and prints "sent", "refused" or "none" (it found the
// day taken). Exits 0; 1 with the error on stderr on a failure, 2 for a
// wrong command line.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <exception>

#include "core/db/database.h"
#include "core/state/settings.h"
#include "platform/base/paths.h"
#include "shell/rules/sendmail.h"
#include "tests/concurrency/helper/workstation.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = workstation::arguments(argc, argv);
  const auto where = workstation::takeWhere(args);
  if (!where || args.size() != 2) {
    std::fputs("usage: send_daily_mail <where> <folder> <smtp port>\n", stderr);
    return 2;
  }
  const QString folder = args[0];
  try {
    paths::setProgramFolder(folder);
    QDir(folder).mkpath("data");
    QFile ini(QDir(folder).filePath("data/mail.ini"));
    if (!ini.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write mail.ini");
    ini.write(QStringLiteral("[smtp]\nport=%1\n").arg(args[1]).toUtf8());
    ini.close();
    db::Database db;
    where->open(db);
    QFile ready(QDir(folder).filePath("ready"));
    if (!ready.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write ready");
    ready.close();
    while (!QFile::exists(QDir(folder).filePath("../go"))) QThread::msleep(2);

    TF_SendMail mail;
    mail.database = &db;
    QString outcome = QStringLiteral("none");
    QObject::connect(&mail, &TF_SendMail::dailyMailDone, [&](bool sent) {
      outcome = sent ? QStringLiteral("sent") : QStringLiteral("refused");
    });
    mail.sendmail();
    if (!mail.waitForDailyMail(60000)) throw std::runtime_error("no answer");
    std::printf("%s\n", qPrintable(outcome));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
