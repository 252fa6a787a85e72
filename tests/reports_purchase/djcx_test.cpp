// The document query over one document of each listed kind: audited ones
// listed once with their kind and amounts, pending ones left out (a gift
// exchange has no audit), a deleted handler's document still listed, the
// search by number, source number and note, each kind's lines from its
// own table, and each prefix's reprint through its template.
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include "core/documents/documents.h"
#include "platform/grid/gridview.h"
#include "platform/report/report.h"
#include "reports/documents/djcx.h"
#include "reports/rules/alldocuments.h"
#include "tests/report/pdftools.h"
#include "tests/reports_purchase/purchase_fixture.h"

namespace {

// Posts two documents of each listed kind, one audited on the 3rd of May and one pending on the
// 4th, and checks what the document query makes of them. The rows are written through the document
// registry, which names each kind's tables and columns, so one helper serves all kinds. The first
// two tests run the query statements directly; the last drives the screen, where the current grid
// row decides which document is reprinted. Reports are caught by a hook that turns them into PDF
// text.
class AllDocuments : public PurchaseReportsTest {
 protected:
  void SetUp() override {
    PurchaseReportsTest::SetUp();
    db().exec("INSERT INTO qmx_user (u_sn, u_name) VALUES ('U1','王五')");
    for (const QString& prefix : reports::allDocumentPrefixes()) {
      document(prefix, prefix + "2105030001", 1, "U1");
      document(prefix, prefix + "2105040001", 0, "U1");  // pending
    }
  }
  // A header of the kind with one line of two G1, by the registry's columns.
  void document(const QString& prefix, const QString& no, int status, const QString& handler) {
    // The prefix has to be a registered one, as the result of the lookup is dereferenced at once.
    const documents::TDocKind& k = *documents::kindByPrefix(prefix);
    const documents::Header& h = k.header;
    // The day is read out of the number: in CJ2105030001 the characters at 6 and 7 are 03, which
    // gives the 3rd. Any other day becomes the 4th.
    db::Row row = {{h.number, no}, {h.date, no.mid(6, 2) == "03" ? QString("2021-05-03") : QString("2021-05-04")},
           {h.warehouse, "100001"}, {h.operatorName, "小王"}};
    // An empty column name in the registry means the kind has no such field. Each optional column
    // is therefore added only when named; an insert with an empty column name would fail.
    if (!h.status.isEmpty()) row.push_back({h.status, status});
    if (!h.handler.isEmpty()) row.push_back({h.handler, handler});
    // A kind on neither side gets no partner, and the query shows dashes for it.
    if (k.side == documents::Side::Supplier) row.push_back({h.partner, "S1"});
    if (k.side == documents::Side::Customer) row.push_back({h.partner, "K1"});
    // The sign makes a return's amounts negative: a purchase return is stored with -100 due and
    // -60 paid.
    if (!h.payable.isEmpty()) row.push_back({h.payable, 100 * h.amountSign});
    if (!h.paid.isEmpty()) row.push_back({h.paid, 60 * h.amountSign});
    if (!h.note.isEmpty()) row.push_back({h.note, "备注" + prefix});
    if (!h.partnerNumber.isEmpty()) row.push_back({h.partnerNumber, "YS-" + prefix});
    db::insertRow(db(), h.table, row);
    db::insertRow(db(), k.lines.table, {{k.lines.number, no}, {k.lines.goods, "G1"}, {k.lines.quantity, 2}});
  }
  // Both posted days lie inside this period, so a pending document that is missing from the list
  // was dropped for its status and not for its date.
  static stats::Filters may() {
    stats::Filters f;
    f.from = QDate(2021, 5, 1);
    f.to = QDate(2021, 5, 20);
    return f;
  }
};

TEST_F(AllDocuments, EachAuditedKindIsListedOnceWithItsTextAndAmounts) {
  const db::ResultSet r = rows(reports::allDocuments(db(), may(), ""));
  // One string per row, so a wrong kind, partner, amount or order shows up in a single comparison.
  QStringList got;
  for (int i = 0; i < r.size(); ++i)
    got << r.text(i, "djh") + "|" + r.text(i, "zflx") + "|" + r.text(i, "ghskh") + "|" + r.text(i, "yfje") + "|" +
               r.text(i, "sfje") + "|" + r.text(i, "u_name") + "|" + r.text(i, "djh2");
  // Ten kinds give ten audited rows; the eleventh is the gift exchange of the 4th, which has no
  // status to hold it back.
  EXPECT_EQ(got, (QStringList{"CJ2105030001|采购进货单|东方制衣|100|60|王五|YS-CJ",
                              "CT2105030001|采购退货单|东方制衣|-100|-60|王五|",
                              "XS2105030001|商品销售单|张三|100|60|王五|YS-XS",
                              "XT2105030001|顾客退货单|张三|-100|-60|王五|",
                              "DB2105030001|库存调拨单|---------|0|0|王五|------",
                              "BS2105030001|商品报损单|---------|0|0|王五|------",
                              "BY2105030001|商品报溢单|---------|0|0|王五|------",
                              "CF2105030001|商品拆分单|---------|0|0||------",
                              "KB2105030001|商品捆绑单|---------|0|0||------",
                              "DH2105030001|赠品兑换单|---------|0|0||------",
                              "DH2105040001|赠品兑换单|---------|0|0||------"}))
      << "pending documents left out, a gift exchange has no audit";

  // The lines are found from the number alone, so its prefix has to lead to the right table and
  // columns for every kind.
  for (const QString& prefix : reports::allDocumentPrefixes()) {
    const db::ResultSet lines = rows(reports::allDocumentLines(db(), prefix + "2105030001"));
    ASSERT_EQ(lines.size(), 1) << prefix.toStdString();
    EXPECT_EQ(lines.text(0, "g_name"), "衬衫");
    EXPECT_DOUBLE_EQ(lines.number(0, "sl"), 2) << prefix.toStdString();
  }
}

TEST_F(AllDocuments, ADeletedHandlerOrPartnerKeepsTheDocumentAndTheSearchFindsNumbersSourcesAndNotes) {
  db().exec("DELETE FROM qmx_user WHERE u_sn='U1'");
  db().exec("DELETE FROM qmx_ghsxx WHERE ghs_sn='S1'");
  const db::ResultSet all = rows(reports::allDocuments(db(), may(), ""));
  // The same eleven rows as with the handler and supplier on file; dropping documents whose names
  // are gone would make it fewer. Row 0 is the purchase that referred to both, so its two names
  // come out blank.
  EXPECT_EQ(all.size(), 11);
  EXPECT_EQ(all.text(0, "u_name"), "");
  EXPECT_EQ(all.text(0, "ghskh"), "");

  struct Case {
    QString text;
    QStringList numbers;
  };
  // The texts differ in where they match: YS-CJ and YS-XS in the source number, 备注BS in the note,
  // DB21050300 as the beginning of a number. No field holds a percent sign, so the last case finds
  // nothing unless % acts as a wildcard.
  for (const Case& c : {Case{"YS-CJ", {"CJ2105030001"}}, Case{"YS-XS", {"XS2105030001"}},
                        Case{"备注BS", {"BS2105030001"}}, Case{"DB21050300", {"DB2105030001"}},
                        Case{"%", {}}}) {
    EXPECT_EQ(texts(rows(reports::allDocuments(db(), may(), c.text)), "djh"), c.numbers)
        << c.text.toStdString() << ": a % is a literal, not every row";
  }
}

TEST_F(AllDocuments, EachPrefixReprintsThroughItsTemplateAndATillSaleThroughTheTillReceipt) {
  for (const char* f : {"cgjh.fr3", "cgth.fr3", "spxs.fr3", "xsth.fr3", "kcdbd.fr3", "bsby.fr3", "cfd.fr3", "kbd.fr3",
                        "posxsd.fr3"}) {
    const QString to = folder->file(QString("report/") + f);
    // QFile::copy does not overwrite, so a template already in the folder would make the copy
    // fail.
    if (!QFile::exists(to)) {
      ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/" + f, to)) << f;
    }
  }
  // Gives the return's number a header among the till's sales as well. That is what sends
  // XT2105030001 to the till receipt and not to the back-office return template.
  db().exec("INSERT INTO qmx_posxsd (gl_djh, pos_xsrq, ck_sn, pos_yfje, pos_sfje, a_name) "
            "VALUES ('XT2105030001','2021-05-03','100001',-100,-100,'小王')");
  TF_Djcx screen;
  QStringList shown;
  // Exports at once, while the report passed by reference is at hand, and records the template's
  // file name and the PDF's text, parted by a bar.
  screen.showReport = [&](report::Report& r) {
    const QString pdf = folder->file(QString("tmp/dj%1.pdf").arg(shown.size()));
    r.exportPdf(pdf);
    shown << QFileInfo(r.fileName()).fileName() + "|" + pdftools::text(pdf);
  };
  screen.activate();
  EXPECT_TRUE(screen.findChild<QLabel*>("lblNote")->text().startsWith("说明："));
  struct Case {
    const char* number;
    const char* file;  // empty: nothing shown
  };
  const Case cases[] = {{"CJ2105030001", "cgjh.fr3"}, {"CT2105030001", "cgth.fr3"}, {"XS2105030001", "spxs.fr3"},
                        {"XT2105030001", "posxsd.fr3"}, {"DB2105030001", "kcdbd.fr3"}, {"BS2105030001", "bsby.fr3"},
                        {"BY2105030001", "bsby.fr3"},  {"CF2105030001", "cfd.fr3"},   {"KB2105030001", "kbd.fr3"},
                        {"DH2105030001", ""}};
  for (const Case& c : cases) {
    // Stays -1 when the number is not listed, which the ASSERT below turns into a failure before
    // the row is used.
    int row = -1;
    for (int r : screen.mainRowsInViewOrder(0))
      if (screen.mainText(0, r, "djh") == c.number) row = r;
    ASSERT_GE(row, 0) << c.number;
    // The reprint acts on the current row, so the row must be chosen before the click.
    screen.mainGrid(0)->setCurrentRow(row);
    shown.clear();
    // The click reports whether something was shown: true where a template is named, false for the
    // gift exchange with its empty name.
    EXPECT_EQ(screen.btnChakan2Click(), *c.file != 0) << c.number;
    if (!*c.file) {
      EXPECT_TRUE(shown.isEmpty()) << c.number;
      continue;
    }
    ASSERT_EQ(shown.size(), 1) << c.number;
    // The bar is part of the comparison, so the whole file name has to match and not just its
    // beginning.
    EXPECT_TRUE(shown[0].startsWith(QString(c.file) + "|")) << c.number << ": " << shown[0].left(40).toStdString();
    // The till's receipt heads itself by its kind.
    const QString heading = QString(c.file) == "posxsd.fr3" ? QString("POS退货单") : QString(c.number);
    EXPECT_TRUE(shown[0].contains(heading)) << c.number << ": " << shown[0].toStdString();
  }
  // The beginning of a number is enough for the key; the lower caption then follows the one row
  // left.
  screen.keyBox()->setText("CJ21050300");
  screen.search();
  EXPECT_EQ(screen.mainRows(0).size(), 1);
  EXPECT_EQ(screen.lowerCaptionLabel(0)->text(), "单据CJ2105030001的详细内容：");
}

}  // namespace
