// A cancelled till sale leaves the member at the level of the points left,
// the lowest level when none are left.
#include <gtest/gtest.h>

#include "tests/posting/member_fixture.h"

namespace {

// Cancels one sale from four starting points, with the level stored beforehand matching the old
// points, so a level that is not worked out again shows up.
class MemberLevelUndo : public MemberTest {};

TEST_F(MemberLevelUndo, TheLevelFollowsThePointsLeftAfterACancel) {
  struct Case {
    const char* name;
    int pointsBefore;
    const char* levelBefore;
    int salePoints;
    double left;
    const char* level;
  };
  // The points left decide the level: 105 - 12 = 93 falls into 1..99, and 130 - 12 = 118 stays
  // above 100. A total of -7 lies below every range and still has to give the lowest level.
  const Case cases[] = {
      {"the only sale: none left", 12, "100002", 12, 0, "100001"},
      {"more taken back than held", 5, "100002", 12, -7, "100001"},
      {"points left in the middle level", 105, "100003", 12, 93, "100002"},
      {"points left in the top level", 130, "100003", 12, 118, "100003"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases all write document XS2603080001, so each one's rows must be gone before the next
    // begins.
    db::ScopedTransaction isolate(db());
    db().exec("UPDATE qmx_hyxx SET hy_jf=?, hy_zjf=?, hl_sn=?, hy_zje=120, hy_cs=1 WHERE hy_sn='M1'",
              {c.pointsBefore, c.pointsBefore, c.levelBefore});
    tillCopy("XS2603080001", "2026-03-08", 120, 0, {{"N1", 1, 120}}, c.salePoints, 0);
    post("XS2603080001", "unXS");
    const MemberRow m = member();
    EXPECT_DOUBLE_EQ(m.total, c.left);
    EXPECT_EQ(m.level, c.level);
  }
}

}  // namespace
