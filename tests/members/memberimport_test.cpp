// Members from a workbook: the mapping, the provisional and final card
// numbers, each row's outcome, the summary, and every row whole or absent.
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QPushButton>
#include <QStackedWidget>

#include "core/services/password.h"
#include "masterdata/import/engine/importengine.h"
#include "masterdata/import/importgrids.h"
#include "members/hygl_import.h"
#include "platform/ui/forms.h"
#include "tests/masterdata_import/workbooks.h"
#include "tests/members/membersfixture.h"
#include "tests/support/crash.h"
#include "tests/support/ledger_check.h"

namespace {

using importing::Target;

// Test rows list their cells in this order, and rows may be shorter. The last heading matches no
// member field, which lets a test see how an unknown column is mapped.
const QStringList kColumns = {"会员卡号", "会员姓名", "性别", "出生日期", "加入日期",
                              "会员积分", "会员密码", "移动电话", "卡内金额", "爱好"};

// Shared steps for importing members. stage() fills sheet and the working rows, run() imports
// them, and staged() reads back their texts or outcomes. Working rows belong to
// options.workingKey(), so options must carry the same operator and owner from staging to import.
class MemberImportTest : public MembersTest {
 protected:
  void SetUp() override {
    MembersTest::SetUp();
    options.operatorName = "admin";
    options.owner = "admin#1";
    // A fixed date keeps the defaults predictable: a missing join date becomes this day, and a
    // missing birthday the day thirty years earlier, 1996-03-05.
    options.today = "2026-03-05";
    options.levelSn = "100002";
    options.methodSn = "100003";
    options.batchMilliseconds = 0;
  }
  void TearDown() override {
    // Windows are destroyed first, so that none outlives the fixture it was opened under.
    forms::destroyAll();
    MembersTest::TearDown();
  }
  // Writes the workbook, maps its columns and stages its rows.
  int stage(const std::vector<QVariantList>& rows, const QStringList& columns = kColumns,
            const QString& file = "tmp/members.xlsx") {
    // The table is kept in sheet because run() passes it to the import again. The mapping has to
    // be loaded before staging, since it ties the sheet's columns to member fields.
    sheet = importing::readWorkbook(writeImportWorkbook(folder->file(file), columns, rows)).table;
    importing::loadMapping(db(), Target::Members, sheet.columns, options.workingKey());
    return importing::stageRows(db(), Target::Members, sheet, options);
  }
  // Returns one column of the current operator's working rows in staging order. By default this is
  // the shown text, such as "[100121]张三". The column name is put into the SQL text because a bound
  // value cannot stand for a column.
  QStringList staged(const char* column = "id_exceldata") {
    QStringList out;
    for (const auto& r : db().query(QStringLiteral("select %1 from qmx_importdata where a_name=? order by id")
                                        .arg(QLatin1String(column)),
                                    {options.workingKey()})
             .rows)
      out << r[0].toString();
    return out;
  }
  importing::Summary run() { return importing::importRows(db(), Target::Members, sheet, options); }
  // Inserts an existing member directly, past the rules. The name is built from the number, so
  // 200001 becomes "老会员200001", which the repeated-name cases rely on.
  void cardTaken(const QString& sn, const QString& card) {
    db::insertRow(db(), "qmx_hyxx", {{"hy_sn", sn}, {"hy_bh", card}, {"hy_name", "老会员" + sn}, {"hy_chk", 0}});
  }

