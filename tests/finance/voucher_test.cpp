// The journal's voucher rendered to PDF: the digits of the amount in their
// boxes, the currency symbol above the highest, the amount in capitals.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "core/services/text.h"
#include "finance/journal/xjyh_jk.h"
#include "tests/report/pdftools.h"
#include "tests/support/fixture.h"

namespace {

// Renders one voucher through its layout file to a PDF and checks the text read back from that
// PDF. The layout is copied into the test's own folder first, then journalVoucher fills it,
// exportPdf writes it and pdftools turns it back into text.
class JournalVoucherPdf : public testsupport::ProgramFolderTest {};

TEST_F(JournalVoucherPdf, TheAmountStandsInItsBoxesAndInCapitals) {
  QDir().mkpath(folder->file("report"));
  ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/xjyhd.fr3", folder->file("report/xjyhd.fr3")));
  const report::Report r = journalVoucher({.title = "本店收款单",
                                           .operatorName = "小王",
                                           .handler = "默认员工",
                                           .kindText = "现金(进款)",
                                           .account = "现金",
                                           .note = "货款",
                                           .date = "2026-03-05",
                                           .number = "XJ26030510001",
                                           .amount = 1234.5});
  const QString pdf = folder->file("tmp/voucher.pdf");
  r.exportPdf(pdf);
  const QString text = pdftools::text(pdf);
  EXPECT_TRUE(text.contains(amountInCapitals("1234.50"))) << text.toStdString();
  // An amount of 1234.5 has to print as six digits, with the cents filled up to 50. The \s+
  // between digits demands a gap, so a plain "123450" fails, while \s* lets the symbol touch the
  // first digit.
  EXPECT_TRUE(text.contains(QRegularExpression("￥\\s*1\\s+2\\s+3\\s+4\\s+5\\s+0"))) << text.toStdString();
  EXPECT_TRUE(pdftools::missing(text, {"本店收款单", "XJ26030510001", "现金(进款)", "货款", "默认员工"}).isEmpty())
      << text.toStdString();
}

}  // namespace
