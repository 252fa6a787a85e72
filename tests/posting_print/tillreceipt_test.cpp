// The till receipt through the real report engine: the layout the paper
// width picks, the values the template prints (read back from the PDF), the
// tender text, the member lines and where the receipt goes.
#include <QFile>
#include <array>
#include <gtest/gtest.h>

#include "core/datamodule/datamodule.h"
#include "platform/report/report.h"
#include "posting/print/tillreceipt.h"
#include "tests/report/pdftools.h"
#include "tests/support/fixture.h"

namespace {

// The defaults describe a sale without a member to the seeded customer K1 by salesperson U1. Tests
// change only the fields they are about.
struct TrHeader {
  QString no;
  double due = 0, paid = 0, change = 0;
  // cash, stored-value card, bank card, coupon, WeChat, Alipay
  std::array<double, 6> tenders{};
  QString member, customer = "K1", salesperson = "U1", note;
  double points = 0, pointsBefore = 0;
};

// Sets the number and the money and leaves the rest at its default. A shorter tender list is
// filled up with zeros, so {95} is all cash and {0, 0, 95} all bank card.
TrHeader trSale(const QString& no, double due, double paid, double change, std::array<double, 6> tenders) {
  TrHeader h;
  h.no = no;
  h.due = due;
  h.paid = paid;
  h.change = change;
  h.tenders = tenders;
  return h;
}

// A test writes its sale with till() and prints it with print(), which collects what the chosen
// output received. tillReceiptData is called directly where only the values matter.
class TillReceipt : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // Both layouts are put in place because the paper width decides at print time which one is
    // loaded.
    for (const char* t : {"posxp.fr3", "posxp58.fr3"})
      ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/" + t,
                              folder->file(QString("report/") + t)));
    db().exec("delete from qmx_user");
    db().exec("insert into qmx_user (u_sn,u_name) values ('U1','李四')");
    db().exec("insert into qmx_khxx (kh_sn,kh_name) values ('K1','散客')");
    db().exec("insert into qmx_goods (g_sn,g_name,dw_name) values ('G1','夹克','件'),('G2','衬衫','件')");
    db().exec("insert into qmx_hyxx (hy_sn,hy_bh,hy_name,hy_tele,hy_mobile,hy_zhje,hy_jf,hy_zjf) values "
              "('H1','880001','王芳','0571-1234','13800000000',300.5,1260,1260)");
    // Wide paper without preview is the starting point; a test that needs something else calls
    // setPaper again.
    setPaper("1", false);
  }

  // An update and not an insert, so it needs a row in qmx_posprint and does nothing once a test
  // has deleted it.
  void setPaper(const QString& width, bool preview) {
    db().exec("update qmx_posprint set pp_kd=?, pp_bzxx=?, pp_bt1='旗舰店', pp_bt2='欢迎惠顾', pp_jz1='谢谢', pp_jz2='再见'",
              {width.toInt(), preview ? 1 : 0});
  }

  void till(const TrHeader& h) {
    // The tenders are bound by position, so their order in TrHeader must stay that of the columns
    // from pos_xj to pos_zfbje.
    const auto& t = h.tenders;
    db().exec("insert into qmx_posxsd (gl_djh,hy_sn,pos_xsrq,kh_sn,u_sn,a_name,pos_yfje,pos_sfje,pos_zlje,pos_mlje,"
              "pos_xj,pos_czk,pos_yhk,pos_djq,pos_wxje,pos_zfbje,pos_bcjf,pos_zjf,pos_note) "
              "values (?,?,'2026-12-16 10:00:00',?,?,'张三',?,?,?,0,?,?,?,?,?,?,?,?,?)",
              {h.no, h.member, h.customer, h.salesperson, h.due, h.paid, h.change, t[0], t[1], t[2], t[3], t[4],
               t[5], h.points, h.pointsBefore, h.note});
    // A sold jacket and a shirt given away; lines as the settlement writes them.
    db().exec("insert into qmx_posxssp (gl_djh,g_sn,pos_dj,pos_dzl,pos_sl,pos_zje,t_zp,a_name) values "
              "(?,'G1',100,0.95,1,?,'','张三'),(?,'G2',0,1,1,0,'(赠品)','张三')",
              {h.no, h.due, h.no});
    // Runs over the whole table and not just this receipt; rows from earlier calls merely get the
    // number they already have.
    db().exec("update qmx_posxssp set tid=id");
  }

  struct Printed {
    QString templateFile;
    QString pdfText;
    QString pageSize;
    // A copies value of -1 means that the print output was never called, which differs from being
    // called with 0.
    int previews = 0, prints = 0, copies = -1;
    QStringList lines;  // g_name of each line
  };

  Printed print(const QString& no, int copies) {
    Printed p;
    const QString pdf = folder->file("tmp/" + no + ".pdf");
    // Preview and print share this step. Everything is read while the output callback runs,
    // because the line data set is closed when printTillReceipt returns.
    const auto render = [&](report::Report& r) {
      // Keeps the last two parts of the path, such as report/posxp.fr3, so the temporary folder
      // does not enter the comparison.
      p.templateFile = r.fileName().section('/', -2);
      const db::ResultSet& rows = dm().dataset("Q_GoodsPrin").result();
      for (int i = 0; i < rows.size(); ++i) p.lines << rows.text(i, "g_name");
      r.exportPdf(pdf);
      p.pdfText = pdftools::text(pdf).simplified();
      p.pageSize = pdftools::info(pdf, "Page size");
    };
    report::Report r;
    posting::TillReceiptOutput out;
    // Both outputs are replaced, so no window opens and no printer is used, and the counters show
    // which of the two was chosen.
    out.preview = [&](report::Report& rep) {
      ++p.previews;
      render(rep);
    };
    out.print = [&](report::Report& rep, int n) {
      ++p.prints;
      p.copies = n;
      render(rep);
    };
    posting::printTillReceipt(r, no, copies, out);
    EXPECT_FALSE(dm().dataset("Q_GoodsPrin").isActive());
    return p;
  }

  // Returns the texts not found, so a failed comparison with an empty list names them.
  static QStringList notIn(const QString& text, const QStringList& expected) {
    return pdftools::missing(text, expected);
  }
};

