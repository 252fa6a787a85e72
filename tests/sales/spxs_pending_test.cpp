// The sale's pending tab through its real widgets: line edits with the
// sale's price and discount rules, the header totals by settlement, the
// gift mark, the customer filter, the colour x size view's refusals; and
// the pending deletes and the picker's confirmation whole or not at all.
#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/documents/pendingtab.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "posting/store/documentstore.h"
#include "sales/spxs.h"
#include "tests/posting/posting_crash.h"
#include "tests/sales/sales_window_fixture.h"

namespace {

// The tests on SpxsPending drive a real TF_Spxs opened on its pending tab, then mostly read
// results back from qmx_lsxsd (headers), qmx_lsxssp (lines) and qmx_lsxsspmx (cells), so an edit
// counts once it is stored. SpxsPendingCrash opens no window: it calls posting::DocumentStore
// directly and hands each operation, with an invariant, to the crash helpers. Both fixtures seed
// the same sale number and keep the header row's id in header. Tests that write to the database
// behind the window must search again before they look at the grids.
const QString kPendingSale = "XS26030610001";

// One pending sale of G1: red M 2 at 100 and a gift line of red L 1.
class SpxsPending : public SalesWindowTest {
 protected:
  void SetUp() override {
    SalesWindowTest::SetUp();
    db().exec("insert into qmx_goods (g_sn, g_name, g_jy) values ('00000000', '折让', 0)");
    SaleHeader h;
    h.date = "2026-03-06";
    // The sale totals 2 x 100 + 1 x 0 = 200. The gift adds nothing, so the header's receivable can
    // be compared directly with the first line's total.
    header = sale(kPendingSale, {{"G1", 2, 100, 5, {{"01", "M", 2}}}, {"G1", 1, 0, 5, {{"01", "L", 1}}, -1, "(赠品)"}}, h);
    form = std::make_unique<TF_Spxs>();
    form->FormActivate();
    form->tabs()->setCurrentIndex(1);
    tab()->btnSearch2Click();
    // Cleared last, so that a test sees only the messages its own steps raise.
    messages->clear();
  }
  // The window is destroyed before the base fixture takes down what the window was built on.
  void TearDown() override {
    form.reset();
    SalesWindowTest::TearDown();
  }
  PendingTab* tab() { return form->pendingTab(); }
  // Looks at row 0 only. The column number comes from the grid's own model but is applied to the
  // view's model, so both must keep the same column order.
  bool editable(const QString& column) {
    grid::GridView* g = tab()->lineGrid();
    return bool(g->view()->model()->flags(g->view()->model()->index(0, g->model()->columnIndex(column))) &
                Qt::ItemIsEditable);
  }
  // Commits through the view's model with EditRole, as a cell editor does, then runs the event
  // loop so that queued work is done before the caller queries the database. A failed ASSERT here
  // leaves only this helper; the calling test goes on.
  void typeLine(int row, const QString& column, const QString& text) {
    grid::GridView* g = tab()->lineGrid();
    QAbstractItemModel* m = g->view()->model();
    ASSERT_TRUE(m->setData(m->index(row, g->model()->columnIndex(column)), text, Qt::EditRole));
    QCoreApplication::processEvents();
  }
  // The column name is pasted into the SQL because a bound parameter cannot stand for an
  // identifier; pass literals only.
  double headerValue(const char* column) {
    return number(QString("select %1 from qmx_lsxsd where id=?").arg(column), {header});
  }

