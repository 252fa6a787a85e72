/*
 * Tests the windows that choose, edit and set up printing. The template chooser works through
 * global state: the kind of print picks the options, and a click writes the file name to the
 * matching setting. The template list opens a designer, which the tests reach through a hook
 * instead of a window, and the receipt settings are loaded from and saved to a single row of
 * qmx_posprint.
 */
#include <QFile>
#include <QRadioButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/report/designer.h"
#include "platform/report/template.h"
#include "shell/designer/bbsj.h"
#include "shell/settings/posprinset.h"
#include "shell/settings/prinsele.h"
#include "tests/support/fixture.h"

namespace {

class ShellPrintTest : public testsupport::ProgramFolderTest {
 protected:
  // The settings are globals that outlive a test, so both file names are emptied; the tests rely
  // on that to see the default being filled in.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    settings::salesReportFile.clear();
    settings::purchaseReportFile.clear();
    state::resetHandOver();
  }
  void TearDown() override {
    state::resetHandOver();
    ProgramFolderTest::TearDown();
  }
};

}  // namespace

// Follows the sales setting through default, click, close and confirm.
TEST_F(ShellPrintTest, PrinSeleSalesChoiceLastsAndForeignTemplateStays) {
  // Set before the dialog is activated, as it decides which setting is read and written.
  state::printStyleKind = "spxs";
  TF_PrinSele dlg;
  dlg.activate();
  EXPECT_EQ(settings::salesReportFile, "spxs.fr3");  // defaulted when empty
  EXPECT_TRUE(dlg.option(0)->isChecked());
  EXPECT_EQ(dlg.option(1)->text(), "销售单(不含售价)");
  dlg.option(1)->click();
  EXPECT_EQ(settings::salesReportFile, "spxs4.fr3");
  dlg.closeKey();
  // The click has already stored the choice; closing does not take it back.
  EXPECT_EQ(settings::salesReportFile, "spxs4.fr3");

  // A template that none of the three options stands for: nothing is ticked, and confirming must
  // not replace it with a default.
  settings::salesReportFile = "spxs3.fr3";
  dlg.activate();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(dlg.option(i)->isChecked()) << i;
  dlg.confirmKey();
  EXPECT_EQ(settings::salesReportFile, "spxs3.fr3");
}

TEST_F(ShellPrintTest, PrinSelePurchaseModeHidesThirdOption) {
  state::printStyleKind = "cgjh";
  TF_PrinSele dlg;
  // Shown for real, because in a window that is not shown isVisible is false for every option and
  // the next check would prove nothing.
  dlg.show();
  EXPECT_FALSE(dlg.option(2)->isVisible());
  EXPECT_EQ(dlg.option(1)->text(), "采购进货单(无进价)");
  EXPECT_EQ(settings::purchaseReportFile, "cgjh.fr3");
  dlg.option(1)->click();
  EXPECT_EQ(settings::purchaseReportFile, "cgjh2.fr3");
  // Still empty from SetUp, so the purchase choice did not spill over into the sales setting.
  EXPECT_TRUE(settings::salesReportFile.isEmpty());
}

TEST_F(ShellPrintTest, BbsjOpensTheButtonsTemplateInTheDesigner) {
  ASSERT_EQ(TF_Bbsj::templateButtons().size(), 49);
  report::Template t;
  t.bands.append(report::newBand(report::BandKind::PageHeader, "H", 12));
  // Saved before the click, so the button finds an existing file to load.
  report::saveTemplate(t, folder->file("report/spxs4.fr3"));

  TF_Bbsj bbsj;
  report::Template seen;
  QString seenFile;
  // Runs in place of the designer window; the model and name are copied out so they can be checked
  // after the click.
  bbsj.showDesigner = [&](report::Designer& d) {
    seen = d.model();
    seenFile = d.fileName();
  };
  // Each button used here has its template's file name as object name; a wrong name gives a null
  // pointer, not a failed check.
  bbsj.findChild<QPushButton*>("spxs4.fr3")->click();
  EXPECT_EQ(seen, t);
  EXPECT_TRUE(seenFile.endsWith("report/spxs4.fr3"));

}

