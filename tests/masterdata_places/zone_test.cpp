/*
 * Drives the region screen and checks the rows it leaves in qmx_zone. Unlike the warehouse list it
 * edits in place: add or change switches the window into an editing mode, a panel takes the input,
 * and saving or leaving switches back. Tests therefore click add or change first and fill the
 * panel afterwards.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "masterdata/places/zone.h"
#include "platform/ui/forms.h"
#include "tests/masterdata_places/placesfixture.h"

namespace {

class ZoneTest : public PlacesTest {
 protected:
  QStringList names(TF_Zone& z) {
    QStringList out;
    for (int r : z.shownRows()) out << z.dataset().text(r, "z_name");
    return out;
  }
  // Returns a list and not one name, so that a second default left behind would be seen.
  QStringList defaults() {
    QStringList out;
    const db::ResultSet r = db().query("select z_name from qmx_zone where z_default=1 order by id");
    for (int i = 0; i < r.size(); ++i) out << r.text(i, "z_name");
    return out;
  }
  void save(TF_Zone& z, const QString& name, bool isDefault) {
    z.edtName->setText(name);
    z.chkDefault->setChecked(isDefault);
    // The panel's buttons are found by position: 0 saves and 1 leaves. Adding or reordering
    // buttons there breaks these lookups.
    z.findChild<QGroupBox*>()->findChildren<QPushButton*>().at(0)->click();  // 确定
  }
};

}  // namespace

TEST_F(ZoneTest, AddAndChangeSwitchModesKeepOneDefaultAndAcceptDuplicates) {
  TF_Zone& z = forms::get<TF_Zone>();
  z.FormActivate();
  EXPECT_EQ(names(z), QStringList({"省会地区", "地市区域", "其他区域"}));
  EXPECT_EQ(z.windowTitle(), "基本资料设置");
  ASSERT_NE(z.findChild<QTabWidget*>(), nullptr);
  EXPECT_EQ(z.findChild<QTabWidget*>()->tabText(0), "所属地区设置");
  EXPECT_EQ(z.findChild<QTabWidget*>()->widget(0), z.searchBox()->parentWidget());
  EXPECT_FALSE(z.editing());
  EXPECT_TRUE(z.btnAdd->isEnabled() && z.btnModi->isEnabled());

  z.btnAdd->click();
  EXPECT_TRUE(z.editing());
  // Add and change are locked while editing, whereas delete and exit stay usable.
  EXPECT_FALSE(z.btnAdd->isEnabled() || z.btnModi->isEnabled());
  EXPECT_TRUE(z.button("删除")->isEnabled() && z.button("退出")->isEnabled());
  // The default box is ticked with a blank name to prove that a refused save writes no flag and
  // stays in editing mode.
  save(z, "  ", true);
  EXPECT_EQ(messages->last(), "地区名称必须填写！");
  EXPECT_EQ(messages->entries().back().title, "系统提示");
  EXPECT_TRUE(z.editing());
  EXPECT_TRUE(defaults().isEmpty());

  save(z, " 华东 ", true);
  EXPECT_FALSE(z.editing());
  const db::ResultSet r = db().query("select * from qmx_zone where z_name='华东'");
  ASSERT_EQ(r.size(), 1);
  // Three regions exist at the start, so the code after 100003 is given out.
  EXPECT_EQ(r.text(0, "z_sn"), "100004");
  EXPECT_EQ(r.text(0, "z_jm"), "HD");
  EXPECT_EQ(names(z).back(), "华东");

  // A second region of the same name, and the default moves to it.
  z.btnAdd->click();
  // The default passes from 100004 to 100005. As both are called 华东, the name list shows one
  // holder and the code tells which.
  save(z, "华东", true);
  EXPECT_EQ(count("select count(*) from qmx_zone where z_name='华东'"), 2);
  EXPECT_EQ(defaults(), QStringList({"华东"}));
  EXPECT_EQ(text("select z_sn from qmx_zone where z_default=1"), "100005");

  // Change the first region: name, short code and the default.
  ASSERT_TRUE(z.focusRow("z_sn", "100001"));
  z.btnModi->click();
  EXPECT_EQ(z.edtName->text(), "省会地区");
  // The last save had the box ticked; opening a region for change must show that region's own flag
  // instead.
  EXPECT_FALSE(z.chkDefault->isChecked());
  save(z, "省城", true);
  EXPECT_EQ(text("select z_jm from qmx_zone where z_sn='100001'"), "SC");
  EXPECT_EQ(defaults(), QStringList({"省城"}));

  // The panel's 退出 leaves without saving.
  ASSERT_TRUE(z.focusRow("z_sn", "100002"));
  z.btnModi->click();
  z.edtName->setText("不存");
  z.findChild<QGroupBox*>()->findChildren<QPushButton*>().at(1)->click();
  EXPECT_FALSE(z.editing());
  EXPECT_EQ(text("select z_name from qmx_zone where z_sn='100002'"), "地市区域");
}

TEST_F(ZoneTest, SearchMatchesCodeNameOrShortCodeAsTyped) {
  TF_Zone& z = forms::get<TF_Zone>();
  z.FormActivate();
  // Trimmed and upper-cased this is DSQY, the short code of 地市区域.
  z.searchBox()->setText(" dsqy ");  // every change filters, upper-cased
  EXPECT_EQ(names(z), QStringList({"地市区域"}));
  z.searchBox()->setText("区域");
  EXPECT_EQ(names(z), QStringList({"地市区域", "其他区域"}));
  z.searchBox()->setText("100003");
  EXPECT_EQ(names(z), QStringList({"其他区域"}));
  z.FormActivate();  // emptied at every opening
  EXPECT_TRUE(z.searchBox()->text().isEmpty());
  EXPECT_EQ(names(z).size(), 3);
}

// Use is recognised by the region's name, as partners store no region code here. Customers and
// suppliers both block the deletion, with the same message.
TEST_F(ZoneTest, ARegionNamedByAPartnerStaysAndOthersGoAfterTheQuestion) {
  db().exec("insert into qmx_khxx (kh_sn,kh_name,z_name) values ('200001','客甲','地市区域')");
  db().exec("insert into qmx_ghsxx (ghs_sn,ghs_name,z_name) values ('300001','供甲','省会地区')");
  TF_Zone& z = forms::get<TF_Zone>();
  z.FormActivate();
  for (const char* sn : {"100001", "100002"}) {  // a supplier's, a customer's
    messages->clear();
    ASSERT_TRUE(z.focusRow("z_sn", QString::fromLatin1(sn)));
    z.button("删除")->click();
    EXPECT_EQ(messages->last(), "该地区供货商在使用，不能删除！") << sn;
  }
  messages->clear();
  ASSERT_TRUE(z.focusRow("z_sn", "100003"));
  z.button("删除")->click();  // answered No
  // One entry means that the question alone was shown, with no refusal before it.
  ASSERT_EQ(messages->entries().size(), 1);
  EXPECT_EQ(messages->entries()[0].text, "您确定要删除当前地区吗！");
  EXPECT_EQ(messages->entries()[0].title, "系统提示");
  EXPECT_EQ(count("select count(*) from qmx_zone"), 3);
  messages->answer(msg::Answer::Yes);
  // The No left the row in place and focused, so the same button can be clicked again.
  z.button("删除")->click();
  EXPECT_EQ(count("select count(*) from qmx_zone where z_sn='100003'"), 0);
  EXPECT_EQ(names(z), QStringList({"省会地区", "地市区域"}));

  // A renamed region no longer counts as used; the partner keeps the old name.
  ASSERT_TRUE(z.focusRow("z_sn", "100002"));
  z.btnModi->click();
  // After this rename the customer still names 地市区域, which no region has now, so 100002 can be
  // deleted.
  save(z, "地市", false);
  EXPECT_EQ(text("select z_name from qmx_khxx where kh_sn='200001'"), "地市区域");
  messages->answer(msg::Answer::Yes);
  z.button("删除")->click();
  EXPECT_EQ(count("select count(*) from qmx_zone where z_sn='100002'"), 0);
}
