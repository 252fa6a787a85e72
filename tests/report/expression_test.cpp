/*
 * Checks how expandText turns a text with bracketed expressions into the printed text. One
 * evaluation context carries the variables, a two-row data set, the current row and the page
 * numbers; a table of cases runs against it before the context is changed for a date format and a
 * limited row range. A second test feeds in variables that refer to each other.
 */
#include <gtest/gtest.h>

#include "platform/report/expression.h"

using namespace report;

TEST(Expression, TextsExpandWithVariablesFieldsAndFormats) {
  QHash<QString, QString> vars = {{"khName", "'张三''s'"}, {"yf", "'壹佰元整'"}, {"n", "2.5"}, {"plain", "not quoted!"}};
  DataSet ds;
  ds.columns = {"g_name", "zje", "rq"};
  // One amount is a number and the other a text, yet both count in sums: 1234.5 + -0.125 =
  // 1234.375, printed as 1,234.38 with two decimals and ￥1,234.4 with one.
  ds.rows = {{"衬衫", 1234.5, "2024-05-06 13:01:02"}, {"长裤", "-0.125", ""}};
  QHash<QString, DataSet> sets = {{"frxDBDataset1", ds}};
  EvalContext ctx;
  ctx.variables = &vars;
  ctx.dataSets = &sets;
  ctx.currentRow["frxDBDataset1"] = 1;
  ctx.page = 2;
  ctx.totalPages = 5;
  struct Case {
    QString text;
    FormatKind format;
    QString pattern;
    QString expected;
  };
  const Case cases[] = {
      {"客户：[khName]", FormatKind::None, "", "客户：张三's"},
      {"[plain]", FormatKind::None, "", "not quoted!"},
      {"[frxDBDataset1.\"g_name\"]/[frxDBDataset1.\"zje\"]", FormatKind::None, "", "长裤/-0.125"},
      {"[frxDBDataset1.\"zje\"]", FormatKind::Number, "0.00", "-0.13"},  // half away from zero
      {"[SUM(<frxDBDataset1.\"zje\">)]", FormatKind::Number, "#,##0.00", "1,234.38"},
      {"[COUNT(frxDBDataset1)] [n * 2] [(1 + n) / 0]", FormatKind::None, "", "2 5 0"},
      {"[MAX(frxDBDataset1.\"zje\")] [AVG(frxDBDataset1.\"zje\")]", FormatKind::Number, "0.##", "1234.5 617.19"},
      {"[SUM(frxDBDataset1.\"zje\")]", FormatKind::Number, "￥#,##0.0", "￥1,234.4"},
      {"第[Page#]页 共[TotalPages#]页", FormatKind::None, "", "第2页 共5页"},
      {"[unknown][broken(]x", FormatKind::None, "", "x"},
      {"[yf] [khName + 'X']", FormatKind::None, "", "壹佰元整 张三'sX"},
      {"no brackets [unterminated", FormatKind::None, "", "no brackets [unterminated"},
  };
  for (const Case& c : cases) EXPECT_EQ(expandText(c.text, ctx, c.format, c.pattern), c.expected) << c.text.toStdString();

  ctx.currentRow["frxDBDataset1"] = 0;
  EXPECT_EQ(expandText("[frxDBDataset1.\"rq\"]", ctx, FormatKind::Date, "yyyy年MM月dd日"), "2024年05月06日");
  // With wholeRange off, aggregates cover rows rangeFirst to rangeLast, both included, so SUM and
  // COUNT see row 1 alone although the current row is 0.
  ctx.wholeRange = false;
  ctx.rangeFirst = ctx.rangeLast = 1;
  EXPECT_EQ(expandText("[SUM(frxDBDataset1.\"zje\")] [COUNT(frxDBDataset1)]", ctx), "-0.125 1");
}

TEST(Expression, VariablesReferringToEachOtherStop) {
  QHash<QString, QString> vars = {{"a", "b"}, {"b", "a"}};
  EvalContext ctx;
  ctx.variables = &vars;
  // Ends instead of recursing forever; the loop shows as its raw text.
  EXPECT_EQ(expandText("<[a]>", ctx), "<a>");
}