TEST_F(TillReceipt, ThePaperWidthPicksTheLayout) {
  till(trSale("XS26121610001", 95, 95, 0, {95}));
  struct Case {
    const char* width;
    const char* file;
    const char* pageWidth;  // points
  };
  // PDF sizes are in points, 72 to the inch: 58 mm is about 164 and 80 mm about 227.
  for (const Case& c : {Case{"0", "report/posxp58.fr3", "164 x"}, Case{"1", "report/posxp.fr3", "227 x"}}) {
    SCOPED_TRACE(c.width);
    setPaper(c.width, false);
    const Printed p = print("XS26121610001", 1);
    EXPECT_EQ(p.templateFile, c.file);
    EXPECT_TRUE(p.pageSize.startsWith(c.pageWidth)) << p.pageSize.toStdString();
    EXPECT_EQ(notIn(p.pdfText, {"旗舰店", "欢迎惠顾", "谢谢", "再见", "XS26121610001", "2026-12-16", "李四", "散客",
                                "夹克", "衬衫(赠品)", "95.00", "现金结账"}),
              QStringList());
  }
  // Without a settings row: the 80 mm layout, printed, no header lines.
  db().exec("delete from qmx_posprint");
  // With the settings row gone there is no preview flag either, and the receipt goes straight to
  // the printer.
  const Printed p = print("XS26121610001", 1);
  EXPECT_EQ(p.templateFile, "report/posxp.fr3");
  EXPECT_EQ(p.prints, 1);
  EXPECT_FALSE(p.pdfText.contains("旗舰店"));
}

