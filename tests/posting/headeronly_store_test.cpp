// A kind without lines (a customer's receipt) through the document store:
// save under a number taken in the write, pending list, date change,
// delete and the audit bracket.
#include <gtest/gtest.h>

#include "core/state/state.h"
#include "posting/store/documentstore.h"
#include "tests/posting/receipt_fixture.h"
#include "tests/support/fixture.h"

namespace {

class HeaderOnlyStore : public ReceiptTest {
 protected:
  void SetUp() override {
    ReceiptTest::SetUp();
    state::curOperatorName = "小王";
  }
  void TearDown() override {
    state::curOperatorName.clear();
    ReceiptTest::TearDown();
  }
  posting::DocumentStore store() { return posting::DocumentStore::forPrefix(db(), "SK"); }
  // The receipt as the finance screen hands it over.
  static posting::SaveInput receiptOf(double amount) {
    posting::SaveInput in;
    in.proposedNo = "SK2603080001";
    in.date = "2026-03-08";
    in.partnerText = "客户一";
    in.partnerSn = "100001";
    in.fields = {{"k_fkfs", "现金"}, {"k_yfje", 0},       {"k_sfje", amount},  {"k_qcje", 0},
                 {"k_yhje", 0},      {"k_ljje", 0},       {"k_flag", -1},      {"k_type", "kh"},
                 {"k_djlx", "SK"},   {"k_djtxt", "收款"}, {"gl_djh2", ""},     {"k_note", "柜台"},
                 {"u_sn", "100001"}, {"k_mlje", 0}};
    return in;
  }
  qint64 idOf(const QString& docNo) {
    return db().scalar("SELECT id FROM qmx_ysyfk_dj WHERE gl_djh=?", {docNo}).toLongLong();
  }
};

TEST_F(HeaderOnlyStore, SavesListsRedatesDeletesAndAuditsWithoutLines) {
  auto s = store();
  posting::SaveInput nameless = receiptOf(10);
  nameless.partnerText = " ";
  EXPECT_EQ(testsupport::userErrorText([&] { s.save(nameless); }), "请选择客户！");

  // Another workstation's save finds the proposed number taken and takes
  // the next; the same operator's second save of it is refused.
  EXPECT_EQ(s.save(receiptOf(100)), "SK2603080001");
  EXPECT_EQ(testsupport::userErrorText([&] { s.save(receiptOf(40)); }), "单据SK2603080001已保存，不能重复保存！");
  state::curOperatorName = "小李";
  const QString second = s.save(receiptOf(40));
  EXPECT_TRUE(second.startsWith("SK260308") && second != "SK2603080001") << second.toStdString();
  state::curOperatorName = "小王";
  const db::ResultSet pending = s.pendingHeaders();
  ASSERT_EQ(pending.size(), 2);
  EXPECT_EQ(pending.text(0, "gl_djh") + "|" + pending.text(1, "gl_djh"), "SK2603080001|" + second);
  EXPECT_FALSE(pending.text(0, "partner_name").isEmpty());
  EXPECT_EQ(s.pendingHeaders({.docKey = second}).size(), 1);

  s.changePendingDate(idOf(second), "2026-03-09");
  EXPECT_EQ(text("SELECT k_rq FROM qmx_ysyfk_dj WHERE gl_djh=?", {second}), "2026-03-09");
  s.deletePending(idOf(second));
  EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk_dj WHERE gl_djh=?", {second}), 0);

  EXPECT_TRUE(s.audit("SK2603080001", ctx));
  EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk_dj WHERE gl_djh='SK2603080001' AND k_check=1"), 1);
  EXPECT_DOUBLE_EQ(number("SELECT k_sfje FROM qmx_ysyfk WHERE gl_djh='SK2603080001'"), 100);
  // Audited already: nothing posts twice, and it is no longer pending.
  EXPECT_FALSE(s.audit("SK2603080001", ctx));
  EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk WHERE gl_djh='SK2603080001'"), 1);
  EXPECT_EQ(s.pendingHeaders().size(), 0);
  EXPECT_EQ(testsupport::userErrorText([&] { s.deletePending(idOf("SK2603080001")); }),
            "该单据已审核，不能修改或删除！");
  testsupport::expectLedgersAgree(db());
}

}  // namespace
