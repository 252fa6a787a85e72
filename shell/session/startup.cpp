#include "shell/session/startup.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSocketNotifier>
#include <QTemporaryFile>
#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include "core/datamodule/datamodule.h"
#include "platform/ui/application.h"
#include "platform/base/paths.h"
#include "platform/base/messages.h"
#include "shell/session/appexit.h"
#include "shell/rules/ztglsteps.h"
#include "shell/session/loading.h"
#include "shell/session/skin.h"

namespace startup {

namespace {

const QString kFolderNotWritable = QStringLiteral("数据文件夹不可写入：");

// Tests of the real programs read what a start-up told the operator from
// this file instead of a message box nobody can close; questions get No.
class MessageLog : public msg::MessageService {
 public:
  explicit MessageLog(const QString& path) : path_(path) {}
  void notify(const QString& text, const QString& title) override { write(title, text); }
  msg::Answer ask(const QString& text, const QString& title) override {
    write(title, text);
    return msg::Answer::No;
  }
  msg::Answer askCancel(const QString& text, const QString& title) override {
    write(title, text);
    return msg::Answer::Cancel;
  }

 private:
  void write(const QString& title, const QString& text) {
    QFile f(path_);
    if (!f.open(QIODevice::Append)) return;
    f.write(QJsonDocument(QJsonObject{{"title", title}, {"text", text}}).toJson(QJsonDocument::Compact) + "\n");
  }
  QString path_;
};

// The end of a desktop session sends SIGTERM: leave through the event loop
// as a normal exit does, so the database is closed whole.
int termPipe[2] = {-1, -1};
void onTerm(int) {
  const char c = 1;
  [[maybe_unused]] const auto n = ::write(termPipe[1], &c, 1);
}

void quitOnTerm(QObject* parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, termPipe) != 0) return;
  auto* notifier = new QSocketNotifier(termPipe[0], QSocketNotifier::Read, parent);
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char c;
    [[maybe_unused]] const auto n = ::read(termPipe[0], &c, 1);
    // As a cancelled login ends: also when the start-up login is open.
    appexit::terminate();
  });
  struct sigaction sa = {};
  sa.sa_handler = onTerm;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace

QString lockFilePath(const QString& instanceName) { return paths::dataFile(instanceName + ".lock"); }

QString dataFolderProblem() {
  const QString folder = paths::dataFolder();
  QDir().mkpath(folder);
  QTemporaryFile probe(folder + "/.write-probe-XXXXXX");
  if (probe.open()) return {};
  return kFolderNotWritable + QDir::toNativeSeparators(folder);
}

int runProgram(int argc, char** argv, const QString& instanceName,
               const std::function<QWidget*()>& makeMainWindow) {
  GarmApplication app(argc, argv);
  skins::installPasswordStyle();
  std::unique_ptr<MessageLog> messageLog;
  if (const QString log = qEnvironmentVariable("GARM_TEST_MESSAGE_LOG"); !log.isEmpty()) {
    messageLog = std::make_unique<MessageLog>(log);
    msg::setService(messageLog.get());
  }
  // Without a writable data folder the lock cannot be made and would be
  // taken for another running copy: say so instead of ending silently.
  if (const QString problem = dataFolderProblem(); !problem.isEmpty()) {
    msg::notify(problem);
    return 1;
  }
  QLockFile lock(lockFilePath(instanceName));
  // A lock left by a crashed copy is recognised by its dead process id.
  if (!lock.tryLock(0)) {
    if (lock.error() == QLockFile::LockFailedError) return 0;
    msg::notify(kFolderNotWritable + QDir::toNativeSeparators(paths::dataFolder()));
    return 1;
  }
  quitOnTerm(&app);

  {
    TF_Loading splash;
    splash.exec();
    splash.repaint();
    splash.hide();
  }

  std::unique_ptr<QWidget> mainWindow(makeMainWindow());
  TF_DataModule& dataModule = TF_DataModule::create();
  int exitCode = 0;
  if (dataModule.terminateRequested()) {
    exitCode = dataModule.startRefused() ? 1 : 0;
  } else if (!appexit::terminating()) {
    // Account sets are the back office's business; the till starts without
    // looking at them.
    if (instanceName == QLatin1String("vmgarmledge")) ztgl::checkAccountSetsAtStart(dataModule.server());
    mainWindow->show();
    app.exec();
    // A server lost while the program ran ends it as a failure.
    if (dataModule.startRefused()) exitCode = 1;
  }
  mainWindow.reset();
  // The last changes belong in data/qmx.mdb itself, not in its journal.
  dataModule.closeConnections();
  msg::setService(nullptr);
  return exitCode;
}

}  // namespace startup
