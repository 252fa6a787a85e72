/*
 * Gives several helper processes one database and lets them work on it at the same time.
 * SharedDatabase makes the database and puts its location into command-line words;
 * runWorkstationsTogether passes these on and synchronises the helpers through files in `dir`.
 */
#include "tests/support/workstations.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

#include "tests/support/fixture.h"
#include "tests/support/pg.h"

namespace testsupport {

SharedDatabase::SharedDatabase(const QString& dir) : dir_(dir) {
  if (testEngine() == db::Engine::Postgres) {
    server_ = std::make_unique<PgDatabase>(PgDatabase::Contents::Schema);
    db_.openServer(server_->server());
  } else {
    makeFreshDatabase(QDir(dir).filePath("qmx.mdb"));
    db_.open(QDir(dir).filePath("qmx.mdb"));
  }
}

// Defined here because the header only declares PgDatabase, which unique_ptr must see whole to
// delete. Members go in reverse order, so db_ closes its connection before server_ gives up the
// database.
SharedDatabase::~SharedDatabase() = default;

QStringList SharedDatabase::where() const {
  if (!server_) return {"--file", QDir(dir_).filePath("qmx.mdb")};
  const db::ServerSpec s = server_->server();
  return {"--host", s.host, "--port", QString::number(s.port), "--database", s.database, "--user", s.user};
}

QStringList runWorkstationsTogether(const QString& helper, const QString& dir, const QStringList& where,
                                    const std::vector<std::pair<QString, QStringList>>& runs) {
  std::vector<std::unique_ptr<QProcess>> processes;
  for (const auto& [folder, words] : runs) {
    QDir(dir).mkpath(folder);
    auto p = std::make_unique<QProcess>();
    p->start(helper, where + QStringList{QDir(dir).filePath(folder)} + words);
    EXPECT_TRUE(p->waitForStarted());
    processes.push_back(std::move(p));
  }
  const auto allReady = [&] {
    // `dir` must hold no "ready" or "go" from an earlier call, or the helpers would not start
    // together.
    for (const auto& run : runs)
      if (!QFile::exists(QDir(dir).filePath(run.first + "/ready"))) return false;
    return true;
  };
  for (int waited = 0; waited < 60000 && !allReady(); waited += 10) QThread::msleep(10);
  QFile go(QDir(dir).filePath("go"));
  // The file's existence is the signal. It is made even when the 60 seconds ran out, so helpers
  // already waiting can still end.
  EXPECT_TRUE(go.open(QIODevice::WriteOnly));
  go.close();
  QStringList out;
  for (size_t i = 0; i < processes.size(); ++i) {
    QProcess& p = *processes[i];
    EXPECT_TRUE(p.waitForFinished(180000)) << "workstation " << runs[i].first.toStdString() << " did not finish";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    out << QString::fromUtf8(p.readAllStandardOutput());
  }
  return out;
}

}  // namespace testsupport
