#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

#include "core/datamodule/datamodule.h"
#include "platform/base/errorlog.h"
#include "platform/base/usererror.h"
#include "platform/ui/application.h"
#include "tests/support/fixture.h"

using testsupport::ProgramFolderTest;

// Failures that leave a slot or an event handler without a guard of its
// own: the application object shows them, logs what is not the operator's,
// and the program goes on with its next event.
namespace {

// A window whose button, key and timer handlers are plain, unguarded slots.
class PlainWindow : public QDialog {
 public:
  std::function<void()> fail;
  QPushButton* button = new QPushButton(QStringLiteral("确定"), this);
  int keysAfter = 0;

  PlainWindow() { connect(button, &QPushButton::clicked, this, [this] { fail(); }); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_F5) fail();
    ++keysAfter;
  }
};

class EscapedFailureTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    TF_DataModule::installErrorHandler();  // as the programs' start-up does
    ASSERT_NE(dynamic_cast<GarmApplication*>(QCoreApplication::instance()), nullptr);
  }
};

TEST_F(EscapedFailureTest, SlotThatThrowsIsShownAndLoggedAndTheProgramGoesOn) {
  const QString badSql = QStringLiteral("update qmx_no_such_table set code=?");
  struct Thrown {
    const char* name;
    std::function<void()> raise;
    QString shown;
    QString logged;  // empty: nothing logged
  } thrown[] = {
      {"programming error", [] { throw std::runtime_error("Index Out Of Range"); }, "index out of range",
       "index out of range"},
      {"database error", [&] { dm().execSQL(badSql, {"A01"}); }, QStringLiteral("数据库操作失败！"), badSql},
      {"operator's message", [] { throw UserError(QStringLiteral("请选择转入会员！")); },
       QStringLiteral("请选择转入会员！"), {}},
  };
  // How the failing handler is reached from the event loop.
  struct Route {
    const char* name;
    std::function<void(PlainWindow&)> run;
  } routes[] = {
      {"mouse click", [](PlainWindow& w) { QTest::mouseClick(w.button, Qt::LeftButton); }},
      {"key", [](PlainWindow& w) { QTest::keyClick(&w, Qt::Key_F5); }},
      {"timer", [](PlainWindow& w) { QTimer::singleShot(0, &w, [&w] { w.fail(); }); }},
      {"queued call", [](PlainWindow& w) { QMetaObject::invokeMethod(&w, [&w] { w.fail(); }, Qt::QueuedConnection); }},
      // A modal window opened by a slot: its own loop meets the failure and
      // the window stays open until it is closed.
      {"inside a modal window", [](PlainWindow& w) {
         QTimer::singleShot(0, &w, [&w] {
           QDialog modal(&w);
           auto* inner = new QPushButton(&modal);
           QObject::connect(inner, &QPushButton::clicked, &modal, [&w] { w.fail(); });
           QTimer::singleShot(0, inner, &QPushButton::click);
           QTimer::singleShot(50, &modal, &QDialog::accept);
           EXPECT_EQ(modal.exec(), QDialog::Accepted);
         });
       }},
  };
  for (const auto& t : thrown)
    for (const auto& r : routes) {
      const std::string name = std::string(t.name) + " / " + r.name;
      messages->clear();
      QFile::remove(errorlog::path());
      PlainWindow w;
      w.fail = t.raise;
      w.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&w)) << name;
      QEventLoop loop;
      bool wentOn = false;
      QTimer::singleShot(0, &w, [&] { r.run(w); });
      QTimer::singleShot(150, &w, [&] {
        wentOn = true;
        loop.exit(7);
      });
      EXPECT_EQ(loop.exec(), 7) << name;
      EXPECT_TRUE(wentOn) << name;
      EXPECT_TRUE(w.isVisible()) << name;
      EXPECT_EQ(messages->texts(), QStringList{t.shown}) << name;
      const QString log = testsupport::errorLogText();
      if (t.logged.isEmpty())
        EXPECT_TRUE(log.isEmpty()) << name << log.toStdString();
      else
        EXPECT_TRUE(log.contains(t.logged)) << name << log.toStdString();
      EXPECT_FALSE(dm().terminateRequested()) << name;
      // The window still takes events after the failure.
      const int keys = w.keysAfter;
      QTest::keyClick(&w, Qt::Key_A);
      EXPECT_EQ(w.keysAfter, keys + 1) << name;
    }
}

}  // namespace
