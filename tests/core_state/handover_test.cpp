/*
 * Checks the scope object that lends values to a dialog through global state and puts the earlier
 * ones back when it ends. The tests cover nested scopes, an exception leaving the scope, and
 * results that must be read before it closes.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/state/state.h"

namespace {

// The state is global and outlives a test, so it is reset on both sides of each one.
class HandOverTest : public ::testing::Test {
 protected:
  void SetUp() override { state::resetHandOver(); }
  void TearDown() override { state::resetHandOver(); }
};

TEST_F(HandOverTest, SetsForTheDialogAndRestoresThePreviousValues) {
  state::openerTag = "xs";  // left by an outer opener
  {
    state::HandOver outer{{state::openerTag, "khgl_add"}, {state::editMode, "add"}};
    EXPECT_EQ(state::openerTag, "khgl_add");
    EXPECT_EQ(state::editMode, "add");
    {
      // A nested dialog, naming one value twice.
      state::HandOver inner{{state::editMode, "modi"}};
      // editMode is already saved by this scope as "add". Setting it again must not save "modi" in
      // its place, or the closing brace would restore the wrong value.
      inner.set(state::editMode, "hb").set(state::formParam, "7");
      EXPECT_EQ(state::editMode, "hb");
      EXPECT_EQ(state::formParam, "7");
    }
    EXPECT_EQ(state::editMode, "add");
    EXPECT_EQ(state::formParam, "");
  }
  EXPECT_EQ(state::openerTag, "xs");
  EXPECT_EQ(state::editMode, "");
}

TEST_F(HandOverTest, RestoresWhenTheDialogThrows) {
  auto openFailingDialog = [] {
    state::HandOver h{{state::detailTable, "qmx_jhspmx"}, {state::curGoodsSn, "10010001"}};
    // Puts the text under the scope's care without giving it a new value, so the half-written
    // result is undone too.
    h.handBack(state::handOverText);
    state::handOverText = "half written";
    throw std::runtime_error("dialog failed");
  };
  EXPECT_THROW(openFailingDialog(), std::runtime_error);
  EXPECT_EQ(state::detailTable, "");
  EXPECT_EQ(state::curGoodsSn, "");
  EXPECT_EQ(state::handOverText, "");
}

TEST_F(HandOverTest, OpenerReadsWhatTheDialogHandedBackBeforeTheRestore) {
  struct Case {
    // A reference to the global itself, so assigning through a const Case still changes the state.
    QString& value;
    QString handedBack;
  } cases[] = {
      {state::detailTable, "xs9"},     // a mode the colour-and-size picker answers with
      {state::curGoodsSn, "10010042"},  // a new product code
      {state::handOverText, "HT0001"},  // a chosen contract
  };
  for (const Case& c : cases) {
    c.value = "before";
    QString read;
    {
      state::HandOver h{{state::openerTag, "spxxgl_add"}};
      h.handBack(c.value);
      c.value = c.handedBack;  // the dialog writes its result
      // Copied inside the block, because the closing brace puts "before" back.
      read = h.result(c.value);
    }
    EXPECT_EQ(read, c.handedBack);
    EXPECT_EQ(c.value, "before");
    EXPECT_EQ(state::openerTag, "");
  }
  state::HandOver h{{state::openerTag, "jh"}};
  EXPECT_EQ(h.result(state::openerTag), "jh");
  EXPECT_THROW(h.result(state::curSupplierSn), std::logic_error);  // not in the scope: not restored
}

}  // namespace
