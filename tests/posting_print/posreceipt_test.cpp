// Till sales and returns as full-page documents: the variables the till
// template gets, its lines in entry order, and a real PDF read back.
#include <QFile>
#include <gtest/gtest.h>

#include "core/services/text.h"
#include "core/state/state.h"
#include "platform/report/report.h"
#include "posting/print/posreceipt.h"
#include "tests/report/pdftools.h"
#include "tests/support/fixture.h"

namespace {

// Only the goods G1 and G2 and the member H1 are shared; each test enters its own documents with
// till() and reads them back with show().
class PosReceipt : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    state::curOperatorName = "张三";
    db().exec("insert into qmx_goods (g_sn,g_name) values ('G1','夹克'),('G2','衬衫')");
    db().exec("insert into qmx_hyxx (hy_sn,hy_bh,hy_name,hy_zhje,hy_zjf,hy_mobile) values "
              "('H1','880001','王芳',300.5,1200,'13800000000')");
  }
  // The operator's name is global state that would outlive the fixture, so it is emptied here
  // before the base class cleans up.
  void TearDown() override {
    state::curOperatorName.clear();
    ProgramFolderTest::TearDown();
  }
  // Writes one header and one row per tuple of goods, price, discount and quantity. A line's
  // pos_zje is their product, so G2 at 100, 0.9 and 1 stores 90. Due and paid are stored as handed
  // over and need not match the lines: the first sale below has 128.5 due over lines of 90 and 50.
  void till(const QString& no, double due, double paid, const QString& member,
            const std::vector<std::tuple<QString, double, double, double>>& lines) {
    db().exec("insert into qmx_posxsd (gl_djh,hy_sn,pos_xsrq,pos_yfje,pos_sfje,pos_note) values (?,?,'2026-12-16 10:00:00',?,?,'')",
              {no, member, due, paid});
    for (const auto& [goods, price, discount, qty] : lines)
      db().exec("insert into qmx_posxssp (gl_djh,g_sn,pos_dj,pos_dzl,pos_sl,pos_zje) values (?,?,?,?,?,?)",
                {no, goods, price, discount, qty, price * discount * qty});
  }
  // Each line as "goods:zhdj" from the shown report's data set.
  struct Shown {
    QHash<QString, QString> variables;
    QStringList lines;
    // Tells a preview that opened without lines from one that never opened, since both leave the
    // list empty.
    bool called = false;
  };
  // Variables and lines are copied inside the callback because the data set is closed again once
  // printPosReceipt returns. The caller's own step runs last but still inside, so an export there
  // finds its rows.
  Shown show(const QString& no, const std::function<void(report::Report&)>& more = {}) {
    Shown s;
    report::Report r;
    posting::printPosReceipt(r, no, [&](report::Report& rep) {
      s.called = true;
      s.variables = rep.variables();
      const db::ResultSet& rows = dm().dataset("Q_GoodsPrin").result();
      for (int i = 0; i < rows.size(); ++i) s.lines << rows.text(i, "g_sn") + ":" + rows.text(i, "zhdj");
      if (more) more(rep);
    });
    EXPECT_FALSE(dm().dataset("Q_GoodsPrin").isActive());
    return s;
  }
};

// The title follows the number's prefix: XS is a sale, XT a return, and PS gets an empty title.
// The first sale enters G2 before G1, so lines sorted by goods code would fail.
TEST_F(PosReceipt, TitleAmountsAndMemberFollowTheDocument) {
  till("XS26121610001", 128.5, 130, "", {{"G2", 100, 0.9, 1}, {"G1", 50, 1, 1}});
  till("XT26121610001", -58, -58, "H1", {{"G1", 58, 1, 1}});
  till("PS26121610001", 10, 10, "H9", {{"G1", 10, 1, 1}});
  struct Case {
    const char* no;
    QString title;
    QStringList member;  // hybh, hyname, hyye, hyjf, hymobile
    QStringList lines;
  };
  // Variables arrive as quoted literals, so a missing text is a pair of quotes and not an empty
  // string.
  const QStringList none{"''", "''", "''", "''", "''"};
  const Case cases[] = {
      {"XS26121610001", "'POS销售单'", none, {"G2:90", "G1:50"}},
      {"XT26121610001", "'POS退货单'", {"'880001'", "'王芳'", "'300.5'", "'1200'", "'13800000000'"}, {"G1:58"}},
      // A member code without its member row.
      {"PS26121610001", "''", none, {"G1:10"}},
      // No header row: nothing to show, the preview still opens.
      {"XS26121619999", "'POS销售单'", none, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.no);
    const Shown s = show(c.no);
    // Stops the test when no preview opened, as the comparisons below would only see an empty
    // result.
    ASSERT_TRUE(s.called);
    EXPECT_EQ(s.variables.value("sTitle"), c.title);
    QStringList member;
    for (const char* v : {"hybh", "hyname", "hyye", "hyjf", "hymobile"}) member << s.variables.value(v);
    EXPECT_EQ(member, c.member);
    EXPECT_EQ(s.lines, c.lines);
  }
  // Due and paid differ here, 128.5 against 130, so swapping yf and sf would show.
  const Shown sale = show("XS26121610001");
  EXPECT_EQ(sale.variables.value("yf"), "'" + amountInCapitals("128.5") + "'");
  EXPECT_EQ(sale.variables.value("sf"), "'" + amountInCapitals("130") + "'");
  EXPECT_TRUE(show("XT26121610001").variables.value("yf").startsWith("'负")) << show("XT26121610001").variables.value("yf").toStdString();
  EXPECT_EQ(show("XS26121619999").variables.value("yf"), "'" + amountInCapitals("") + "'");
  // Showing a till document leaves no log entry, unlike buildPrintSql, which logs each call with a
  // known prefix.
  EXPECT_EQ(db().scalar("select count(*) from qmx_log").toInt(), 0);
}

TEST_F(PosReceipt, TheShippedTemplateRendersAPdfWithItsTexts) {
  ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/posxsd.fr3", folder->file("report/posxsd.fr3")));
  till("XT26121610002", -58, -58, "H1", {{"G1", 58, 1, 1}});
  const QString pdf = folder->file("tmp/posxsd.pdf");
  // The export has to happen in the callback, while the line data set is still open.
  show("XT26121610002", [&](report::Report& r) { r.exportPdf(pdf); });
  const QString text = pdftools::text(pdf);
  for (const QString& expected : {QString("POS退货单"), QString("XT26121610002"), QString("王芳"), QString("880001"),
                                  QString("夹克"), QString("58.00"), amountInCapitals("-58")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

// No template is copied into the folder here. The callback still runs with its lines loaded, and
// the report itself tells that the template is missing, so the user gets no message.
TEST_F(PosReceipt, AMissingTemplateSaysNothing) {
  till("XS26121610003", 10, 10, "", {{"G1", 10, 1, 1}});
  bool missing = false;
  const Shown s = show("XS26121610003", [&](report::Report& r) { missing = r.templateMissing(); });
  EXPECT_TRUE(missing);
  EXPECT_EQ(s.lines, QStringList{"G1:10"});
  EXPECT_TRUE(messages->texts().isEmpty());
}

}  // namespace
