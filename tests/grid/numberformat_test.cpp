#include <gtest/gtest.h>

#include "platform/base/numberformat.h"

namespace {

TEST(NumberFormat, PatternLanguage) {
  struct Case {
    double value;
    const char* pattern;
    const char* shown;
  };
  const Case cases[] = {
      {1234.5, "#,0.00;-#,0.00", "1,234.50"},
      {-1234567.891, "#,0.00;-#,0.00", "-1,234,567.89"},
      {0, "#,0.00;-#,0.00", "0.00"},
      {1234.5, "¥,0.00;-¥,0.00", "¥1,234.50"},
      {-3, "¥,0.00;-¥,0.00", "-¥3.00"},
      {1234.56, "#,0;-#,0", "1,235"},
      {2.5, "#,0;-#,0", "3"},
      {-2.5, "#,0;-#,0", "-3"},      // halves go away from zero on both sides
      {1.005, "#0.00;-#.00", "1.01"},  // stored as 1.00499..., shown as entered
      {0, "#;-#", ""},                // a zero quantity is an empty cell
      {12, "#;-#", "12"},
      {-4, "#;-#", "-4"},
      {-0.5, "#0.0;-#.0", "-.5"},
      {0.5, "#0.0;-#.0", "0.5"},
      {1234.5, "#0.0000;-#.0000", "1234.5000"},
      {-0.001, "#,0.00;-#,0.00", "0.00"},  // no "-0.00"
      {3.14159, "0.##", "3.14"},
      {3.1, "0.##", "3.1"},
      {-7, "#,0.00", "-7.00"},  // no negative section
      {5, "#,0\"元\"", "5元"},
      {1234.5, "", "1234.5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(num::formatNumber(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.shown))
        << c.value << " under " << c.pattern;
}

TEST(NumberFormat, CellValues) {
  EXPECT_EQ(num::formatValue(QVariant(), "#,0.00"), "");
  EXPECT_EQ(num::formatValue(QString("1234.5"), "#,0.00"), "1,234.50");
  EXPECT_EQ(num::formatValue(QString("红色"), "#,0.00"), "红色");
  EXPECT_EQ(num::formatValue(13.0, ""), "13");
  EXPECT_EQ(num::formatValue(qlonglong(7), "#0.0;-#.0"), "7.0");
}

// A workbook shows a number as the grid does.
TEST(NumberFormat, SpreadsheetCodes) {
  const std::pair<const char*, const char*> cases[] = {
      {"#,0.00;-#,0.00", "#,##0.00;\"-\"#,##0.00"},
      {"¥,0.00;-¥,0.00", "\"¥\"#,##0.00;\"-¥\"#,##0.00"},
      {"#,0;-#,0", "#,##0;\"-\"#,##0"},
      {"#;-#", "#;\"-\"#"},  // zero stays an empty cell
      {"#0.00;-#.00", "0.00;\"-\"#.00"},
      {"0.##", "0.##"},
      {"0.00%", "0.00\"%\""},  // a sign, not a percentage
      {"#,0\"元\"", "#,##0\"元\""},
      {"", ""},
  };
  for (const auto& [pattern, code] : cases)
    EXPECT_EQ(num::spreadsheetFormat(QString::fromUtf8(pattern)), QString::fromUtf8(code)) << pattern;
}

}  // namespace
