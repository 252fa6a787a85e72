// The partner picker of the document windows: its filter, order and pick.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "coreui/documents/partnerpanel.h"
#include "platform/grid/gridview.h"
#include "tests/support/fixture.h"

namespace {

// Fixture with three usable suppliers and one forbidden, next to supplier 100001, which the tests
// expect without inserting it. Their names, short codes, phones and addresses overlap just enough
// that each search key has a distinct answer. The tests drive the panel directly, read its list
// through codes() and catch its choice with signal spies.
class PartnerPanelTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    db().exec("insert into qmx_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_tele,ghs_address,ghs_forbid) values "
              "('200001','华南布行','HNBH','020-1','广州','0'),"
              "('200002','百分_100%','BF','138','上海','0'),"
              "('200003','北方纺织','BFFZ','139','北京','0'),"
              "('200004','停用行','TY','1','广州','1')");
  }
  // Reads the rows in the order the view shows them, so that sorting is checked as well as
  // filtering.
  QStringList codes(const PartnerPanel& p) {
    QStringList out;
    for (int r : p.grid()->rowsInViewOrder()) out << p.grid()->model()->value(r, "ghs_sn").toString();
    return out;
  }
};

TEST_F(PartnerPanelTest, FiltersOverFiveColumnsWithPatternCharactersTakenLiterally) {
  PartnerPanel p(PartnerPanel::suppliers(), nullptr);
  struct Case {
    QString key;
    QStringList codes;
  };
  // Between them the keys hit number, name, short code, phone and address. "0_1" would find phone
  // 020-1 if the underscore stood for any character. The last two keys are captions of the search
  // box and count as no filter.
  const Case cases[] = {
      {"", {"100001", "200001", "200002", "200003"}},  // the forbidden one never shows
      {"hnbh", {"200001"}},                  // short code, any case
      {"广州", {"200001"}},                  // address
      {"BF", {"200002", "200003"}},
      {"%", {"200002"}},
      {"_", {"200002"}},
      {"0_1", {}},  // '_' is no wildcard
      {"13", {"200002", "200003"}},  // phone
      {"200003", {"200003"}},
      {"全部供货商", {"100001", "200001", "200002", "200003"}},
      {"当前供货商", {"100001", "200001", "200002", "200003"}},
  };
  // One panel serves all cases, so each filter must replace the one before it.
  for (const Case& c : cases) {
    p.ghsFilter(c.key);
    EXPECT_EQ(codes(p), c.codes) << c.key.toStdString();
  }
}

TEST_F(PartnerPanelTest, TypingFiltersTheOrderReloadsAndOkHandsBackTheRow) {
  PartnerPanel p(PartnerPanel::suppliers(), nullptr);
  QSignalSpy spy(&p, &PartnerPanel::picked);
  p.showAll();
  EXPECT_TRUE(p.shown());
  // The second order entry turns the list round without a new search.
  p.orderBox()->setCurrentIndex(1);
  EXPECT_EQ(codes(p), (QStringList{"200003", "200002", "200001", "100001"}));
  p.searchBox()->setText("北方");
  EXPECT_EQ(codes(p), QStringList{"200003"});
  p.btnGhsOKClick();
  // The signal carries the number and then the name, and the panel hides itself after it.
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toString(), "200003");
  EXPECT_EQ(spy.at(0).at(1).toString(), "北方纺织");
  EXPECT_FALSE(p.shown());
  // Nothing listed: OK takes nothing.
  p.showFiltered("无此单位");
  p.btnGhsOKClick();
  // Still 1 from the first pick: OK on an empty list sends no signal.
  EXPECT_EQ(spy.count(), 1);
}

TEST_F(PartnerPanelTest, AddListsNewestFirstAndTheAllTickHandsBack) {
  PartnerPanel p(PartnerPanel::suppliers(), nullptr);
  // The first callback takes the place of the window for a new supplier and only inserts a row.
  // The second is left empty, which is why canModify() is false below.
  p.setEditors([this] { db().exec("insert into qmx_ghsxx (ghs_sn,ghs_name,ghs_forbid) values ('200005','新行',0)"); },
               {});
  p.showAll();
  p.btnGhsAddClick();
  // 200005 comes first because the list is reloaded newest first after adding.
  EXPECT_EQ(codes(p).value(0), "200005");
  EXPECT_FALSE(p.canModify());

  db().exec("insert into qmx_khxx (kh_sn,kh_name,kh_forbid) values ('100001','张客户',0)");
  // The customer panel reads its own table, so number 100001 here does not clash with the supplier
  // of that number.
  PartnerPanel k(PartnerPanel::customers(), nullptr);
  QSignalSpy all(&k, &PartnerPanel::allPicked);
  k.showFiltered("张");
  ASSERT_EQ(k.grid()->recordCount(), 1);
  k.allTick()->setChecked(true);
  EXPECT_EQ(all.count(), 1);
  EXPECT_FALSE(k.shown());
  // Opening the panel again clears the tick; left set, it could not be ticked afresh to choose
  // all.
  k.showFiltered("张");
  EXPECT_FALSE(k.allTick()->isChecked());
}

}  // namespace
