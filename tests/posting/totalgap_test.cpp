// A document settled by the amount paid is made to add up to it.
#include <gtest/gtest.h>

#include "posting/store/totalgap.h"
#include "tests/posting/receipt_fixture.h"

using namespace posting;

namespace {

// Checks how a document's line totals are brought to the amount paid. The balance routines take
// payable and paid; gapMode "1" puts the difference on one line of goods 00000000, while "0" takes
// it off the existing lines in passes and lowers the header with them. Tests write a document, set
// the mode, balance it and read the totals back in line order.
class TotalGap : public ReceiptTest {
 protected:
  void SetUp() override {
    ReceiptTest::SetUp();
    shirt("G1");
    shirt("G2");
    shirt("G3");
  }
  // The defaults read the purchase; the sale test passes its own table and columns and changes doc
  // first.
  std::vector<double> totals(const char* table = "qmx_jhsp", const char* numberColumn = "j_sn",
                             const char* total = "jh_zje") {
    std::vector<double> out;
    const QString sql = QStringLiteral("SELECT %3 FROM %1 WHERE %2=? ORDER BY id").arg(table, numberColumn, total);
    for (const auto& r : db().query(sql, {doc}).rows)
      out.push_back(r[0].toDouble());
    return out;
  }
  double header(const char* column) {
    return number(QStringLiteral("SELECT %1 FROM qmx_jhd WHERE j_sn=?").arg(column), {doc});
  }
  QString doc = "CJ2603050001";
};

TEST_F(TotalGap, ThePlaceholderLineTakesTheDifference) {
  ctx.settings.gapMode = "1";
  receipt(doc, {{"G1", 1, 100, {}}});
  balancePurchaseTotal(db(), doc, 100, 95, ctx);
  EXPECT_EQ(totals(), (std::vector<double>{100, -5}));
  EXPECT_DOUBLE_EQ(number("SELECT jh_je FROM qmx_jhsp WHERE g_sn='00000000'"), -5);
  // The line is set to 90 - 100 = -10, not lowered by a further 10 to -15.
  balancePurchaseTotal(db(), doc, 100, 90, ctx);
  EXPECT_EQ(totals(), (std::vector<double>{100, -10})) << "saved again: the same line";
  EXPECT_DOUBLE_EQ(header("j_yfje"), 100);
  // A difference of 0.0000005 counts as none, and the line is left at -10 instead of being reset.
  balancePurchaseTotal(db(), doc, 100, 100.0000005, ctx);
  EXPECT_EQ(totals(), (std::vector<double>{100, -10}));
}

// A pass divides the open gap by the number of lines, rounds the share and takes it from the lines
// large enough to bear it. For 2 and 98 with 10 open, share 5 gives 2 and 93, share 2.5 gives 2
// and 90.5, and share 1.25 gives 0.75 and 89.25.
TEST_F(TotalGap, SpreadingLowersTheRealLinesUntilTheGapIsSmall) {
  struct Case {
    const char* name;
    std::vector<double> lines;
    double paid;
    int decimals;
    std::vector<double> after;
    double headerAfter;
  };
  const std::vector<Case> cases = {
      {"share 5 each", {60, 40}, 90, 2, {55, 35}, 90},
      {"a gap of 0.3 stays", {60, 40}, 99.7, 2, {60, 40}, 100},
      {"overpaid", {60, 40}, 120, 2, {60, 40}, 100},
      {"a small line skips a pass", {2, 98}, 90, 2, {0.75, 89.25}, 90},
      // The share rounds to 0: the pass would change nothing for ever.
      {"a share that rounds to nothing", {10, 10, 10}, 29, 0, {10, 10, 10}, 30},
  };
  ctx.settings.gapMode = "0";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases reuse one document number, so the rows of the previous case must go first.
    db().exec("DELETE FROM qmx_jhsp");
    db().exec("DELETE FROM qmx_jhd");
    std::vector<Line> lines;
    double payable = 0;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      lines.push_back({QStringLiteral("G%1").arg(i + 1), 1, c.lines[i], {}});
      payable += c.lines[i];
    }
    receipt(doc, lines);
    db().exec("UPDATE qmx_jhsp SET jh_tax=25");
    ctx.settings.amountDecimals = c.decimals;
    balancePurchaseTotal(db(), doc, payable, c.paid, ctx);
    EXPECT_EQ(totals(), c.after);
    EXPECT_DOUBLE_EQ(header("j_yfje"), c.headerAfter);
    EXPECT_DOUBLE_EQ(header("j_sfje"), c.headerAfter);
  }
  // Prices follow the lowered totals, before and after tax.
  ctx.settings.amountDecimals = 2;
  db().exec("DELETE FROM qmx_jhsp");
  receipt(doc, {{"G1", 2, 30, {}}, {"G2", 1, 40, {}}});
  db().exec("UPDATE qmx_jhsp SET jh_tax=25");
  // 60 falls to 55 for two pieces: 27.5 each with tax, 27.5 / 1.25 = 22 without, 2 x 22 = 44 net
  // and 55 - 44 = 11 tax.
  balancePurchaseTotal(db(), doc, 100, 90, ctx);
  const auto r = db().query("SELECT jh_zje, jh_taxdj, jh_dj, jh_je, jh_taxje FROM qmx_jhsp ORDER BY id");
  EXPECT_DOUBLE_EQ(r.number(0, "jh_zje"), 55);
  EXPECT_DOUBLE_EQ(r.number(0, "jh_taxdj"), 27.5);
  EXPECT_DOUBLE_EQ(r.number(0, "jh_dj"), 22);
  EXPECT_DOUBLE_EQ(r.number(0, "jh_je"), 44);
  EXPECT_DOUBLE_EQ(r.number(0, "jh_taxje"), 11);
}

TEST_F(TotalGap, ASaleSpreadsOverItsNonGiftLines) {
  ctx.settings.gapMode = "0";
  db().exec("INSERT INTO qmx_lsxsd (gl_djh, ls_yfje, ls_sfje) VALUES ('XS1', 100, 90)");
  db().exec("INSERT INTO qmx_lsxssp (gl_djh, g_sn, ls_sl, ls_zje, ls_dzl, ls_tax, t_zp) VALUES "
            "('XS1', 'G1', 1, 60, 1, 0, ''), ('XS1', 'G2', 1, 40, 1, 0, ''), ('XS1', 'G3', 1, 0, 1, 0, '赠品')");
  // Two lines share the 10, 5 each; counting the gift as a third would have made it 3.33.
  balanceSalesTotal(db(), "XS1", 100, 90, ctx);
  doc = "XS1";
  EXPECT_EQ(totals("qmx_lsxssp", "gl_djh", "ls_zje"), (std::vector<double>{55, 35, 0})) << "the gift takes no share";
  ctx.settings.gapMode = "1";
  // 90 is what the first call left on the lines (55 + 35), so the new line takes 85 - 90 = -5.
  balanceSalesTotal(db(), "XS1", 90, 85, ctx);
  EXPECT_DOUBLE_EQ(number("SELECT ls_zje FROM qmx_lsxssp WHERE g_sn='00000000'"), -5);
  EXPECT_EQ(text("SELECT ghs_sn FROM qmx_lsxssp WHERE g_sn='00000000'"), "100001");
}

}  // namespace