  DataTable sheet;
  importing::Options options;
};

TEST_F(MemberImportTest, RowsBecomeMembersWithNumbersAfterTheHighestCardAndTheirOutcomes) {
  // The highest card is 100120, so automatic numbers start at 100121. The cards X1 to X4 in the
  // sheet are ignored, because automatic numbering is on.
  cardTaken("200001", "100120");
  ASSERT_EQ(stage({{"X1", "张三", "F", "1990-05-06", "2025-01-02", 120, " 12ab ", "13800001111", 50},
                   {"X2", "", "女", "", "", 1, "", "", 0},  // no name: neither listed nor counted
                   {"X3", "李四", "", "1985-07-08", "2024-02-03", "abc", "", "13900002222", "x"},
                   {"X4", "王五", "男", "不是日期", "2024-02-03", 0, "", "", 0}}),
            3);
  // Mapped by heading; an unknown heading stays unticked with no field.
  const auto mapping = db().query("select i_excelfield, i_fieldid, i_sele from qmx_importchk where a_name=? order by id",
                                  {options.workingKey()});
  ASSERT_EQ(mapping.size(), kColumns.size());
  EXPECT_EQ(mapping.text(2, "i_fieldid"), "hy_sex");
  EXPECT_EQ(mapping.text(9, "i_fieldid"), "");
  EXPECT_EQ(mapping.value(9, "i_sele").toInt(), 0);
  // The provisional numbers count every sheet row.
  EXPECT_EQ(staged(), (QStringList{"[100121]张三", "[100123]李四", "[100124]王五"}));

  // The provisional numbers skip 100122, taken by the nameless row X2. The import numbers afresh,
  // so the members end up with 100121, 100122 and 100123 without a gap.
  const importing::Summary s = run();
  EXPECT_EQ(s.message(), "导入完毕\r\n\r\n共3条记录\r\n\r\n成功导入3条\r\n\r\n失败0条\r\n\r\n取消导入0条");
  // The second and third texts are warnings, not refusals: those rows are imported with a default
  // and count among the three successes.
  EXPECT_EQ(staged("id_status"), (QStringList{"导入成功", importing::kNoSex, importing::kNoBirthday}));

  // The member planted with card 100120 is left out, so just the imported ones are compared.
  const auto m = db().query(
      "select hy_bh, hy_name, hy_sex, hy_sr, hy_jrrq, hy_jf, hy_zjf, hy_zhje, hy_mobile, hy_mm, hl_sn, hh_sn, "
      "hy_status, hy_sj, hy_qx, hy_dqrq, hy_jm from qmx_hyxx where hy_bh like '1001%' and hy_bh<>'100120' order by hy_bh");
  ASSERT_EQ(m.size(), 3);
  // Shows the conversions: "F" becomes 女, a missing sex becomes 男, "abc" points and an "x" balance
  // become 0, and the unreadable birthday becomes 1996-03-05, thirty years before the fixed day.
  const struct {
    const char *card, *name, *sex, *birthday, *joined;
    double points, stored;
    const char* mobile;
  } want[] = {{"100121", "张三", "女", "1990-05-06", "2025-01-02", 120, 50, "13800001111"},
              {"100122", "李四", "男", "1985-07-08", "2024-02-03", 0, 0, "13900002222"},
              {"100123", "王五", "男", "1996-03-05", "2024-02-03", 0, 0, ""}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(want[i].card);
    EXPECT_EQ(m.text(i, "hy_bh"), want[i].card);
    EXPECT_EQ(m.text(i, "hy_name"), want[i].name);
    EXPECT_EQ(m.text(i, "hy_sex"), want[i].sex);
    EXPECT_EQ(m.text(i, "hy_sr"), want[i].birthday);
    EXPECT_EQ(m.text(i, "hy_jrrq"), want[i].joined);
    EXPECT_DOUBLE_EQ(m.number(i, "hy_jf"), want[i].points);
    EXPECT_DOUBLE_EQ(m.number(i, "hy_zjf"), want[i].points);
    EXPECT_DOUBLE_EQ(m.number(i, "hy_zhje"), want[i].stored);
    EXPECT_EQ(m.text(i, "hy_mobile"), want[i].mobile);
    EXPECT_EQ(m.text(i, "hl_sn"), "100002");
    EXPECT_EQ(m.text(i, "hh_sn"), "100003");
    EXPECT_EQ(m.value(i, "hy_status").toInt(), 1);
    EXPECT_EQ(m.value(i, "hy_sj").toInt(), 1);
    EXPECT_EQ(m.value(i, "hy_qx").toInt(), 0);
    EXPECT_EQ(m.text(i, "hy_dqrq"), "2100-12-31");
  }
  // The initials of the name in pinyin, Zhang San, are filled in by the import; the sheet has no
  // such column.
  EXPECT_EQ(m.text(0, "hy_jm"), "ZS");
  // The password as every member password is kept and checked.
  EXPECT_TRUE(passwords::matches(m.text(0, "hy_mm"), passwords::normalize("12ab")));
  // A row without a password stores an empty text, while the first row's " 12ab " loses its blanks
  // before it is hashed.
  EXPECT_EQ(m.text(1, "hy_mm"), "");
}

TEST_F(MemberImportTest, SummaryCountsTheListedTheUntickedAndTheRefused) {
  options.autoNumber = false;
  cardTaken("200001", "C00");
  std::vector<QVariantList> rows;
  for (int i = 1; i <= 10; ++i) rows.push_back({QStringLiteral("C%1").arg(i), QStringLiteral("会员%1").arg(i)});
  // Staging still accepts all ten rows: a card that is already held is found only when the row is
  // imported.
  rows[4][0] = "C00";  // a card already held
  ASSERT_EQ(stage(rows, {"会员卡号", "会员姓名"}), 10);
  const auto ids = db().query("select id from qmx_importdata where a_name=? order by id", {options.workingKey()});
  // Unticks the second and the eighth row. The summary must then add up: 7 imported, 1 refused and
  // 2 cancelled make 10.
  importing::selectRow(db(), ids.value(1, 0).toLongLong(), false);
  importing::selectRow(db(), ids.value(7, 0).toLongLong(), false);
  EXPECT_EQ(run().message(), "导入完毕\r\n\r\n共10条记录\r\n\r\n成功导入7条\r\n\r\n失败1条\r\n\r\n取消导入2条");
  EXPECT_EQ(staged("id_status")[4], importing::kMemberCardExists);
  EXPECT_EQ(staged("id_image")[4], "3");
  // The seven imported cards plus C00, which was there before.
  EXPECT_EQ(count("select count(*) from qmx_hyxx where hy_bh like 'C%'"), 8);
}

// The refusals of one row, each against members already there.
TEST_F(MemberImportTest, RowsAreRefusedWithTheirReasonAndTheRestGoOn) {
  cardTaken("200001", "D1");
  struct Case {
    bool autoNumber, uniqueNames;
    QVariantList row;
    QString status;
  } cases[] = {
      {false, false, {"D1", "新人"}, importing::kMemberCardExists},
      {false, true, {"D9", "老会员200001"}, importing::kMemberNameExists},
      {true, false, {"", "   "}, importing::kMemberNameMissing},
      {false, false, {"D8", "老会员200001"}, importing::kNoSex},  // names may repeat unless told
  };
  // Without a sex column an imported row carries the warning.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status.toStdString());
    options.autoNumber = c.autoNumber;
    options.uniqueNames = c.uniqueNames;
    // Every case is followed by a good row, which must be imported whatever happens to the first.
    // A name of blanks is still staged and is refused at import, unlike the empty name in the
    // first test, which is not staged.
    ASSERT_EQ(stage({c.row, {"D7", "后一位"}}, {"会员卡号", "会员姓名"}), 2);
    const importing::Summary s = run();
    // Exactly two outcomes come back in each round, so staging again has to replace the operator's
    // earlier rows.
    EXPECT_EQ(staged("id_status"), (QStringList{c.status, importing::kNoSex}));
    EXPECT_EQ(s.imported, c.status == importing::kNoSex ? 2 : 1);
    // Frees the cards and names for the next case. The second row is found by name, because under
    // automatic numbering it does not get the card D7.
    db().exec("delete from qmx_hyxx where hy_name='后一位' or hy_bh='D8'");
  }
}

