// The cash and bank journal screen as an operator uses it: its list prints
// per tab and mode read back from the PDF, its exports read back from the
// workbook, the popups' audit items under the audit right.
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "finance/journal/xjyh.h"
#include "finance/rules/journal.h"
#include "platform/grid/gridview.h"
#include "platform/sheet/sheet.h"
#include "platform/ui/forms.h"
#include "tests/report/pdftools.h"
#include "tests/support/fixedclock.h"
#include "tests/support/screentest.h"

namespace {

// Fixture with one audited deposit of 1234.5 noted 货款 and one pending withdrawal of 66 noted 房租.
// The two notes tell in a printed list which of the rows it contains.
class JournalScreen : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // QFile::copy creates no directories, so the report folder has to exist before the templates
    // are copied into it.
    QDir().mkpath(folder->file("report"));
    for (const char* t : {"xjyhdsh.fr3", "xjyhmxb.fr3", "xjyhhzb.fr3"})
      ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/" + t,
                              folder->file(QStringLiteral("report/") + t)));
    const auto move = [&](finance::Movement kind, double amount, const char* note) {
      return finance::addMovement(db(), kind,
                                  {.account = "现金", .amount = amount, .handlerName = "默认员工", .note = note,
                                   .date = "2026-03-05"},
                                  "小王");
    };
    // Only the deposit is audited. The withdrawal stays pending, which puts the two movements on
    // different tabs.
    ASSERT_TRUE(finance::auditMovement(db(), move(finance::Movement::Deposit, 1234.5, "货款")));
    move(finance::Movement::Withdrawal, 66, "房租");
  }
  void TearDown() override {
    // The format is a global setting and would carry over into the next test.
    settings::totalDecimals.clear();
    ScreenTest::TearDown();
  }
  // Holds today at 2026-03-20, so the period printed in the list, 2026-03-01 to 2026-03-20, does
  // not depend on the day the test runs.
  testsupport::ScopedFixedClock clock{QDateTime(QDate(2026, 3, 20), QTime(9, 0))};

  // Exports the list the screen currently shows and returns the text of the PDF. Each call uses
  // the same file name, so the text has to be taken before the next export.
  QString printed(TF_Xjyh& screen) {
    const QString pdf = folder->file("tmp/list.pdf");
    screen.listReport().exportPdf(pdf);
    return pdftools::text(pdf);
  }
};

TEST_F(JournalScreen, EachTabAndModePrintsAndExportsWhatItShows) {
  settings::totalDecimals = "2";
  TF_Xjyh& screen = forms::get<TF_Xjyh>();
  screen.FormActivate();

  struct Case {
    int tab;
    bool detail;
    const char* title;
    QStringList shows;
    // Texts that must not be printed, which proves that rows of the other tab or mode were left
    // out.
    QStringList leaves;
    QStringList totals;  // amount columns whose footer totals in the shop's format
  };
  // Tab 0 holds the pending withdrawal, tab 1 the audited deposit. The summary on tab 1 has a line
  // per account, so there even the note of the deposit must be gone while its 1,234.50 remains.
  const std::vector<Case> cases = {
      {0, true, "现金银行待审核单据", {"房租", "66.00", "2026-03-01", "2026-03-20"}, {"货款"}, {"xj_je"}},
      {1, true, "现金银行明细表", {"货款", "1,234.50"}, {"房租"}, {"xj_je", "xj_ljje"}},
      {1, false, "现金银行汇总表", {"现金", "1,234.50"}, {"货款", "房租"}, {"sfje", "ljje"}},
  };
  for (const Case& c : cases) {
    screen.cxPage->setCurrentIndex(c.tab);
    (c.detail ? screen.rMxb : screen.rHzb)->setChecked(true);
    // The search runs after tab and mode are set, because the footer, the print and the export
    // below are all read from what it loaded.
    screen.searchKey();
    // Every amount column totals in the footer in the shop's total format.
    for (const QString& column : c.totals)
      EXPECT_TRUE(QRegularExpression("^-?[0-9,]+\\.[0-9]{2}$").match(screen.shownGrid()->footerText(column)).hasMatch())
          << c.title << " " << column.toStdString() << " " << screen.shownGrid()->footerText(column).toStdString();
    const QString text = printed(screen);
    EXPECT_TRUE(pdftools::missing(text, QStringList(c.title) + c.shows).isEmpty()) << c.title << text.toStdString();
    for (const QString& gone : c.leaves) EXPECT_FALSE(text.contains(gone)) << c.title << " " << gone.toStdString();

    // The screen is given a name ending in .xls but the workbook is read back from the same name
    // with an x added, that is as .xlsx.
    const QString file = folder->file(QStringLiteral("tmp/%1.xls").arg(c.title));
    screen.askExportPath = [&] { return file; };
    screen.btnExportClick();
    const sheet::Table t = sheet::readSheet(file + "x", sheet::Format::OpenXml);
    // The export is checked by its column heading, so the test does not depend on the position of
    // the column.
    QStringList accounts;
    for (int r = 0; r < t.size(); ++r) accounts << t.text(r, "账户名称");
    EXPECT_TRUE(accounts.contains("现金")) << c.title << " " << accounts.join(",").toStdString();
  }
}

TEST_F(JournalScreen, AnEmptyGridNeitherPrintsNorAsksForAFile) {
  TF_Xjyh& screen = forms::get<TF_Xjyh>();
  screen.FormActivate();
  screen.cxPage->setCurrentIndex(0);
  // No movement matches this key, which leaves the grid empty although the fixture saved two.
  screen.tKey1->setText("没有这样的单据");
  screen.search1();
  // Counts how often the screen asks for a path. It must stay at 0, as an empty grid has to end
  // the export before the question, and without a message.
  int asked = 0;
  screen.askExportPath = [&] {
    ++asked;
    return folder->file("tmp/none.xls");
  };
  screen.btnExportClick();
  screen.btnPrinClick();
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(JournalScreen, ThePopupsAuditOnlyWithTheAuditRight) {
  // An ordinary role without the audit right; both items must be disabled but keep their captions.
  loginAs("小李", "100002", "100002");
  TF_Xjyh& screen = forms::get<TF_Xjyh>();
  screen.FormActivate();
  EXPECT_FALSE(screen.itemCheck->isEnabled());
  EXPECT_FALSE(screen.itemUnCheck->isEnabled());
  EXPECT_EQ(screen.itemCheck->text(), "审核(&Z)");
  EXPECT_EQ(screen.itemUnCheck->text(), "取消审核(&Z)");
  loginAs("管理员", "100001", state::kAdminRole);
  // The form is activated again after the login has changed, and the items are expected to follow
  // the new role.
  screen.FormActivate();
  EXPECT_TRUE(screen.itemCheck->isEnabled());
  EXPECT_TRUE(screen.itemUnCheck->isEnabled());
}

}  // namespace
