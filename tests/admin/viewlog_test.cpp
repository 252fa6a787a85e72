/*
 * Runs the log viewer form against five fixed log rows and checks which rows its list shows, and
 * in what order, after a period is picked or a search is run, and when the log may be cleared. The
 * tests pin the form's today to 2026-03-15 before FormActivate sets the first dates, so the
 * expected values do not move with the calendar. The fixture refills the log before each test,
 * with dates chosen so that the periods give different rows.
 */
#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "platform/ui/forms.h"
#include "shell/viewlog.h"
#include "tests/admin/adminfixture.h"

namespace {

class ViewLogTest : public AdminTest {
 protected:
  void SetUp() override {
    AdminTest::SetUp();
    // Rows already in the log would upset the exact lists and counts below.
    db().exec("delete from qmx_log");
    const char* ins = "insert into qmx_log (log_time,a_name,log_note) values (?,?,?)";
    db().exec(ins, {"2026-02-01 08:00:00", "zhang", "保存进货单"});
    db().exec(ins, {"2026-03-07 09:00:00", "admin", "登录系统"});
    db().exec(ins, {"2026-03-08 10:00:00", "zhang", "审核销售单"});
    // One second before midnight: a period that ended at the start of its last day would lose this
    // row.
    db().exec(ins, {"2026-03-14 23:59:59", "admin", "退出 zhang_1 的单据"});
    db().exec(ins, {"2026-03-15 12:00:00", "admin", "审核100%"});
  }
  QStringList notes(TF_ViewLog& f) {
    QStringList out;
    for (int r : f.shownRows()) out << f.dataset().text(r, "log_note");
    return out;
  }
  // Matches the whole caption, mnemonic included. A caption that is not in the menu triggers
  // nothing, and the former period stays.
  void choose(TF_ViewLog& f, const QString& caption) {
    for (QAction* a : f.periodMenu->actions())
      if (a->text() == caption) a->trigger();
  }
};

}  // namespace

TEST_F(ViewLogTest, PeriodMenuSetsTheDatesAndSearches) {
  TF_ViewLog& f = forms::get<TF_ViewLog>();
  f.today = [] { return QDate(2026, 3, 15); };
  f.FormActivate();
  EXPECT_EQ(f.dateFrom->date(), QDate(2026, 3, 1));
  EXPECT_EQ(notes(f), (QStringList{"审核100%", "退出 zhang_1 的单据", "审核销售单", "登录系统"}));
  QStringList captions;
  for (QAction* a : f.periodMenu->actions()) captions << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(captions, (QStringList{"今天(&T)", "昨天(&U)", "前天(&V)", "-", "最近七天(&W)", "最近一月(&X)", "-", "本月(&Y)",
                                   "上月(&Z)", "所有时间(&A)"}));
  struct Case {
    const char* item;
    QDate from, to;
    int rows;
  };
  // From 15 March, seven days back is the 8th, which takes in the rows of the 8th, 14th and 15th:
  // three.
  const Case cases[] = {
      {"今天(&T)", {2026, 3, 15}, {2026, 3, 15}, 1},
      {"昨天(&U)", {2026, 3, 14}, {2026, 3, 14}, 1},  // up to 23:59:59
      {"前天(&V)", {2026, 3, 13}, {2026, 3, 13}, 0},
      {"最近七天(&W)", {2026, 3, 8}, {2026, 3, 15}, 3},
      {"最近一月(&X)", {2026, 2, 1}, {2026, 3, 15}, 5},
      {"本月(&Y)", {2026, 3, 1}, {2026, 3, 15}, 4},
      {"上月(&Z)", {2026, 2, 1}, {2026, 2, 28}, 1},
      {"所有时间(&A)", {2000, 1, 1}, {9999, 12, 31}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    choose(f, QString::fromUtf8(c.item));
    EXPECT_EQ(f.dateFrom->date(), c.from);
    EXPECT_EQ(f.dateTo->date(), c.to);
    EXPECT_EQ(int(f.shownRows().size()), c.rows);
  }
}

TEST_F(ViewLogTest, SearchMatchesNoteOrOperatorLiterally) {
  TF_ViewLog& f = forms::get<TF_ViewLog>();
  f.today = [] { return QDate(2026, 3, 15); };
  f.FormActivate();
  choose(f, "所有时间(&A)");
  // Upper case must find lower case. Two rows match by operator, one by its note alone.
  f.searchBox()->setText("ZHANG");
  f.searchKey();
  EXPECT_EQ(notes(f), (QStringList{"退出 zhang_1 的单据", "审核销售单", "保存进货单"}));
  f.searchBox()->setText("g_1");  // '_' is no wildcard
  f.searchKey();
  EXPECT_EQ(notes(f), QStringList{"退出 zhang_1 的单据"});
  f.searchBox()->setText("ng1");
  f.searchKey();
  EXPECT_TRUE(notes(f).isEmpty());
}

TEST_F(ViewLogTest, ClearNeedsTheRightAndAsksFirst) {
  db().exec("update qmx_role set qtcz=? where r_sn='100002'", {QString(14, '1')});
  login("zhang", "100002");
  TF_ViewLog& f = forms::get<TF_ViewLog>();
  f.today = [] { return QDate(2026, 3, 15); };
  f.FormActivate();
  EXPECT_TRUE(f.btnClear->isHidden());
  // Called directly, because a hidden button is not enough: the handler itself must refuse.
  f.btnClearClick();
  EXPECT_EQ(messages->texts(), QStringList{"您没有权限进行清除日志！"});
  EXPECT_EQ(text("select count(*) from qmx_log"), "5");

  login("admin", "100001");
  messages->clear();
  // Activated again so that the button follows the new operator.
  f.FormActivate();
  EXPECT_FALSE(f.btnClear->isHidden());
  choose(f, "前天(&V)");  // empty list: nothing happens
  f.btnClear->click();
  EXPECT_TRUE(messages->texts().isEmpty());
  choose(f, "今天(&T)");
  messages->answer(msg::Answer::No);
  f.btnClear->click();
  EXPECT_EQ(text("select count(*) from qmx_log"), "5");
  messages->answer(msg::Answer::Yes);
  f.btnClear->click();  // rows outside the period go too
  // One question for No and one for Yes; the click on the empty list asked nothing.
  EXPECT_EQ(messages->texts(), QStringList(2, "将清除所有日志，并不能恢复，确认清除吗？"));
  EXPECT_EQ(text("select count(*) from qmx_log"), "0");
  EXPECT_FALSE(f.hasRows());
}