TEST_F(ShellPrintTest, BbsjNewTemplateSavesWhereItsButtonOpens) {
  TF_Bbsj bbsj;
  QString asked;
  bbsj.showDesigner = [&](report::Designer& d) {
    // No such file yet: an empty A4 report named after the button; a text
    // gets a band; saving proposes the button's file and the operator takes it.
    EXPECT_TRUE(d.fileName().isEmpty());
    EXPECT_EQ(d.model().bands.size(), 0);
    EXPECT_EQ(d.model().title, "采购进货单");
    d.addObject(report::ObjectKind::Text);
    d.setSelectedText("采购进货单");
    // Stands in for the save dialog: it records what was proposed and accepts it by returning it
    // unchanged.
    d.askSaveName = [&](const QString& caption, const QString& start) {
      asked = caption + "|" + start;
      return start;
    };
    EXPECT_TRUE(d.save());
  };
  bbsj.findChild<QPushButton*>("cgjh.fr3")->click();
  EXPECT_EQ(asked, "保存报表|" + folder->file("report/cgjh.fr3"));
  ASSERT_TRUE(QFile::exists(folder->file("report/cgjh.fr3")));

  report::Template reopened;
  // The second click gets a new hook, and this time the designer must come up with the saved
  // file's name instead of an empty one.
  bbsj.showDesigner = [&](report::Designer& d) {
    reopened = d.model();
    EXPECT_EQ(d.fileName(), folder->file("report/cgjh.fr3"));
  };
  bbsj.findChild<QPushButton*>("cgjh.fr3")->click();
  // One band, though none was added directly: it came with the text object.
  ASSERT_EQ(reopened.bands.size(), 1);
  EXPECT_EQ(reopened.bands[0].objects.value(0).text, "采购进货单");
  EXPECT_EQ(reopened.title, "采购进货单");
  EXPECT_TRUE(messages->texts().isEmpty());
}

// Loads a row, saves it with one edit, then repeats both with an empty table.
TEST_F(ShellPrintTest, PosPrinSetLoadsAndSavesTheRow) {
  db().exec("delete from qmx_posprint");
  db().exec("insert into qmx_posprint (pp_zjdy,pp_dkqx,pp_zdqz,pp_dyfs,pp_dyj,pp_kd,pp_bt1,pp_bt2,pp_jz1,pp_jz2,"
            "pp_khs,pp_fs,pp_xfjf,pp_fkfs,pp_jedx,pp_bzxx) values (1,1,0,1,3,1,'旗舰店','欢迎惠顾','脚注一','脚注二',"
            "'',' 2',1,0,1,0)");

  // Opened under this tag, the pp_zjdy box is locked but still shows the stored value; under posxs
  // further down it can be changed.
  state::openerTag = "hygl";
  TF_PosPrinSet dlg;
  dlg.loadSettings(db());
  EXPECT_FALSE(dlg.pp_zjdy->isEnabled());
  EXPECT_TRUE(dlg.pp_zjdy->isChecked());
  EXPECT_EQ(dlg.comKd->currentText(), "80mm");
  EXPECT_EQ(dlg.pp_fs->text(), "2");
  EXPECT_EQ(dlg.pp_bt2->text(), "欢迎惠顾");

  // The blanks are cut off in the stored value only; the box keeps them, as the check after the
  // second load shows.
  dlg.pp_bt1->setText("  新标题  ");
  dlg.btnSaveClick();
  EXPECT_EQ(messages->last(), "保存成功！");
  db::ResultSet rs = db().query("select * from qmx_posprint");
  ASSERT_EQ(rs.size(), 1);
  struct Expect {
    const char* column;
    QString value;
  };
  // The values that went in come back, except that the blank pp_khs is now 5 and ' 2' has lost its
  // space.
  for (const Expect& e : {Expect{"pp_zjdy", "1"}, Expect{"pp_dkqx", "1"}, Expect{"pp_dyfs", "1"},
                          Expect{"pp_dyj", "3"}, Expect{"pp_kd", "1"}, Expect{"pp_bt1", "新标题"},
                          Expect{"pp_khs", "5"}, Expect{"pp_fs", "2"}, Expect{"pp_xfjf", "1"}, Expect{"pp_jedx", "1"},
                          Expect{"pp_bzxx", "0"}})
    EXPECT_EQ(rs.text(0, e.column), e.value) << e.column;

  // An empty table keeps the boxes as they were and saving creates the row.
  db().exec("delete from qmx_posprint");
  state::openerTag = "posxs";
  dlg.loadSettings(db());
  EXPECT_TRUE(dlg.pp_zjdy->isEnabled());
  EXPECT_EQ(dlg.comKd->currentIndex(), 0);
  EXPECT_EQ(dlg.pp_bt1->text(), "  新标题  ");
  dlg.saveSettings(db());
  EXPECT_EQ(db().scalar("select count(*) from qmx_posprint").toInt(), 1);
}
