/*
 * Checks how a product's SKU barcodes are built from its barcode and the fragments of its colour
 * and size groups, and what happens when two come out the same. The tests set up groups through
 * the fixture, rebuild, and compare the stored rows in order. A single rebuild throws on a
 * collision, while the bulk one collects collisions and carries on. Note that the size group is
 * passed before the colour group.
 */
#include "masterdata/barcodes/skubarcodes.h"
#include "platform/base/usererror.h"
#include "tests/masterdata_codes/codesfixture.h"

using barcodes::rebuildGoodsBarcodes;

TEST_F(CodesTest, RebuildWritesColourMajorRowsInBothFormats) {
  makeColorGroup("300001", {"1", "2", "3"});
  makeSizeGroup("300001", {"6", "7", "8", "9"});
  makeProduct("G1", "衬衫", "P", "300001", "300001");
  rebuildGoodsBarcodes(db(), "G1", "300001", "300001", "1", "P");
  EXPECT_EQ(skuCodes("G1"), QStringList({"P16", "P17", "P18", "P19", "P26", "P27", "P28", "P29", "P36", "P37",
                                         "P38", "P39"}));
  const auto first = db().query("select tm_sl, tm_dy, g_sptm, color_tm, cm_tm from qmx_tm where g_sn = 'G1' order by id");
  EXPECT_EQ(first.text(0, "tm_sl"), "1");
  EXPECT_EQ(first.text(0, "tm_dy"), "1");
  EXPECT_EQ(first.text(0, "g_sptm"), "P");
  EXPECT_EQ(first.text(0, "color_tm"), "1");
  EXPECT_EQ(first.text(0, "cm_tm"), "6");

  // Format 2 puts the size fragment before the colour, P61 instead of P16, but colour remains the
  // outer loop. The 12 new rows replace the earlier 12.
  rebuildGoodsBarcodes(db(), "G1", "300001", "300001", "2", "P");
  EXPECT_EQ(skuCodes("G1"), QStringList({"P61", "P71", "P81", "P91", "P62", "P72", "P82", "P92", "P63", "P73",
                                         "P83", "P93"}));
}

TEST_F(CodesTest, RebuildWithEmptyBarcodeKeepsRowsAndEmptyGroupLeavesNone) {
  makeColorGroup("300001", {"1", "2"});
  makeSizeGroup("300001", {"6"});
  makeSizeGroup("300002", {});
  // The spaces around the barcode are trimmed before the fragments are joined on.
  rebuildGoodsBarcodes(db(), "G1", "300001", "300001", "1", " P ");
  EXPECT_EQ(skuCodes("G1"), QStringList({"P16", "P26"}));
  // A blank barcode ends the rebuild before the old rows are touched. With a barcode, the same
  // empty size group clears them.
  rebuildGoodsBarcodes(db(), "G1", "300002", "300001", "1", "  ");
  EXPECT_EQ(skuCodes("G1"), QStringList({"P16", "P26"}));
  rebuildGoodsBarcodes(db(), "G1", "300002", "300001", "1", "P");
  EXPECT_TRUE(skuCodes("G1").isEmpty());
}

// Fragments of different lengths joined without a separator: "1"+"23" and
// "12"+"3" both give P123.
TEST_F(CodesTest, RebuildRefusesCollisionsNamingBothSkusAndWritesNothing) {
  makeColorGroup("300001", {"1", "12"});
  makeSizeGroup("300001", {"23"});
  makeSizeGroup("300002", {"3"});
  makeColorGroup("300002", {"9"});
  // Another product holds P123 already.
  rebuildGoodsBarcodes(db(), "G2", "300002", "300001", "1", "P");  // P13, P123
  // Gives G1 a row of its own first, so that the check after the refusal can show the old rows
  // survived.
  rebuildGoodsBarcodes(db(), "G1", "300002", "300002", "1", "P");  // P93
  try {
    rebuildGoodsBarcodes(db(), "G1", "300001", "300001", "1", "P");  // P123, P1223
    FAIL() << "collision accepted";
  } catch (const UserError& e) {
    EXPECT_EQ(e.text(), "条码“P123”重复：商品G1（c1/s23）与商品G2（c12/s3）的条码相同！");
  }
  EXPECT_EQ(skuCodes("G1"), QStringList({"P93"}));
  // Two SKUs of the same product: c1 x s23 and c12 x s3 in one group pair.
  db().exec("insert into qmx_cmz2 (cmz_sn, cm_sn) select '300001', cm_sn from qmx_cm where cm_tm = '3'");
  // The prefix Q keeps clear of G2's rows, so the clash is within G3 itself: 1 + 23 and 12 + 3
  // both give Q123.
  EXPECT_THROW(rebuildGoodsBarcodes(db(), "G3", "300001", "300001", "1", "Q"), UserError);
  EXPECT_TRUE(skuCodes("G3").isEmpty());
  // The product's own earlier rows do not count against it.
  EXPECT_NO_THROW(rebuildGoodsBarcodes(db(), "G2", "300002", "300001", "1", "P"));
}

TEST_F(CodesTest, RebuildManyReportsEachCollisionAndGoesOn) {
  makeColorGroup("300001", {"1", "12"});
  makeSizeGroup("300001", {"3"});
  makeSizeGroup("300002", {"23"});
  makeProduct("A1", "甲", "P", "300001", "300001");  // P13, P123
  makeProduct("A2", "乙", "P1", "300001", "300002");  // P1123, P11223
  makeProduct("A3", "丙", "P", "300001", "300002");  // P123 (taken by A1), P1223
  makeProduct("A4", "丁", "", "300001", "300001");   // no barcode: left alone
  // The order matters: A1 takes P123 first, so A3 is the one refused. A3 gets no rows at all, not
  // even its free P1223, and A4 without a barcode is not counted, which leaves 2 rebuilt.
  const auto result = barcodes::rebuildMany(db(), {"A1", "A2", "A3", "A4"});
  EXPECT_EQ(result.rebuilt, 2);
  ASSERT_EQ(result.collisions.size(), 1u);
  EXPECT_EQ(result.collisions[0].tm, "P123");
  EXPECT_EQ(result.collisions[0].gSn, "A3");
  EXPECT_EQ(result.collisions[0].otherGSn, "A1");
  EXPECT_EQ(skuCodes("A2"), QStringList({"P1123", "P11223"}));
  EXPECT_TRUE(skuCodes("A3").isEmpty());
}
