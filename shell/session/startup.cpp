#include "shell/session/startup.h"

#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QPixmap>
#include <QSocketNotifier>
#include <QTemporaryFile>
#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include "core/datamodule/datamodule.h"
#include "platform/ui/application.h"
#include "platform/base/instancelock.h"
#include "platform/base/paths.h"
#include "platform/base/messages.h"
#include "shell/session/appexit.h"
#include "shell/rules/ztglsteps.h"
#include "shell/session/loading.h"
#include "shell/session/login.h"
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

// What the start-up tells while the splash still waits out its steps is
// shown once the splash has gone, where the operator met it before the
// start-up work moved under the splash.
class AfterSplash : public msg::MessageService {
 public:
  AfterSplash(QDialog& splash, msg::MessageService& next) : splash_(splash), next_(next) {}
  void notify(const QString& text, const QString& title) override {
    waitForSplash();
    next_.notify(text, title);
  }
  void notifyDetails(const QString& text, const QString& details, const QString& title) override {
    waitForSplash();
    next_.notifyDetails(text, details, title);
  }
  msg::Answer ask(const QString& text, const QString& title) override {
    waitForSplash();
    return next_.ask(text, title);
  }
  msg::Answer askCancel(const QString& text, const QString& title) override {
    waitForSplash();
    return next_.askCancel(text, title);
  }

 private:
  void waitForSplash() {
    if (!splash_.isVisible()) return;
    QEventLoop loop;
    QObject::connect(&splash_, &QDialog::finished, &loop, &QEventLoop::quit);
    loop.exec();
  }
  QDialog& splash_;
  msg::MessageService& next_;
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
  InstanceLock lock(lockFilePath(instanceName));
  if (const InstanceLock::Result locked = lock.tryLock(); locked != InstanceLock::Result::Taken) {
    if (locked == InstanceLock::Result::HeldElsewhere) return 0;
    msg::notify(kFolderNotWritable + QDir::toNativeSeparators(paths::dataFolder()));
    return 1;
  }
  quitOnTerm(&app);

  // The main window and the database are made while the splash waits out
  // its three seconds, so the login follows the splash at once.
  std::unique_ptr<QWidget> mainWindow;
  TF_DataModule* openedModule = nullptr;
  const auto prepare = [&] {
    if (openedModule) return;
    mainWindow.reset(makeMainWindow());
    openedModule = &TF_DataModule::create();
    if (openedModule->terminateRequested() || appexit::terminating()) return;
    // Account sets are the back office's business; the till starts without
    // looking at them.
    if (instanceName == QLatin1String("vmgarmledge")) ztgl::checkAccountSetsAtStart(openedModule->server());
    // The splash pins its own look, so the login's skin is applied here,
    // before the main window is first laid out.
    applyStartupSkin();
    // Polished, laid out and drawn once off the screen under the splash as
    // well: showing them then costs little more than mapping them.
    mainWindow->ensurePolished();
    if (QLayout* l = mainWindow->layout()) l->activate();
    {
      QPixmap scratch(mainWindow->size());
      mainWindow->render(&scratch);
    }
    prepareStartupLogin();
  };
  {
    TF_Loading splash;
    AfterSplash held(splash, msg::service());
    msg::setService(&held);
    splash.setAfterFirstPaint(prepare);
    splash.exec();
    splash.repaint();
    splash.hide();
    msg::setService(messageLog.get());
  }
  // A splash ended before it painted (a desktop session ending) leaves the
  // work to be done here, as it always was.
  prepare();
  TF_DataModule& dataModule = *openedModule;
  int exitCode = 0;
  if (dataModule.terminateRequested()) {
    exitCode = dataModule.startRefused() ? 1 : 0;
  } else if (!appexit::terminating()) {
    mainWindow->show();
    app.exec();
    // A server lost while the program ran ends it as a failure.
    if (dataModule.startRefused()) exitCode = 1;
  }
  mainWindow.reset();
  discardStartupLogin();
  // The last changes belong in data/qmx.mdb itself, not in its journal.
  dataModule.closeConnections();
  msg::setService(nullptr);
  return exitCode;
}

}  // namespace startup