TEST_F(MemberImportTest, WithoutAutomaticNumbersACardColumnIsRequiredBeforeAnythingStarts) {
  options.autoNumber = false;
  // The refusal comes while staging, so no working rows may be left behind.
  EXPECT_EQ(testsupport::userErrorText([&] { stage({{"赵六"}}, {"会员姓名"}); }), importing::kNoCardColumn);
  EXPECT_EQ(count("select count(*) from qmx_importdata"), 0);
}

TEST_F(MemberImportTest, AutomaticNumbersNeverRepeatPastTheSixDigitRange) {
  // Compared as text, "999999" sorts after "1000000", and the next number would be the taken
  // 1000000. Only a numeric maximum leads to 1000001.
  cardTaken("200001", "999999");
  cardTaken("200002", "1000000");
  ASSERT_EQ(stage({{"", "甲"}, {"", "乙"}}, {"会员卡号", "会员姓名"}), 2);
  EXPECT_EQ(run().imported, 2);
  const auto cards = db().query("select hy_bh from qmx_hyxx where hy_name in ('甲','乙') order by id");
  ASSERT_EQ(cards.size(), 2);
  EXPECT_EQ(cards.text(0, "hy_bh"), "1000001");
  EXPECT_EQ(cards.text(1, "hy_bh"), "1000002");
}

