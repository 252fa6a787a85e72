/*
 * Checks that a guarded handler which throws shows one message and leaves the dialog usable, while
 * one that succeeds keeps its changes. The dialog here disables its button and sets a wait cursor
 * before failing, which gives the guard something to put back. Failures reach it by click, by key
 * and by a signal with an argument, and scripted messages record what would have been shown.
 */
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

#include "core/datamodule/datamodule.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/ui/basedialog.h"
#include "platform/ui/guard.h"

namespace {

// A save that switches its button off and sets a busy cursor before it
// finds out it cannot go on.
class SaveDialog : public BaseDialog {
 public:
  enum class Fault { None, User, Other };
  SaveDialog() {
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(btnOK);
    lay->addWidget(kind);
    kind->addItems({"a", "b"});
    ui::connectGuarded(btnOK, &QPushButton::clicked, this, &SaveDialog::btnOKClick);
    // Connected after addItems: the first item put into an empty combo box moves its index from -1
    // to 0, which would call the throwing slot during construction.
    ui::connectGuarded(kind, &QComboBox::currentIndexChanged, this, &SaveDialog::kindChange);
  }
  void btnOKClick() {
    btnOK->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (fault == Fault::User) throw UserError(QStringLiteral("请输入商品名称！"));
    if (fault == Fault::Other) throw std::runtime_error("Bad Thing Happened");
    QApplication::restoreOverrideCursor();
    accept();
  }
  void kindChange(int index) {
    lastIndex = index;
    throw UserError(QStringLiteral("该类别不可选！"));
  }
  // Calls the handler directly and not through the guarded connection, so on the key route the
  // failure has to be caught by the caller.
  void confirmKey() override { btnOKClick(); }

  QPushButton* btnOK = new QPushButton(QStringLiteral("保存"));
  QComboBox* kind = new QComboBox;
  Fault fault = Fault::User;
  int lastIndex = -1;
};

class GuardTest : public ::testing::Test {
 protected:
  void SetUp() override { TF_DataModule::installErrorHandler(); }
  msg::ScriptedMessages messages;
};

TEST_F(GuardTest, FailingHandlerShowsItsMessageAndLeavesTheDialogAsItWas) {
  struct Case {
    SaveDialog::Fault fault;
    bool byKey;
    QString shown;
  } cases[] = {
      {SaveDialog::Fault::User, false, QStringLiteral("请输入商品名称！")},
      {SaveDialog::Fault::User, true, QStringLiteral("请输入商品名称！")},
      // Not meant for the operator: the error handler shows it lower-cased.
      {SaveDialog::Fault::Other, false, QStringLiteral("bad thing happened")},
  };
  for (const auto& c : cases) {
    messages.clear();
    SaveDialog d;
    d.fault = c.fault;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    if (c.byKey)
      QTest::keyClick(&d, Qt::Key_F5);
    else
      d.btnOK->click();
    EXPECT_EQ(messages.texts(), QStringList{c.shown});
    EXPECT_EQ(messages.entries().back().title, "系统提示");
    EXPECT_TRUE(d.isVisible());
    // accept() was never reached, so the result is still the initial one.
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(d.btnOK->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

TEST_F(GuardTest, SuccessfulHandlerKeepsWhatItDid) {
  SaveDialog d;
  d.fault = SaveDialog::Fault::None;
  d.show();
  d.btnOK->click();
  EXPECT_TRUE(messages.entries().isEmpty());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(d.btnOK->isEnabled());  // the handler's own change stays
}

TEST_F(GuardTest, SignalArgumentsReachTheSlot) {
  SaveDialog d;
  // The index goes from 0 to 1; setting 0 again would send no signal.
  d.kind->setCurrentIndex(1);
  EXPECT_EQ(d.lastIndex, 1);
  EXPECT_EQ(messages.last(), QStringLiteral("该类别不可选！"));
}

TEST_F(GuardTest, CursorSetBeforeTheActionIsLeftToItsOwner) {
  QApplication::setOverrideCursor(Qt::BusyCursor);
  EXPECT_FALSE(ui::guard(nullptr, [] {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    throw UserError(QStringLiteral("x"));
  }));
  // Override cursors form a stack: the guard takes off the wait cursor, and the busy one below it
  // stays. The loop then empties the stack for later tests.
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  EXPECT_TRUE(ui::guard(nullptr, [] {}));
}

}  // namespace
