// Two operators' documents under one number: the one being audited keeps
// it, the others move to fresh numbers of their own dates.
#include <gtest/gtest.h>

#include "posting/store/docnumbers.h"
#include "tests/posting/receipt_fixture.h"

using namespace posting;

namespace {

// Gives several pending receipts one number and checks which of them mergeDraftDocNumbers leaves,
// renumbers or deletes. A header, its lines and its cells must move together, so the tests read
// the number back from all three tables. The last test reaches the same merge through
// auditDocument and checks that the right document was posted.
class DocNumbers : public ReceiptTest {
 protected:
  void SetUp() override {
    ReceiptTest::SetUp();
    shirt("G1");
  }
  qint64 draft(const QString& op, const QString& date = "2026-03-05") {
    Header h;
    h.operatorName = op;
    h.date = date;
    return receipt(doc, {{"G1", 2, 5, {{"01", "M", 2}}}}, h);
  }
  QString numberOf(qint64 headerId) { return text("SELECT j_sn FROM qmx_jhd WHERE id=?", {headerId}); }
  // The operator's lines and cells all carry this number.
  QString linesOf(const QString& op) {
    // The smallest number alone would hide a line left behind, hence the count of distinct numbers
    // next to it.
    const QString line = text("SELECT min(j_sn) FROM qmx_jhsp WHERE a_name=?", {op});
    EXPECT_EQ(count("SELECT count(DISTINCT j_sn) FROM qmx_jhsp WHERE a_name=?", {op}), 1);
    EXPECT_EQ(text("SELECT min(gl_djh) FROM qmx_jhspmx WHERE a_name=?", {op}), line);
    return line;
  }
  QString doc = "CJ26030510001";
};

TEST_F(DocNumbers, TheDocumentBeingAuditedKeepsTheNumber) {
  struct Case {
    const char* keeper;
    const char* moved;
  };
  // Run with each operator as keeper, so neither the order of writing nor the name can decide who
  // keeps the number.
  for (const Case& c : {Case{"张三", "李四"}, Case{"李四", "张三"}}) {
    SCOPED_TRACE(c.keeper);
    // linesOf searches by operator only, so drafts of the first round would spoil the second.
    for (const char* t : {"qmx_jhd", "qmx_jhsp", "qmx_jhspmx"}) db().exec(QStringLiteral("DELETE FROM %1").arg(t));
    // Different dates, so that the new number shows whose date it was made from: 0307 if the
    // second draft moves, 0305 if the first does.
    const qint64 a = draft("张三"), b = draft("李四", "2026-03-07");
    const qint64 kept = QString(c.keeper) == "张三" ? a : b, moved = kept == a ? b : a;
    mergeDraftDocNumbers(db(), doc, "CJ", c.keeper);
    EXPECT_EQ(numberOf(kept), doc);
    EXPECT_EQ(linesOf(c.keeper), doc);
    const QString fresh = numberOf(moved);
    EXPECT_NE(fresh, doc);
    EXPECT_TRUE(fresh.startsWith(kept == a ? "CJ260307" : "CJ260305")) << fresh.toStdString();
    EXPECT_EQ(linesOf(c.moved), fresh);
  }
}

TEST_F(DocNumbers, AnAuditedDocumentHoldsTheNumber) {
  const qint64 audited = draft("张三");
  db().exec("UPDATE qmx_jhd SET j_status=1 WHERE id=?", {audited});
  // Same operator and same number as the audited document, so it counts as a leftover copy and is
  // deleted, not renumbered.
  const qint64 stale = draft("张三");
  mergeDraftDocNumbers(db(), doc, "CJ", "张三");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_jhd WHERE id=?", {stale}), 0) << "the stale copy goes";
  EXPECT_EQ(count("SELECT count(*) FROM qmx_jhd"), 1);

  // Another operator's pending document under it moves, whoever asks.
  const qint64 b1 = draft("李四"), b2 = draft("李四"), b3 = draft("李四");
  mergeDraftDocNumbers(db(), doc, "CJ", "李四");
  EXPECT_EQ(numberOf(audited), doc);
  EXPECT_NE(numberOf(b1), doc);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_jhd WHERE id IN (?, ?)", {b2, b3}), 0) << "its extra copies go";
  EXPECT_EQ(linesOf("李四"), numberOf(b1));
}

TEST_F(DocNumbers, OtherPrefixesAndSingleHeadersChangeNothing) {
  draft("张三");
  draft("李四");
  mergeDraftDocNumbers(db(), doc, "DB");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_jhd WHERE j_sn=?", {doc}), 2);
  db().exec("DELETE FROM qmx_jhd WHERE a_name='李四'");
  // The named operator has no header left, only a line. With a single header under the number
  // there is no clash, so both lines keep it.
  mergeDraftDocNumbers(db(), doc, "CJ", "李四");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_jhsp WHERE j_sn=?", {doc}), 2);
}

// Through the audit frame: the auditor's own document posts, not the first
// operator's by name.
TEST_F(DocNumbers, TheAuditPostsTheAuditedDocument) {
  draft("张三");
  Header h;
  h.operatorName = "李四";
  receipt(doc, {{"G1", 7, 5, {{"01", "L", 7}}}}, h);
  posting::auditDocument(db(), kind("CJ"), doc, ctx, "李四");
  // 7 is the auditor's quantity; the other operator's earlier draft would have posted 2.
  EXPECT_DOUBLE_EQ(number("SELECT gl_sl FROM qmx_goodslist WHERE gl_djh=?", {doc}), 7);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_jhd WHERE j_status=0 AND a_name='张三' AND j_sn<>?", {doc}), 1);
  testsupport::expectLedgersAgree(db());
}

}  // namespace