TEST_F(MemberImportTest, TwoOperatorsStageAndImportApart) {
  ASSERT_EQ(stage({{"", "甲"}}, {"会员卡号", "会员姓名"}), 1);
  // The second stage() call overwrites sheet and options change, so the first operator's pair is
  // copied now for its later import.
  const DataTable first = sheet;
  const importing::Options firstOptions = options;
  options.owner = "other#2";
  options.operatorName = "other";
  ASSERT_EQ(stage({{"", "乙"}, {"", "丙"}}, {"会员卡号", "会员姓名"}, "tmp/other.xlsx"), 2);
  EXPECT_EQ(run().imported, 2);
  // The first operator's row must have survived the other's staging and import.
  EXPECT_EQ(importing::importRows(db(), Target::Members, first, firstOptions).imported, 1);
  EXPECT_EQ(count("select count(*) from qmx_hyxx where hy_name in ('甲','乙','丙')"), 3);
}

// A legacy workbook reads as the new format does.
TEST_F(MemberImportTest, ALegacyWorkbookImportsLikeTheNewFormat) {
  const QString path = testsupport::sourceDir() + "/tests/fixtures/import/members.xls";
  sheet = importing::readWorkbook(path).table;
  importing::loadMapping(db(), Target::Members, sheet.columns, options.workingKey());
  // The row count and the import must match what a file written by the tests would give; only the
  // reading of the workbook differs.
  ASSERT_EQ(importing::stageRows(db(), Target::Members, sheet, options), 2);
  EXPECT_EQ(run().imported, 2);
  const auto m = db().query("select hy_name, hy_sex, hy_sr, hy_jf, hy_mobile from qmx_hyxx where hy_bh like '1%' "
                            "and hy_name in ('陈一','林二') order by id");
  ASSERT_EQ(m.size(), 2);
  EXPECT_EQ(m.text(0, "hy_name"), "陈一");
  EXPECT_EQ(m.text(0, "hy_sex"), "女");
  EXPECT_EQ(m.text(0, "hy_sr"), "1991-02-03");
  EXPECT_DOUBLE_EQ(m.number(0, "hy_jf"), 30);
  EXPECT_EQ(m.text(1, "hy_mobile"), "13700003333");
}

