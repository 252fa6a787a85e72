// The query tab of the stock-in and the stock-out window, one configuration
// of the document query each: by document, goods and line, the period, the
// goods key and the cancel from the document list only.
#include <QDateEdit>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "coreui/documents/sided/sourcequery.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "tests/purchasing/cgrk_fixture.h"
#include "tests/sales/spck_fixture.h"

namespace {

// A window's shop with one audited document of 2 pieces of G1 (red M) and
// one pending, opened for the length of a case.
class QueryShop {
 public:
  virtual ~QueryShop() = default;
  virtual SourceQueryTab& query() = 0;
  virtual msg::ScriptedMessages& said() = 0;
  // The audited document's partner as the lists name it.
  virtual QString partnerName() = 0;
  virtual bool stillAudited() = 0;
  virtual double stockLeft() = 0;
};

template <class Shop>
class Opened : public Shop, public QueryShop {
 public:
  Opened() { Shop::SetUp(); }
  ~Opened() override { Shop::TearDown(); }
  void TestBody() override {}
  SourceQueryTab& query() override { return *this->form->queryTab(); }
  msg::ScriptedMessages& said() override { return *this->messages; }
};

class StockInShop : public Opened<Cgrk> {
 public:
  StockInShop() {
    stockIn("RK26121600001", {{lineOf("CJ2603050001"), {{"01", "M", 2}}}});
    db().exec("UPDATE qmx_rkd SET rk_rq=?", {QDate::currentDate().toString("yyyy-MM-dd")});
    EXPECT_TRUE(checkDj("RK26121600001"));
    stockIn("RK26121600002", {{lineOf("CJ2603050001"), {{"01", "L", 1}}}});
  }
  QString partnerName() override {
    return text("SELECT g.ghs_name FROM qmx_ghsxx g JOIN qmx_rkd d ON d.ghs_sn=g.ghs_sn WHERE d.gl_djh='RK26121600001'");
  }
  bool stillAudited() override { return status("RK26121600001") == 1; }
  double stockLeft() override { return current(); }
};

class StockOutShop : public Opened<Spck> {
 public:
  StockOutShop() {
    stockOut("CK26030700001", {{lineOf(0), {{"01", "M", 2}}}}, "小王");
    stockOut("CK26030700002", {{lineOf(0), {{"01", "L", 1}}}});
  }
  QString partnerName() override {
    return text("SELECT k.kh_name FROM qmx_khxx k JOIN qmx_ckd d ON d.kh_sn=k.kh_sn WHERE d.gl_djh='CK26030700001'");
  }
  bool stillAudited() override { return count("SELECT count(*) FROM qmx_ckd WHERE ck_status=1") > 0; }
  double stockLeft() override { return stock("G1").current; }
};

TEST(StockDocumentQuery, ListsByDocumentGoodsAndLineAndCancelsFromTheDocumentsOnly) {
  using View = SourceQueryTab::View;
  struct Case {
    const char* window;
    std::function<std::unique_ptr<QueryShop>()> open;
    const char* qty;        // the document line's quantity
    const char* sourceQty;  // its source line's
    double source;
    const char* partner;  // the partner column and its place in the document list
    int partnerAt;
    const char* otherGoods;  // a goods key no line of the document matches
    double stockLeft;        // after the cancel
  };
  const Case cases[] = {
      {"stock-in", [] { return std::make_unique<StockInShop>(); }, "rk_sl", "jh_sl", 10, "ghs_name", 0, "nothing", 0},
      {"stock-out", [] { return std::make_unique<StockOutShop>(); }, "ck_sl", "ls_sl", 5, "kh_name", 4, "G2", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    std::unique_ptr<QueryShop> shop = c.open();
    SourceQueryTab& query = shop->query();
    msg::ScriptedMessages& messages = shop->said();
    query.FormActivate();
    query.fromBox()->setDate(QDate(2026, 3, 1));
    query.setView(View::Documents);
    grid::GridView& documents = *query.mainGrid(SourceQueryTab::Documents);
    ASSERT_EQ(documents.recordCount(), 1) << "the pending document is not listed";
    EXPECT_EQ(documents.visibleColumns().value(c.partnerAt), c.partner);
    EXPECT_EQ(documents.model()->value(0, c.partner).toString(), shop->partnerName());
    ASSERT_EQ(query.lowerGrid(SourceQueryTab::Documents)->recordCount(), 1);
    EXPECT_EQ(query.lowerGrid(SourceQueryTab::Documents)->model()->value(0, c.sourceQty).toDouble(), c.source);

    query.setView(View::Summary);
    grid::GridView& summary = *query.mainGrid(SourceQueryTab::Summary);
    ASSERT_EQ(summary.recordCount(), 1);
    EXPECT_EQ(summary.model()->value(0, c.qty).toDouble(), 2);
    EXPECT_EQ(summary.model()->value(0, c.sourceQty).toDouble(), c.source);
    EXPECT_EQ(query.lowerGrid(SourceQueryTab::Summary)->recordCount(), 1);
    messages.clear();
    query.btn_UnChkClick();
    EXPECT_EQ(messages.texts(), QStringList{"取消审核只能在单据表进行！"});

    query.setView(View::Detail);
    EXPECT_EQ(query.mainGrid(SourceQueryTab::Detail)->recordCount(), 1);
    query.tKey3->setText(c.otherGoods);
    query.btnSearch3Click();
    EXPECT_EQ(query.mainGrid(SourceQueryTab::Detail)->recordCount(), 0);

    // Outside the range nothing; all time finds it again.
    query.setView(View::Documents);
    query.fromBox()->setDate(QDate(2000, 1, 1));
    query.toBox()->setDate(QDate(2000, 1, 2));
    query.btnSearch3Click();
    EXPECT_EQ(documents.recordCount(), 0);
    query.toBox()->setDate(QDate(9999, 12, 31));
    query.btnSearch3Click();
    ASSERT_EQ(documents.recordCount(), 1);
    messages.clear();
    messages.answer(msg::Answer::Yes);
    query.btn_UnChkClick();
    EXPECT_EQ(messages.texts(), QStringList{"您的操作将取消当前已审核的单据，确认吗？"});
    EXPECT_FALSE(shop->stillAudited());
    EXPECT_EQ(shop->stockLeft(), c.stockLeft);
    EXPECT_EQ(documents.recordCount(), 0);
  }
}

}  // namespace
