#include <QFile>
#include <gtest/gtest.h>

#include "core/services/secret.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"
#include "tests/support/fixture.h"

namespace {

QString keyFile() { return paths::dataFile("secret.key"); }

}  // namespace

TEST(Secret, KeyReadableByOthersIsRefusedWithItsMessage) {
  msg::ScriptedMessages messages;
  testsupport::ProgramFolder folder;
  const QString stored = secret::protect("auth-code");
  for (auto extra : {QFileDevice::ReadOther, QFileDevice::ReadGroup}) {
    ASSERT_TRUE(QFile::setPermissions(keyFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | extra));
    for (const auto& use : {std::function<void()>([&] { secret::reveal(stored); }),
                            std::function<void()>([] { secret::protect("new"); })}) {
      try {
        use();
        ADD_FAILURE() << "a key others can read was used";
      } catch (const UserError& e) {
        EXPECT_EQ(e.text(), secret::kKeyReadable);
      }
    }
  }
  ASSERT_TRUE(QFile::setPermissions(keyFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  EXPECT_EQ(secret::reveal(stored), "auth-code");
}

// A second workstation reads the same database with a folder of its own.
TEST(Secret, WorkstationWithoutTheKeyOrWithAnotherSaysSoOnce) {
  struct Case {
    const char* name;
    bool otherKey;
    QString message;
  } cases[] = {{"no key", false, secret::kKeyMissing}, {"another key", true, secret::kKeyForeign}};
  for (const auto& c : cases) {
    QString stored;
    {
      testsupport::ProgramFolder first;
      stored = secret::protect("auth-code");
    }
    msg::ScriptedMessages messages;
    testsupport::ProgramFolder second;
    if (c.otherKey) secret::protect("made here");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(secret::reveal(stored), "") << c.name;
    EXPECT_EQ(messages.texts(), QStringList{c.message}) << c.name;
    // A key made here would open nothing either: none is made by reading.
    EXPECT_EQ(QFile::exists(keyFile()), c.otherKey) << c.name;
    EXPECT_EQ(secret::reveal("plain old value"), "plain old value") << c.name;
    // Saving the empty box shown here keeps the value another workstation
    // stored; a value typed here replaces it.
    EXPECT_EQ(secret::protectOver("", stored), stored) << c.name;
    const QString typed = secret::protectOver("new code", stored);
    EXPECT_NE(typed, stored) << c.name;
    EXPECT_EQ(secret::reveal(typed), "new code") << c.name;
    EXPECT_EQ(secret::protectOver("", typed), "") << c.name;
  }
}