// The build's template filled and saved again by a calc program: its dates
// are day numbers with a date format, typed numbers (card, password,
// mobile) are numbers, both file formats; and the same cells written by a
// Python script (openpyxl).
TEST_F(MemberImportTest, TheTemplateFilledInACalcProgramImportsInEitherFormat) {
  // The fixtures bring their own cards, 880001 and 880002, and these have to be used as they are.
  options.autoNumber = false;
  for (const char* file : {"lo_templates/members.xlsx", "lo_templates/members.xls", "openpyxl/members.xlsx"}) {
    SCOPED_TRACE(file);
    // Every file holds the same two members, so those of the previous round have to go or their
    // cards would be refused as taken.
    db().exec("delete from qmx_hyxx where hy_bh in ('880001','880002')");
    sheet = importing::readWorkbook(testsupport::sourceDir() + "/tests/fixtures/" + file).table;
    importing::loadMapping(db(), Target::Members, sheet.columns, options.workingKey());
    ASSERT_EQ(importing::stageRows(db(), Target::Members, sheet, options), 2);
    EXPECT_EQ(run().imported, 2);
    EXPECT_EQ(staged("id_status"), (QStringList{"导入成功", importing::kNoSex}));
    const auto m = db().query("select hy_bh, hy_name, hy_mm, hy_sex, hy_sr, hy_jf, hy_zhje, hy_jrrq, hy_dwzy, "
                              "hy_mobile, hy_address from qmx_hyxx where hy_bh like '88000%' order by hy_bh");
    ASSERT_EQ(m.size(), 2);
    // Joins the fields of a member into one line, so a mismatch shows the whole member. An empty
    // field leaves two bars side by side, or a bar at the end.
    QStringList rows;
    for (int i = 0; i < m.size(); ++i) {
      QStringList v;
      for (const char* c : {"hy_bh", "hy_name", "hy_sex", "hy_sr"}) v << m.text(i, c);
      v << QString::number(m.number(i, "hy_jf")) << QString::number(m.number(i, "hy_zhje"));
      for (const char* c : {"hy_jrrq", "hy_dwzy", "hy_mobile", "hy_address"}) v << m.text(i, c);
      rows << v.join('|');
    }
    // The second member has no sex and no join date in the outcome's source, so 男 and the fixed
    // day 2026-03-05 appear.
    EXPECT_EQ(rows, (QStringList{"880001|陈一|女|1991-02-03|30|12.5|2025-06-01||13600001111|海滨路1号",
                                 "880002|林二|男|1988-11-12|0|0|2026-03-05|教师|13700003333|"}));
    // The password cell is a number, so it must read as "123", with no decimals, for the check to
    // match.
    EXPECT_TRUE(passwords::matches(m.text(0, "hy_mm"), passwords::normalize("123")));
    EXPECT_EQ(m.text(1, "hy_mm"), passwords::hash(passwords::normalize("")));
  }
}

// Each committed row is a whole member with its outcome; a row not
// committed leaves no member and stays pending.
TEST_F(MemberImportTest, EveryRowWholeOrAbsentWhicheverStatementFailsAndWhereverKilled) {
  std::vector<QVariantList> rows;
  // Values differ from row to row, so a mix-up would show: row 3 is born on 1990-01-03 and has 30
  // points.
  for (int i = 1; i <= 4; ++i)
    rows.push_back({"", QStringLiteral("导入%1").arg(i), "女", "1990-01-0" + QString::number(i), "", i * 10, "pw",
                    "1380000000" + QString::number(i), 5});
  ASSERT_EQ(stage(rows), 4);
  // The rows are staged beforehand, so the operation under test is the import alone. It uses the
  // database it is given, and sheet and options stay in memory.
  const crash::Operation op = [this](db::Database& d) { importing::importRows(d, Target::Members, sheet, options); };
  const crash::Invariant check = [this](db::Database& d, const crash::Run& run) {
    // The mark of each working row is compared with the members found. Both have to be committed
    // together: a member with a pending row would be imported twice, and a finished row without a
    // member would be lost.
    const auto marks = d.query("select id_image from qmx_importdata where a_name=? order by id", {options.workingKey()});
    ASSERT_EQ(marks.size(), 4);
    int imported = 0;
    for (int i = 0; i < 4; ++i) {
      const auto m = d.query("select hy_sr, hy_jf, hy_mobile, hy_sex from qmx_hyxx where hy_name=?",
                             {QStringLiteral("导入%1").arg(i + 1)});
      // In a lambda, ASSERT ends this one check and not the whole test.
      ASSERT_LE(m.size(), 1);
      if (m.size() == 0) {
        EXPECT_EQ(marks.value(i, 0).toInt(), importing::Pending) << run.number;
        continue;
      }
      ++imported;
      EXPECT_EQ(marks.value(i, 0).toInt(), importing::Done) << run.number;
      EXPECT_EQ(m.text(0, "hy_sr"), "1990-01-0" + QString::number(i + 1));
      EXPECT_DOUBLE_EQ(m.number(0, "hy_jf"), (i + 1) * 10.0);
      EXPECT_EQ(m.text(0, "hy_sex"), "女");
    }
    // Automatic card numbers stay unique whatever was left half way.
    EXPECT_EQ(d.scalar("select count(*) from (select hy_bh from qmx_hyxx group by hy_bh having count(*)>1) t").toInt(), 0);
    // A run may stop after some of the rows, so all four are demanded only when it reached its
    // end.
    if (run.finished) {
      EXPECT_EQ(imported, 4);
    }
    testsupport::expectLedgersAgree(d);
  };
  EXPECT_GT(crash::failEachStatement(db(), op, check, crash::Restart::FromStart), 8);
  crash::killAtRandom(db(), op, check, 20);
}

