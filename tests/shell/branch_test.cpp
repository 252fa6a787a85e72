/*
 * Drives the branch settings form, the export function and the export form against the fixture's
 * database, and reads the written workbook back. All three meet in the table qmx_fd: the settings
 * form fills its row, an export needs that row and stamps its date column fd_dcrq. User messages
 * are collected by the fixture, so a test clicks first and compares the texts afterwards. The
 * forms are not shown; FormActivate loads them and has to run again after the table was changed.
 */
#include <algorithm>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "platform/base/errors.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"
#include "platform/sheet/sheet.h"
#include "shell/settings/fdexport.h"
#include "shell/settings/fdsz.h"
#include "tests/shell/shellfixture.h"

namespace {

class BranchTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    login("admin", "100001");
  }
  // A column name cannot be a bound parameter, so it is joined into the SQL; callers pass literal
  // names. Ordering by id picks the same first row whatever else the table holds.
  QString fd(const char* column) {
    return db::valueText(db().scalar(QString("select ") + column + " from qmx_fd order by id limit 1"));
  }
};

TEST_F(BranchTest, NameIsCheckedAndSavedIntoTheOneRow) {
  TF_Fdsz form;
  form.FormActivate();
  EXPECT_EQ(form.edtSn->text(), "100001");
  // One blank counts as empty, so this click stops at the number. The next has a number but no
  // name and stops at the name; the third saves. The three messages are compared together below.
  form.edtSn->setText(" ");
  form.btnOKClick();
  form.edtSn->setText("200");
  form.edtName->setText("");
  form.btnOKClick();
  form.edtName->setText("东门店");
  form.btnOKClick();
  EXPECT_EQ(messages->texts(),
            (QStringList{"分店编号不能为空，请重新输入！", "分店名称不能为空，请重新输入！", "保存成功！"}));
  EXPECT_EQ(db().scalar("select count(*) from qmx_fd").toInt(), 1);
  EXPECT_EQ(fd("fd_sn"), "200");
  EXPECT_EQ(fd("fd_name"), "东门店");

  // With the row gone the form must come up empty, and saving must insert a row instead of
  // updating one; its export date reads as empty.
  db().exec("delete from qmx_fd");
  form.FormActivate();
  EXPECT_EQ(form.edtSn->text(), "");
  form.edtSn->setText("300");
  form.edtName->setText("西门店");
  form.btnOKClick();
  EXPECT_EQ(db().scalar("select count(*) from qmx_fd").toInt(), 1);
  EXPECT_EQ(fd("fd_dcrq"), "");
}

TEST_F(BranchTest, WorkbookHasTheFiveSheetsAndTheEndDaysSales) {
  db().exec("insert into qmx_goods (g_sn,g_name) values ('G1','衬衫')");
  db().exec("insert into qmx_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values ('G1','100001',4,2.5)");
  const char* sale = "insert into qmx_lsxsd (gl_djh,ls_status,ls_xsrq) values (?,?,?)";
  const char* line = "insert into qmx_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zhje,a_name) values (?,'G1',10,1,10,'admin')";
  // The four sales sit on both edges of the range 2024-05-01 to 2024-05-10: one second before it,
  // on its first morning, on its last evening, and at the midnight after it. XS3 at 18:30 is in
  // only if the end date covers its whole day.
  for (const auto& [doc, date] : std::vector<std::pair<QString, QString>>{
           {"XS1", "2024-04-30 23:59:59"}, {"XS2", "2024-05-01 08:00:00"}, {"XS3", "2024-05-10 18:30:00"},
           {"XS4", "2024-05-11 00:00:00"}}) {
    db().exec(sale, {doc, 0, date});
    db().exec(line, {doc});
  }
  db().exec("insert into qmx_xsthd (gl_djh,th_status,th_xsrq) values ('XT1',1,'2024-05-10 09:00:00')");
  db().exec("insert into qmx_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zhje,a_name) values ('XT1','G1',10,1,10,'admin')");

  const QString dir = folder->file("out");
  const QDateTime now(QDate(2024, 5, 12), QTime(9, 30, 0));
  // The folder does not exist yet, so the export is refused, and a refused export must leave the
  // date unstamped.
  EXPECT_THROW(fdexport::exportBranchData(db(), dir, "2024-05-01", "2024-05-10", now), UserError);
  EXPECT_EQ(fd("fd_dcrq"), "");
  QDir().mkpath(dir);
  QList<int> steps;
  const QString path =
      fdexport::exportBranchData(db(), dir, "2024-05-01", "2024-05-10", now, [&](int p) { steps << p; });
  EXPECT_EQ(QFileInfo(path).fileName(), "系统数据库24_05_12_09_30_00.xlsx");
  EXPECT_EQ(steps.back(), 100);
  // The stamp is the day of the clock passed in, not the end of the exported range, which is
  // 2024-05-10.
  EXPECT_EQ(fd("fd_dcrq"), "2024-05-12");
  EXPECT_EQ(sheet::sheetNames(path), (QStringList{"1", "2", "3", "4", "5"}));

  const sheet::Table goods = sheet::readSheet(path, "1");
  EXPECT_TRUE(goods.columns.contains("g_sn"));
  // Compared with the table's own count, so goods the fixture may have put there do not matter.
  EXPECT_EQ(goods.rows.size(), size_t(db().scalar("select count(*) from qmx_goods").toInt()));
  const sheet::Table stock = sheet::readSheet(path, "2");
  EXPECT_EQ(stock.columns, (QStringList{"g_sn", "kc_sl", "kc_cbj"}));
  const sheet::Table sales = sheet::readSheet(path, "3");
  EXPECT_EQ(sales.columns, (QStringList{"gl_djh", "ls_dj", "ls_sl", "a_name", "ls_zhje", "ls_xsrq"}));
  QStringList docs;
  for (const auto& r : sales.rows) docs << r[0].toString();
  EXPECT_EQ(docs, (QStringList{"XS2", "XS3"}));
  EXPECT_EQ(sheet::readSheet(path, "4").rows.size(), 1u);
  const sheet::Table branch = sheet::readSheet(path, "5");
  ASSERT_EQ(branch.rows.size(), 1u);
  EXPECT_EQ(branch.rows[0][0].toString(), "100001");

  // The same second again is refused; the first workbook stays.
  db().exec("update qmx_fd set fd_dcrq=''");
  // A try block instead of EXPECT_THROW, because the text is compared too. The same clock value
  // gives the same file name, and the date was emptied just before so that a wrong stamp would
  // show.
  try {
    fdexport::exportBranchData(db(), dir, "2024-05-01", "2024-05-10", now);
    FAIL() << "no error";
  } catch (const UserError& e) {
    EXPECT_EQ(e.text(), fdexport::kFileExists);
  }
  EXPECT_EQ(fd("fd_dcrq"), "");
}

