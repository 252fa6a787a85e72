#include <gtest/gtest.h>

#include "coreui/exportpath.h"

// The export screens all rely on this rule for a name typed without an extension.
TEST(ExportPath, DefaultExtensionOnlyWhenTheNameHasNone) {
  const struct {
    QString typed, suffix, expected;
  } cases[] = {
      {QStringLiteral("标签"), QStringLiteral("xls"), QStringLiteral("标签.xls")},
      {QStringLiteral("out/标签.xlsx"), QStringLiteral("xls"), QStringLiteral("out/标签.xlsx")},
      {QStringLiteral("v1.2/goods"), QStringLiteral("xls"), QStringLiteral("v1.2/goods.xls")},  // a dot in a folder
      {QStringLiteral("goods"), QStringLiteral("xlsx"), QStringLiteral("goods.xlsx")},
      {QString(), QStringLiteral("xls"), QString()},  // cancelled stays cancelled
  };
  for (const auto& c : cases) EXPECT_EQ(coreui::withDefaultSuffix(c.typed, c.suffix), c.expected) << c.typed.toStdString();
}