// The window as the user walks it: level and method, the workbook, the
// rows, the import, the summary, and the window closing.
TEST_F(MemberImportTest, TheWizardWalksItsThreePanelsAndCloses) {
  // The card W1 appears twice, so one row must be refused, and the last row has no sex.
  const QString path = writeImportWorkbook(folder->file("tmp/wizard.xlsx"), {"会员卡号", "会员姓名", "性别"},
                                           {{"W1", "周七", "女"}, {"W1", "吴八", "男"}, {"W3", "郑九", ""}});
  TF_Hygl_Import& w = forms::get<TF_Hygl_Import>();
  w.FormActivate();
  EXPECT_EQ(w.stack->currentWidget(), w.RzPanel1);
  EXPECT_TRUE(w.chkAutoBH->isChecked());
  EXPECT_TRUE(w.chkAll->isChecked());
  EXPECT_FALSE(w.chkName->isChecked());
  w.comHyfl->setCurrentIndex(w.comHyfl->findText("初级会员"));
  w.btnNext1Click();
  EXPECT_EQ(w.stack->currentWidget(), w.RzPanel3);
  // Going on is blocked until a workbook has been opened.
  EXPECT_FALSE(w.btnNext3->isEnabled());
  // Stands in for the file dialog, so the click on btnOpen gets the path without asking.
  w.pickFile = [&](QWidget*) { return path; };
  w.btnOpen->click();
  EXPECT_EQ(w.lblFields->text(), "请选择要导入的字段（共3个字段）");
  // Without this the cards would be numbered automatically and the repeated W1 would not be
  // refused.
  w.chkAutoBH->setChecked(false);
  w.btnNext3Click();
  EXPECT_EQ(w.stack->currentWidget(), w.RzPanel4);
  EXPECT_EQ(w.lblRows->text(), "选择要导入的 会员资料（共3条记录）");
  // Sets the opposite result first, so that Accepted can come only from the import.
  w.setResult(QDialog::Rejected);
  w.btnImportClick();
  EXPECT_EQ(messages->last(), "导入完毕\r\n\r\n共3条记录\r\n\r\n成功导入2条\r\n\r\n失败1条\r\n\r\n取消导入0条");
  EXPECT_EQ(w.result(), QDialog::Accepted);  // the window closes after the summary
  EXPECT_EQ(text("select hl_sn from qmx_hyxx where hy_bh='W1'"), "100002");
  // Rows are imported in sheet order, so the first W1 keeps the card and the second is the one
  // refused.
  EXPECT_EQ(text("select hy_name from qmx_hyxx where hy_bh='W1'"), "周七");
  EXPECT_EQ(text("select hy_sex from qmx_hyxx where hy_bh='W3'"), "男");
  // The window leaves no working rows behind.
  EXPECT_EQ(count("select count(*) from qmx_importdata"), 0);
}

}  // namespace