TEST_F(BranchTest, ScreenNeedsTheBranchRowAndAFolder) {
  TF_FdExport form;
  form.FormActivate();
  EXPECT_TRUE(form.btnOK->isEnabled());
  EXPECT_EQ(form.edtPath->text(), paths::programFolder());
  EXPECT_TRUE(form.windowTitle().startsWith("数据导出(分店编号:100001分店名称:"));
  form.edtPath->setText(" ");
  form.btnOKClick();
  EXPECT_EQ(messages->last(), "导出路径不能为空，请重新输入！");
  form.edtPath->setText(paths::programFolder());
  messages->clear();
  form.btnOKClick();
  EXPECT_EQ(messages->texts(), QStringList{"备份完成！"});
  // The form takes the time itself, so the name is matched by a pattern.
  EXPECT_EQ(QDir(paths::programFolder()).entryList({"系统数据库*.xlsx"}, QDir::Files).size(), 1);

  db().exec("delete from qmx_fd");
  messages->clear();
  form.FormActivate();
  EXPECT_FALSE(form.btnOK->isEnabled());
  EXPECT_FALSE(form.btnBrowse->isEnabled());
  EXPECT_EQ(messages->texts(), QStringList{"分店信息不存在，不能导出！"});
}

// An export that fails on a database error (a table gone half-way) shows
// it through the application's handler, not as a refusal, and empties the
// bar it had filled so far.
TEST_F(BranchTest, AFailureOtherThanARefusalReachesTheHandlerAndEmptiesTheBar) {
  TF_FdExport form;
  form.FormActivate();
  db().exec("drop table qmx_xsthsp");
  std::vector<int> shown;
  // The bar ends at 0, so its values are recorded on the way to prove that it had moved.
  QObject::connect(form.bar, &QProgressBar::valueChanged, [&shown](int v) { shown.push_back(v); });
  std::vector<QString> handled;
  errors::setExceptionHandler([&handled](std::exception_ptr failure) { handled.push_back(errors::textOf(failure)); });
  messages->clear();
  form.btnOKClick();
  // The handler refers to a local list and has to be removed before that list goes out of scope.
  errors::setExceptionHandler(nullptr);
  EXPECT_EQ(handled.size(), 1u);
  EXPECT_TRUE(messages->texts().isEmpty());
  // Must hold before the next line: max_element of an empty range gives end, which may not be
  // dereferenced.
  ASSERT_FALSE(shown.empty());
  EXPECT_GT(*std::max_element(shown.begin(), shown.end()), 0);
  EXPECT_EQ(form.bar->value(), 0);
  EXPECT_TRUE(form.btnOK->isEnabled());
  EXPECT_TRUE(QDir(paths::programFolder()).entryList({"系统数据库*.xlsx"}, QDir::Files).isEmpty());
}

}  // namespace