TEST_F(TillReceipt, TenderTextAndAmounts) {
  struct Case {
    const char* no;
    std::array<double, 6> tenders;
    double due, paid, change;
    QString text;
    QStringList shown;
  };
  // One tender other than zero gives its own name, two or more give the combined text, and none
  // gives an empty text. The stored paid amount is without change, so the first case has 95 paid
  // and 5 back and must show 100 received.
  const Case cases[] = {
      // 80 in cash and 20 by bank card on 95: 100 tendered, 5 back.
      {"XS26121610002", {80, 0, 20}, 95, 95, 5, "联合结账", {"实收：100.00", "找零：5.00", "付款：100.00", "应收：95.00"}},
      {"XS26121610003", {0, 0, 95}, 95, 95, 0, "银行卡结账", {"实收：95.00", "付款：95.00"}},
      {"XS26121610004", {0, 0, 0, 0, 0, 95}, 95, 95, 0, "支付宝结账", {}},
      {"XS26121610005", {0, 50, 0, 0, 45}, 95, 95, 0, "联合结账", {}},
      {"XS26121610006", {0, 0, 0, 95}, 95, 95, 0, "代金券结账", {}},
      {"XS26121610007", {95}, 95, 95, 0, "现金结账", {}},
      {"XS26121610008", {}, 0, 0, 0, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.no);
    till(trSale(c.no, c.due, c.paid, c.change, c.tenders));
    const posting::TillReceiptData d = posting::tillReceiptData(db(), c.no);
    EXPECT_EQ(d.values.text(0, "zffs"), c.text);
    // No change is no value, not 0.
    EXPECT_EQ(d.values.text(0, "zlje"), c.change > 0 ? QString::number(c.change) : QString());
    // Cases that list no printed texts check the values only and skip the slower way through a
    // PDF.
    if (c.shown.isEmpty()) continue;
    const Printed p = print(c.no, 1);
    EXPECT_EQ(notIn(p.pdfText, c.shown + QStringList{c.text}), QStringList()) << p.pdfText.toStdString();
  }
  // A return shows what was paid back, without change added.
  till(trSale("XT26121610001", -95, -95, 5, {-95}));
  // On a sale the change is added to the paid amount. Here 5 stands in the change field as well,
  // and -95 shows that a return leaves it out.
  EXPECT_EQ(posting::tillReceiptData(db(), "XT26121610001").values.text(0, "sfje"), "-95");
}

TEST_F(TillReceipt, MemberLinesOnlyForAMemberSale) {
  TrHeader withMember = trSale("XS26121610010", 95, 95, 0, {95});
  withMember.member = "H1";
  withMember.points = 95;
  // The 1165 points before and the 95 of this sale make the 1,260 printed as the total; the member
  // row holds the same figure.
  withMember.pointsBefore = 1165;
  till(withMember);
  // Points on the header without a member code print nothing.
  TrHeader without = withMember;
  // The copy keeps its points and loses only its member code, so the empty values below must
  // follow from the code and not from zero points.
  without.no = "XS26121610011";
  without.member.clear();
  till(without);
  const Printed member = print("XS26121610010", 1);
  EXPECT_EQ(notIn(member.pdfText, {"会员卡号：880001", "会员姓名：王芳", "13800000000", "0571-1234", "本次积分：95",
                                   "累计积分：1,260", "储值余额：300.50"}),
            QStringList())
      << member.pdfText.toStdString();
  const posting::TillReceiptData plain = posting::tillReceiptData(db(), "XS26121610011");
  for (const char* v : {"bcjf", "zjf", "hybh", "hyname", "hytele", "hymobile", "hyye", "hyjf"})
    EXPECT_EQ(plain.values.text(0, v), "") << v;
  EXPECT_FALSE(print("XS26121610011", 1).pdfText.contains("880001"));
}