  qint64 header = 0;
  std::unique_ptr<TF_Spxs> form;
};

TEST_F(SpxsPending, LineEditsFollowTheSalesRulesAndTheGiftIsMarked) {
  ASSERT_EQ(tab()->lineGrid()->recordCount(), 2);
  EXPECT_EQ(tab()->lineGrid()->model()->value(1, "g_name").toString(), "衬衫G1(赠品)");
  // The order matters: the loop ends with csXgdj at "1", which leaves the price column open for
  // the ls_dj case further down.
  for (const char* xgdj : {"0", "1"}) {
    SCOPED_TRACE(xgdj);
    settings::csXgdj = xgdj;
    tab()->applySettings();
    EXPECT_EQ(editable("ls_dj"), QString(xgdj) == "1");
    EXPECT_EQ(editable("ls_taxdj"), QString(xgdj) == "1");
    EXPECT_TRUE(editable("ls_dzl"));
    EXPECT_TRUE(editable("ls_tax"));
    EXPECT_FALSE(editable("ls_sl"));
  }
  settings::csZdzk = "0.8";
  struct Case {
    const char* column;
    const char* typed;
    double discount, total;
    QString message;
  };
  // The cases build on one another, starting from 2 at 100 with a floor of 0.8. Typing 0.5 is
  // refused and the discount falls back to 1, total 200; 0.9 gives 2 x 100 x 0.9 = 180; price 50
  // keeps that 0.9, so 2 x 50 x 0.9 = 90. Reordering them changes the expected totals.
  const Case cases[] = {
      {"ls_dzl", "0.5", 1, 200,
       "商品的最低折扣为：“0.8”，\r\n\r\n打折率不能低于最低折扣！\r\n\r\n已恢复到无折扣状态！"},
      {"ls_dzl", "0.9", 0.9, 180, {}},
      {"ls_dj", "50", 0.9, 90, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    messages->clear();
    typeLine(0, c.column, c.typed);
    EXPECT_EQ(messages->texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    const auto l = db().query("select ls_dzl, ls_zje from qmx_lsxssp where gl_djh=? order by id limit 1", {kPendingSale});
    EXPECT_NEAR(l.number(0, "ls_dzl"), c.discount, 1e-9);
    EXPECT_NEAR(l.number(0, "ls_zje"), c.total, 1e-9);
    EXPECT_NEAR(headerValue("ls_yfje"), c.total, 1e-9) << "the header follows its lines";
  }
}

// Receivable without the placeholder, received with it; under "余款记入应收帐"
// with the received amount kept (csXsje) only the receivable moves.
TEST_F(SpxsPending, TheTotalsFollowTheLinesBySettlementAndSetting) {
  // Goods 00000000 marks the placeholder line. Its -10 must stay out of the receivable but count
  // in the received amount.
  db().exec("insert into qmx_lsxssp (gl_djh, g_sn, ls_sl, ls_zje, a_name) values (?, '00000000', 1, -10, '小王')",
            {kPendingSale});
  struct Case {
    int settle;
    const char* csXsje;
    double received;
  };
  // Price 75 makes the receivable 2 x 75 = 150 in each case. The received amount becomes 150 - 10
  // = 140, except under settlement 1 with csXsje "1", where the 200 stays; the same setting under
  // settlement 0 does not hold it.
  for (const Case& c : {Case{1, "1", 200}, Case{1, "0", 140}, Case{0, "1", 140}}) {
    SCOPED_TRACE(QString("%1/%2").arg(c.settle).arg(c.csXsje).toStdString());
    settings::csXsje = c.csXsje;
    db().exec("update qmx_lsxsd set ls_jsfs=?, ls_yfje=200, ls_sfje=200 where id=?", {c.settle, header});
    // Quantity 2 picks out the shirt line, leaving the gift and the placeholder as they are. Each
    // case thus starts again from 200, and the search below reloads the grid after these direct
    // writes.
    db().exec("update qmx_lsxssp set ls_dj=100, ls_taxdj=100, ls_zje=200, ls_je=200 where gl_djh=? and ls_sl=2",
              {kPendingSale});
    tab()->btnSearch2Click();
    typeLine(0, "ls_dj", "75");
    EXPECT_NEAR(headerValue("ls_yfje"), 150, 1e-9);
    EXPECT_NEAR(headerValue("ls_sfje"), c.received, 1e-9);
  }
}

TEST_F(SpxsPending, AllCustomersAndTheColourSizeViewsRefusals) {
  db().exec("insert into qmx_khxx (kh_sn, kh_name, kh_jm) values ('100002', '乙方', 'yf')");
  SaleHeader h;
  h.date = "2026-03-06";
  const qint64 other = sale("XS26030610002", {{"G1", 1, 100, 5, {{"01", "M", 1}}}}, h);
  db().exec("update qmx_lsxsd set kh_sn='100002' where id=?", {other});
  for (const auto& [key, rows] : std::vector<std::pair<QString, int>>{{"乙方", 1}, {"全部客户", 2}}) {
    SCOPED_TRACE(key.toStdString());
    tab()->partnerBox()->setText(key);
    tab()->btnSearch2Click();
    EXPECT_EQ(tab()->headerGrid()->recordCount(), rows);
  }
  tab()->setView(PendingTab::View::Cells);
  // Two cells come from the first sale, red M and red L, and one from the second.
  EXPECT_EQ(tab()->cellGrid()->recordCount(), 3) << "the customer filter plays no part here";
  const std::vector<std::function<void()>> commands = {
      [&] { tab()->btn_ChaKanClick(); }, [&] { tab()->btn_DeleClick(); }, [&] { tab()->btn_DateClick(); },
      [&] { tab()->btnCkHtClick(); },    [&] { tab()->btn_PrinClick(); }};
  for (const auto& command : commands) {
    messages->clear();
    // A Yes stands ready, so a command that asked instead of refusing would go ahead; the count
    // after the loop would then show a deleted sale.
    messages->answer(msg::Answer::Yes);
    command();
    EXPECT_EQ(messages->last(), "该操作只能在“单据表”进行。");
  }
  EXPECT_EQ(count("select count(*) from qmx_lsxsd where ls_status=0"), 2);
}

TEST_F(SpxsPending, TheLastLineDeletedTakesTheSaleWithIt) {
  // Row 0 is chosen both times because the remaining line moves up after the first delete. The
  // second pass removes the last line and with it the header.
  for (int i = 0; i < 2; ++i) {
    tab()->lineGrid()->setCurrentRow(0);
    messages->answer(msg::Answer::Yes);
    tab()->btnDeleClick();
  }
  // Counts cannot be negative, so a sum of zero proves all three tables empty.
  EXPECT_EQ(count("select count(*) from qmx_lsxsd") + count("select count(*) from qmx_lsxssp") +
                count("select count(*) from qmx_lsxsspmx"),
            0);
  EXPECT_EQ(lastLog(), "因删除单据的所有商品而删除商品销售单：" + kPendingSale);
  EXPECT_EQ(tab()->headerGrid()->recordCount(), 0);
}

// The deletes and the picker's confirmation as the pending tab runs them,
// whichever statement fails and wherever the process dies.
class SpxsPendingCrash : public SalesWindowTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Both lines are priced here, so the sale totals 300; the confirmation test adds to that figure.
  void SetUp() override {
    SalesWindowTest::SetUp();
    SaleHeader h;
    h.date = "2026-03-06";
    header = sale(kPendingSale, {{"G1", 2, 100, 5, {{"01", "M", 2}}}, {"G1", 1, 100, 5, {{"01", "L", 1}}}}, h);
  }
  // The invariant is built before the operation is first run, while the database still holds the
  // starting state. The test parameter selects random kills (true) or a failure at each statement
  // (false).
  void expectWhole(const crash::Operation& op, int logLines) {
    const crash::Invariant check = postingWholeOrAbsent(db(), op, {}, logLines);
    if (GetParam()) crash::killAtRandom(db(), op, check, 20);
    else crash::failEachStatement(db(), op, check);
  }
  qint64 header = 0;
};

// The operation works on the db::Database it is handed, not on db(), and captures the id by value,
// so it depends on nothing in the fixture while the helper runs it.
TEST_P(SpxsPendingCrash, DeletingTheSale) {
  const qint64 id = header;
  expectWhole([id](db::Database& d) { posting::DocumentStore::forPrefix(d, "XS").deletePending(id); }, 1);
}

TEST_P(SpxsPendingCrash, DeletingALineAndTheLastLine) {
  const qint64 id = header;
  const qint64 first = db().scalar("select min(id) from qmx_lsxssp where gl_djh=?", {kPendingSale}).toLongLong();
  expectWhole([id, first](db::Database& d) { posting::DocumentStore::forPrefix(d, "XS").deletePendingLine(id, first); },
              0);
  // The last line takes the sale with it and says so in the log.
  auto store = posting::DocumentStore::forPrefix(db(), "XS");
  // After random kills the first line may be gone or still there. It is removed here if present,
  // so that the second half starts with exactly one line and max(id) finds it.
  if (count("select count(*) from qmx_lsxssp where id=?", {first}) > 0) store.deletePendingLine(id, first);
  const qint64 last = db().scalar("select max(id) from qmx_lsxssp where gl_djh=?", {kPendingSale}).toLongLong();
  expectWhole([id, last](db::Database& d) { posting::DocumentStore::forPrefix(d, "XS").deletePendingLine(id, last); },
              1);
}

TEST_P(SpxsPendingCrash, ThePickersConfirmation) {
  // A sale saved as issued directly: the confirmed lines count as issued.
  db().exec("update qmx_lsxsd set ls_qk=1 where id=?", {header});
  auto store = posting::DocumentStore::forPrefix(db(), "XS");
  // The first line is 2 at 100, total 200 and cost 10; the gift is 1 at price 0, total 0, but
  // still carries its cost of 5.
  for (const auto& [qty, gift] : std::vector<std::pair<double, QString>>{{2, ""}, {1, "(赠品)"}}) {
    posting::LineInput l;
    l.goodsSn = "G1";
    const double price = gift.isEmpty() ? 100 : 0;
    l.amounts = {price, 0, price, 1, qty, price * qty, 0, price * qty};
    l.cells = {{"01", "M", qty}};
    l.extra = {{"ls_cbj", 5}, {"ls_cbj2", 5}, {"ls_zcb", 5 * qty}, {"t_zp", gift}};
    store.addScratch(l);
  }
  const qint64 id = header;
  const crash::Operation op = [id](db::Database& d) {
    posting::DocumentStore::forPrefix(d, "XS").moveScratchToPending(id, true);
  };
  // The new lines carry their own ids in tid, and a server does not give
  // back the ids a failed run took: the line tables are checked by what
  // they hold instead of row by row.
  QStringList tables = db().tables();
  tables.removeAll("qmx_lsxssp");
  tables.removeAll("qmx_lsxsspmx");
  const crash::Invariant rest = postingWholeOrAbsent(db(), op, tables, 0);
  // Two lines means nothing was moved, four means both were; three would be a half-done move. Each
  // line has one cell, and the join counts a cell only if its line's tid equals the line's own id,
  // so cells must equal lines. The scratch table must be empty exactly when the four lines are
  // there.
  const crash::Invariant check = [rest](db::Database& d, const crash::Run& run) {
    rest(d, run);
    const int lines = d.scalar("select count(*) from qmx_lsxssp").toInt();
    const int cells = d.scalar("select count(*) from qmx_lsxsspmx m join qmx_lsxssp l on l.id=m.tid and l.tid=l.id")
                          .toInt();
    EXPECT_TRUE((lines == 2 || lines == 4) && cells == lines) << run.number << ": " << lines << "/" << cells;
    EXPECT_EQ(d.scalar("select count(*) from qmx_tempspxf").toInt() == 0, lines == 4) << run.number;
  };
  if (GetParam()) crash::killAtRandom(db(), op, check, 20);
  else crash::failEachStatement(db(), op, check);
  if (GetParam()) return;  // where the last kill left it
  EXPECT_EQ(count("select count(*) from qmx_lsxssp where gl_djh=? and ls_cksl=ls_sl", {kPendingSale}), 4);
  EXPECT_EQ(count("select count(*) from qmx_lsxssp where gl_djh=? and t_zp='(赠品)' and ls_zje=0 and ls_zcb=5", {kPendingSale}),
            1);
  // The seeded 300 plus the confirmed 200; the gift adds 0.
  EXPECT_DOUBLE_EQ(number("select ls_yfje from qmx_lsxsd where id=?", {id}), 500);
  EXPECT_EQ(count("select count(*) from qmx_tempspxf"), 0);
}

// Bool() runs each test twice, with false for failing statements and true for kills.
INSTANTIATE_TEST_SUITE_P(FailedOrKilled, SpxsPendingCrash, ::testing::Bool());

}  // namespace
