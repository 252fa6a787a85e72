#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "core/db/wholefile.h"
#include "core/schema/schema.h"
#include "platform/base/usererror.h"
#include "platform/ui/forms.h"
#include "shell/ztgl.h"
#include "shell/ztgl_add.h"
#include "shell/ztgl_backup.h"
#include "shell/ztgl_modi.h"
#include "shell/rules/ztglsteps.h"
#include "tests/support/fixture.h"

namespace {

class AccountSetScreenTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    if (dm().server()) GTEST_SKIP() << "the screens' steps are checked on the server by ztgl_test";
    ASSERT_TRUE(db::createWholeFile(folder->file("data/codeinfo.dll"), [](db::Database& c) {
      schema::createCodeInfo(c);
    }));
  }
  void TearDown() override {
    forms::destroyAll();
    dm().closeCodeInfo();
    ProgramFolderTest::TearDown();
  }
};

TEST_F(AccountSetScreenTest, ListAddsRefusesAndLeavesTheMainConnectionOpen) {
  TF_Ztgl& list = forms::get<TF_Ztgl>();
  list.FormActivate();
  EXPECT_TRUE(dm().ADOConnZT.isOpen());
  EXPECT_TRUE(db().isOpen());

  TF_Ztgl_Add& add = forms::get<TF_Ztgl_Add>();
  add.FormActivate();
  EXPECT_FALSE(add.btnOKClick());
  EXPECT_EQ(messages->last(), ztgl::kNameRequired);
  add.edtName->setText(QStringLiteral("二号店"));
  add.rbDefault->setChecked(true);
  // The marks are one group.
  add.rbForbid->setChecked(true);
  EXPECT_FALSE(add.rbDefault->isChecked());
  add.rbDefault->setChecked(true);
  ASSERT_TRUE(add.btnOKClick());
  ASSERT_EQ(list.shownRows().size(), 2u);
  ASSERT_TRUE(list.focusRow("zt_sn", "100002"));
  EXPECT_EQ(list.currentValue("zt_default").toInt(), 1);

  // Deleting the default set is refused before any question.
  messages->clear();
  list.button(QStringLiteral("删除"))->click();
  EXPECT_EQ(messages->texts(), QStringList{ztgl::kDefaultNoDelete});

  // Un-marking it in the modify dialog gives the default back to "100001".
  TF_Ztgl_Modi& modi = forms::get<TF_Ztgl_Modi>();
  modi.FormActivate();
  EXPECT_EQ(modi.edtName->text(), QStringLiteral("二号店"));
  modi.rbForbid->setChecked(true);
  ASSERT_TRUE(modi.btnOKClick());
  list.setDefaultZT();
  list.reopen();
  ASSERT_TRUE(list.focusRow("zt_sn", "100001"));
  EXPECT_EQ(list.currentValue("zt_default").toInt(), 1);

  // The set in use is restored from the backup screen only.
  EXPECT_THROW(list.miRestoreClick(), UserError);

  // A confirmed delete removes the row and the file.
  ASSERT_TRUE(list.focusRow("zt_sn", "100002"));
  messages->clear();
  messages->answer(msg::Answer::Yes);
  list.button(QStringLiteral("删除"))->click();
  EXPECT_EQ(messages->texts(), QStringList{ztgl::kDeleteQuestion});
  EXPECT_EQ(list.shownRows().size(), 1u);
  EXPECT_FALSE(QFileInfo::exists(folder->file("data/qmx_100002.mdb")));

  // Closing closes the catalogue only.
  list.reject();
  EXPECT_FALSE(dm().ADOConnZT.isOpen());
  EXPECT_TRUE(db().isOpen());
  EXPECT_GT(db().scalar(QStringLiteral("SELECT count(*) FROM qmx_xtcs")).toInt(), 0);
}

// A set left half-made by an older version (its row without its file) is
// shown at the start and in the list, and can be deleted; build files of
// dead programs go, those of a running one stay.
TEST_F(AccountSetScreenTest, SetWithoutItsDatabaseIsShownAndDeadBuildsAreRemoved) {
  {
    db::Database catalogue;
    catalogue.open(folder->file("data/codeinfo.dll"));
    catalogue.exec(QStringLiteral("INSERT INTO qmx_xtzt (zt_sn, zt_name, zt_default, zt_forbid, zt_dbname) "
                                  "VALUES ('100002', '半个帐套', 0, 0, 'qmx_100002.mdb')"));
  }
  const QString dead = folder->file("data/qmx_newset.mdb.999999999.new");
  const QString alive = folder->file("data/qmx_newset.mdb.1.new");
  for (const QString& f : {dead, dead + "-wal", alive}) {
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const QString told = ztgl::kSetsWithoutDatabase.arg(QStringLiteral("100002 半个帐套"));

  ztgl::checkAccountSetsAtStart(dm().server());
  EXPECT_EQ(messages->texts(), QStringList{told});
  EXPECT_FALSE(QFileInfo::exists(dead));
  EXPECT_FALSE(QFileInfo::exists(dead + "-wal"));
  EXPECT_TRUE(QFileInfo::exists(alive));

  messages->clear();
  TF_Ztgl& list = forms::get<TF_Ztgl>();
  list.FormActivate();
  EXPECT_EQ(messages->texts(), QStringList{told});
  ASSERT_TRUE(list.focusRow("zt_sn", "100002"));
  messages->clear();
  messages->answer(msg::Answer::Yes);
  list.button(QStringLiteral("删除"))->click();
  EXPECT_EQ(list.shownRows().size(), 1u);
  list.reject();

  messages->clear();
  ztgl::checkAccountSetsAtStart(dm().server());
  EXPECT_TRUE(messages->texts().isEmpty());
}

}  // namespace