TEST_F(TillReceipt, StoredTextsPrintAsWritten) {
  // The name holds a quote, a variable name in brackets and a quoted plus sign, which would all
  // mean something inside a report expression. It has to reach the paper unchanged, with [uName]
  // not replaced by the salesperson.
  db().exec("insert into qmx_khxx (kh_sn,kh_name) values ('K2',?)", {QString("O'Neil [uName] '+'1")});
  TrHeader h = trSale("XS26121610020", 95, 95, 0, {95});
  h.customer = "K2";
  h.note = "备注'含引号";
  till(h);
  const Printed p = print("XS26121610020", 1);
  EXPECT_EQ(notIn(p.pdfText, {"客户：O'Neil [uName] '+'1", "备注：备注'含引号"}), QStringList()) << p.pdfText.toStdString();
}

// K9 and U9 have no rows of their own. The header must still be found, with just the two names
// empty, and the amount received is again 95 paid plus 5 change.
TEST_F(TillReceipt, AMissingSalespersonOrCustomerKeepsTheAmounts) {
  TrHeader h = trSale("XS26121610030", 95, 95, 5, {100});
  h.customer = "K9";
  h.salesperson = "U9";
  till(h);
  const posting::TillReceiptData d = posting::tillReceiptData(db(), "XS26121610030");
  EXPECT_EQ(d.values.text(0, "uName"), "");
  EXPECT_EQ(d.values.text(0, "khName"), "");
  EXPECT_EQ(d.values.text(0, "yfje"), "95");
  EXPECT_EQ(d.values.text(0, "sfje"), "100");
  EXPECT_EQ(d.values.text(0, "jhDate"), "2026-12-16 10:00:00");
  // An unknown number: every header value empty, the header lines kept.
  const posting::TillReceiptData none = posting::tillReceiptData(db(), "XS26121619999");
  // The bt and jz columns are left out because their texts come from the print settings and not
  // from the sale, so they are filled even for an unknown number.
  for (const QString& v : none.values.columns)
    if (!v.startsWith("bt") && !v.startsWith("jz")) {
      EXPECT_EQ(none.values.text(0, v), "") << v.toStdString();
    }
  EXPECT_EQ(none.values.text(0, "bt1"), "旗舰店");
  EXPECT_EQ(none.values.text(0, "fkje"), "");
}

TEST_F(TillReceipt, PreviewOnceOrTheCopiesAsked) {
  till(trSale("XS26121610040", 95, 95, 0, {95}));
  struct Case {
    bool preview;
    int copies;
    int previews, prints, copiesPrinted;
  };
  const Case cases[] = {
      {false, 2, 0, 1, 2},
      {false, 0, 0, 0, -1},  // no copies: nothing at all
      {true, 3, 1, 0, -1},   // the preview once, whatever the copies
      {true, 0, 1, 0, -1},
  };
  // The preview flag decides first: with it set, even 0 copies open one preview. Without it the
  // copies go to a single print call as a number, and 0 means no call.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.preview << "/" << c.copies);
    setPaper("1", c.preview);
    const Printed p = print("XS26121610040", c.copies);
    EXPECT_EQ(p.previews, c.previews);
    EXPECT_EQ(p.prints, c.prints);
    EXPECT_EQ(p.copies, c.copiesPrinted);
    // Lines are collected only inside an output, so there is nothing to compare when neither was
    // called.
    if (c.previews + c.prints > 0) {
      EXPECT_EQ(p.lines, (QStringList{"夹克", "衬衫(赠品)"}));
    }
  }
}

}  // namespace

namespace {

TEST_F(TillReceipt, AMissingTemplateIsToldWhenPrinting) {
  till(trSale("XS26121610050", 95, 95, 0, {95}));
  // Removes the layout that paper width "1" picks; the narrow one stays and must not be used in
  // its place.
  QFile::remove(folder->file("report/posxp.fr3"));
  report::Report r;
  // No output is handed over, so this runs the built-in way of printing. It has to end with one
  // message to the user and not with an exception, and must still close the line data set.
  EXPECT_NO_THROW(posting::printTillReceipt(r, "XS26121610050", 1));
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts().first().startsWith("报表模板文件不存在！")) << messages->texts().first().toStdString();
  EXPECT_FALSE(dm().dataset("Q_GoodsPrin").isActive());
}

}  // namespace
