/*
 * Tests the year-end close: closeYear sums up the documents up to a cut-off date in qmx_nj,
 * deletes them, and carries ledger balances forward as opening rows. A shared fixture fills the
 * database with 2020 and 2021 rows and recalculates cost and cash balances as they go in, so the
 * tests can compare exact figures. Two tests call closeYear on that data and check what goes and
 * what stays. One throws from inside it and compares full snapshots, and the last drives the
 * TF_Nzjs form through its questions, backup, close and export.
 */
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <map>
#include <stdexcept>

#include "core/documents/documents.h"
#include "platform/base/paths.h"
#include "platform/grid/gridview.h"
#include "posting/ledgers/avgcost.h"
#include "posting/ledgers/cashjournal.h"
#include "posting/ledgers/invoiceledger.h"
#include "shell/backup/nzjs.h"
#include "shell/rules/yearend.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/ledger_check.h"

namespace {

// Last second of the cut-off day, so a sale stamped 2020-12-31 15:00:00 still belongs to the
// closed year while 2021-01-01 00:00:00 does not. The carried stock rows must bear exactly this
// time.
const QString kEnd = "2020-12-31 23:59:59";

// Every row of every table as text, for "nothing changed".
std::map<QString, QStringList> snapshot(db::Database& db) {
  // Indexing by table name adds an entry even for an empty table, so a table that appears or
  // disappears also makes two snapshots differ.
  std::map<QString, QStringList> out;
  for (const QString& table : db.tables()) {
    QStringList& rows = out[table];
    // Sorting by id gives a stable row order, which the comparison needs; each table must
    // therefore have an id column.
    for (const auto& row : db.query("select * from " + table + " order by id").rows) {
      QStringList cells;
      // NULL gets its own word so that a NULL turned into an empty string counts as a change.
      for (const QVariant& v : row) cells << (v.isNull() ? "NULL" : db::valueText(v));
      rows << cells.join('|');
    }
  }
  return out;
}

// A shop with documents and ledger rows in 2020 and 2021.
class YearEndTest : public ShellTest {
 protected:
  // The figures are chosen to differ between tables, so a result shows where it was read from.
  // Purchase CJ2020, for instance, is 50 in the goods ledger but 100 in its document header.
  void SetUp() override {
    ShellTest::SetUp();
    login("admin", "100001");
    db().exec("insert into qmx_goods (g_sn,g_name,g_pjjj,g_kc,g_jj,g_gdcbj) values ('G1','衬衫',5,0,0,0)");
    db().exec("insert into qmx_goods (g_sn,g_name,g_pjjj,g_kc,g_jj,g_gdcbj) values ('G2','长裤',2,0,0,0)");
    // Stock rows first: the replay leaves each warehouse's cost in them.
    stock("G1", "100001", 18);
    // The stock set here is the sum of the ledger rows below: G1 has 10 - 2 + 10 = 18 in one
    // warehouse and 5 + 1 = 6 in the other, G2 has 3 - 3 = 0. Change a ledger row and its stock
    // has to change with it.
    stock("G1", "100002", 6);
    stock("G2", "100001", 0);
    ledger("cj", "G1", "100001", "2020-05-01", 10, 50, 5, "CJ2020");
    // Sold in the afternoon of the cut-off day: a close that compared with the bare date
    // 2020-12-31 could miss it.
    ledger("xs", "G1", "100001", "2020-12-31 15:00:00", 2, 20, 10, "XS2020");
    ledger("cj", "G1", "100001", "2021-02-01", 10, 60, 6, "CJ2021");
    ledger("cj", "G1", "100002", "2020-07-01", 5, 20, 4, "CJ2020B");
    // Same goods, warehouse and day as the row before, so only the id tells which of the two holds
    // the final balance.
    ledger("cj", "G1", "100002", "2020-07-01", 1, 4, 4, "CJ2020C");
    ledger("cj", "G2", "100001", "2020-01-01", 3, 6, 2, "CJ2020D");
    ledger("xs", "G2", "100001", "2020-02-01", 3, 9, 3, "XS2020B");
    // 24 is 18 + 6, the total of both warehouses.
    db().exec("update qmx_goods set g_kc=24 where g_sn='G1'");

    for (const auto& [date, amount] : std::vector<std::pair<QString, double>>{
             {"2020-03-01", 100}, {"2020-11-01 09:00:00", -30}, {"2021-01-05", 10}}) {
      // The running balance goes in as 0 and is worked out by recalcCashBalances after each row:
      // 100, then 70, then 80.
      db().exec("insert into qmx_xjyh (xj_rq,gl_djh,xj_je,xj_ljje,xj_chk,xj_kmmc) values (?,'XJ1',?,0,'1','现金')",
                {date, amount});
      posting::recalcCashBalances(db(), "现金", date);
    }
    // S1 is left with 50 - 20 = 30 at the cut-off, while the customer row below comes to 20 - 20 =
    // 0.
    posting::writeInvoiceRow(db(), {"CJ2020", "2020-05-01", "CJ", "S1", 50, 50, 20, "", "", "", "admin"});
    posting::writeInvoiceRow(db(), {"CJ2021", "2021-02-01", "CJ", "S1", 60, 60, 0, "", "", "", "admin"});
    posting::writeInvoiceRow(db(), {"XS2020", "2020-12-31 15:00:00", "XS", "K1", 20, 20, 20, "", "", "", "admin"});

    const char* partner = "insert into qmx_ysyfk (k_rq,gl_djh,k_yfje,k_sfje,k_ljje,k_type,k_ghskh) values (?,?,?,?,?,?,?)";
    db().exec(partner, {"2020-05-01", "CJ2020", 50, 0, 50, "ghs", "S1"});
    // Entered before CJ2020X although dated a month after it, so S2's last row by date is not its
    // last by id. Closing must find the stored balance 0 here; taking the highest id would carry
    // 80 forward.
    db().exec(partner, {"2020-06-01", "FK1", 0, 50, 0, "ghs", "S2"});
    db().exec(partner, {"2020-05-01", "CJ2020X", 80, 0, 80, "ghs", "S2"});
    db().exec(partner, {"2021-02-01", "CJ2021", 60, 0, 110, "ghs", "S1"});
    db().exec(partner, {"2020-12-31 15:00:00", "XS2020", 20, 0, 20, "kh", "K1"});

    db().exec("insert into qmx_jhd (j_sn,j_status,j_jhrq,j_yfje) values ('CJ2020',1,'2020-05-01',100)");
    db().exec("insert into qmx_jhsp (j_sn,g_sn,jh_sl) values ('CJ2020','G1',10)");
    db().exec("insert into qmx_jhspmx (gl_djh,g_sn,t_sl) values ('CJ2020','G1',10)");
    // Status 0 keeps this purchase out of the summary, which shows 1 document, 10 pieces and 100
    // rather than 2, 17 and 170. It is deleted with the others all the same.
    db().exec("insert into qmx_jhd (j_sn,j_status,j_jhrq,j_yfje) values ('CJ2020P',0,'2020-06-01',70)");
    db().exec("insert into qmx_jhsp (j_sn,g_sn,jh_sl) values ('CJ2020P','G1',7)");
    db().exec("insert into qmx_jhd (j_sn,j_status,j_jhrq,j_yfje) values ('CJ2021',1,'2021-02-01',60)");
    db().exec("insert into qmx_jhsp (j_sn,g_sn,jh_sl) values ('CJ2021','G1',10)");
    db().exec("insert into qmx_lsxsd (gl_djh,ls_status,ls_xsrq,ls_yfje) values ('XS2020',1,'2020-12-31 15:00:00',50)");
    db().exec("insert into qmx_lsxssp (gl_djh,g_sn,ls_sl) values ('XS2020','G1',2)");
    // Entered as 15 and summarised as -15, since a return lowers sales.
    db().exec("insert into qmx_xsthd (gl_djh,th_status,th_xsrq,th_yfje) values ('XT2020',1,'2020-08-01',15)");
    db().exec("insert into qmx_xsthsp (gl_djh,g_sn,th_sl) values ('XT2020','G1',1)");
    // A stock count has no money amount: the summary shows pd_sl, 8, as its quantity and kc_sl, 7,
    // in the amount column.
    db().exec("insert into qmx_kcpd (gl_djh,pd_status,pd_rq,pd_sl,kc_sl) values ('PD2020',1,'2020-03-01',8,7)");
    // Unlike the purchase with status 0, this loan is summarised, with quantity 3 and amount 30
    // taken from its line.
    db().exec("insert into qmx_khjh (gl_djh,jh_status,jh_rq) values ('JH2020',0,'2020-04-01')");
    db().exec("insert into qmx_khjhsp (gl_djh,g_sn,jh_sl,jh_zje) values ('JH2020','G1',3,30)");
    db().exec("insert into qmx_yyfy (fy_rq,fy_je,fy_flag) values ('2020-09-01',12.5,'1')");
    db().exec("insert into qmx_yyfy (fy_rq,fy_je,fy_flag) values ('2021-01-09',99,'1')");
    // Emptied first so that the count after closing rests on the next two rows alone, one on each
    // side of midnight.
    db().exec("delete from qmx_log");
    db().exec("insert into qmx_log (log_time,a_name,log_note) values ('2020-10-01 10:00:00','admin','old')");
    db().exec("insert into qmx_log (log_time,a_name,log_note) values ('2021-01-01 00:00:00','admin','new')");
  }

  // Adds one goods movement and replays the cost from it. Quantities are positive for sales too;
  // the flag decides the direction, as 'xs' takes stock out.
  void ledger(const QString& flag, const QString& g, const QString& wh, const QString& date, double qty,
              double amount, double price, const QString& doc) {
    // The balance columns start at 0 and the average price is copied from the goods row, so the
    // goods must exist before this is called. The returned id tells recalcAverageCost which row to
    // work from.
    const qint64 id = db().scalar(
                              "insert into qmx_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je,gl_dj,gl_sqsl,"
                              "gl_sqje,gl_kc,gl_kczje,gl_pjjj) values (?,?,?,?,?,?,?,?,0,0,0,0,"
                              "(select g_pjjj from qmx_goods where g_sn=?)) returning id",
                              {flag, doc, date, g, wh, qty, amount, price, g})
                          .toLongLong();
    posting::recalcAverageCost(db(), id);
  }
  // Sets the stock of a warehouse rather than adding to it: a missing row is created with zeros,
  // then the update writes the quantity in either case.
  void stock(const QString& g, const QString& wh, double qty) {
    if (db().scalar("select count(*) from qmx_kcsp where g_sn=? and ck_sn=?", {g, wh}).toInt() == 0)
      db().exec("insert into qmx_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_zsl,kc_xssl) values (?,?,0,0,0,0)", {g, wh});
    db().exec("update qmx_kcsp set kc_sl=?,kc_zsl=? where g_sn=? and ck_sn=?", {qty, qty, g, wh});
  }
  // Rows of a table after the cut-off, as text.
  QStringList later(const QString& table, const QString& date) {
    // The text includes the id, so a later row that was deleted and written again under a new id
    // would not pass as untouched.
    QStringList out;
    for (const auto& row : db().query("select * from " + table + " where " + date + ">? order by id", {kEnd}).rows) {
      QStringList cells;
      for (const QVariant& v : row) cells << db::valueText(v);
      out << cells.join('|');
    }
    return out;
  }
  int count(const QString& sql, const db::Params& p = {}) { return db().scalar(sql, p).toInt(); }
  // Both dates are fixed, so the summary rows can be compared as whole strings whatever day the
  // test runs.
  yearend::Options options() {
    yearend::Options o;
    o.cutOff = "2020-12-31";
    o.today = "2021-03-01";
    o.operatorName = "admin";
    return o;
  }
};

// Takes the later rows as text before the close and compares them afterwards, then goes through
// each ledger's opening rows and the summary.
TEST_F(YearEndTest, ClosingSummarisesDeletesAndCarriesForwardLeavingTheLaterYear) {
  // Shows that the fixture itself is consistent, so a disagreement found after the close comes
  // from the close.
  testsupport::expectLedgersAgree(db());
  const QStringList goodsLater = later("qmx_goodslist", "gl_kdrq");
  const QStringList cashLater = later("qmx_xjyh", "xj_rq");
  const QStringList purchasesLater = later("qmx_jhd", "j_jhrq");
  // Guards the comparison below, which would also succeed if there were no later rows at all.
  ASSERT_EQ(goodsLater.size(), 1);

  yearend::closeYear(db(), options());

  // The later year is untouched, its documents with their lines.
  EXPECT_EQ(later("qmx_goodslist", "gl_kdrq"), goodsLater);
  EXPECT_EQ(later("qmx_xjyh", "xj_rq"), cashLater);
  EXPECT_EQ(later("qmx_jhd", "j_jhrq"), purchasesLater);
  EXPECT_EQ(count("select count(*) from qmx_jhsp where j_sn='CJ2021'"), 1);
  EXPECT_EQ(count("select count(*) from qmx_jhd where j_jhrq<=?", {kEnd}), 0);
  EXPECT_EQ(count("select count(*) from qmx_jhsp where j_sn in ('CJ2020','CJ2020P')"), 0);
  EXPECT_EQ(count("select count(*) from qmx_jhspmx"), 0);
  EXPECT_EQ(count("select count(*) from qmx_lsxssp"), 0);
  EXPECT_EQ(count("select count(*) from qmx_log"), 1);
  // Loans are summarised but kept.
  EXPECT_EQ(count("select count(*) from qmx_khjh"), 1);

  // One carry-forward row per goods and warehouse, zero stock included.
  const auto carried = db().query(
      "select g_sn,ck_sn,gl_flag,gl_sl,gl_kc,gl_kczje,gl_djh,ghs_name,gl_note,gl_kdrq from qmx_goodslist "
      "where gl_kdrq<=? order by g_sn,ck_sn",
      {kEnd});
  // Stops here on a wrong count, because the loop indexes stockOf by row number.
  ASSERT_EQ(carried.rows.size(), 3u);
  // In the order of the query. The first is 8 = 10 - 2, without the 10 bought in 2021; the last
  // stays although its stock is 0.
  const std::vector<std::pair<QString, double>> stockOf = {{"G1/100001", 8}, {"G1/100002", 6}, {"G2/100001", 0}};
  for (size_t i = 0; i < carried.rows.size(); ++i) {
    const auto& r = carried.rows[i];
    SCOPED_TRACE(stockOf[i].first.toStdString());
    EXPECT_EQ(r[0].toString() + "/" + r[1].toString(), stockOf[i].first);
    EXPECT_EQ(r[2].toString(), "qc");
    EXPECT_DOUBLE_EQ(r[3].toDouble(), stockOf[i].second);
    EXPECT_DOUBLE_EQ(r[4].toDouble(), stockOf[i].second);
    EXPECT_EQ(r[6].toString(), "");
    EXPECT_EQ(r[7].toString(), "数据结算结转");
    EXPECT_EQ(r[8].toString(), "数据结算结转");
    EXPECT_EQ(r[9].toString(), kEnd);
  }
  // The same-day rows: the higher id is the one carried (6 = 5 + 1).
  testsupport::expectLedgersAgree(db());

  // Cash: one row per account holding its balance.
  const auto cash = db().query("select xj_je,xj_ljje,xj_dlx,xj_rq from qmx_xjyh where xj_rq<=?", {kEnd});
  // The two 2020 movements, 100 and -30, shrink to one row whose amount and balance are both 70.
  ASSERT_EQ(cash.rows.size(), 1u);
  EXPECT_DOUBLE_EQ(cash.rows[0][0].toDouble(), 70);
  EXPECT_DOUBLE_EQ(cash.rows[0][1].toDouble(), 70);
  EXPECT_EQ(cash.rows[0][2].toString(), "数据结算结转");

  // Invoices: the supplier's balance carried, the customer at 0 gone.
  const auto invoices = db().query("select fp_ghskh,fp_yfje,fp_kpje,fp_ljje from qmx_fpdjb where fp_rq<=?", {kEnd});
  ASSERT_EQ(invoices.rows.size(), 1u);
  EXPECT_EQ(invoices.rows[0][0].toString(), "S1");
  // The open 30 becomes the new row's fp_yfje, with nothing in fp_kpje yet.
  EXPECT_DOUBLE_EQ(invoices.rows[0][1].toDouble(), 30);
  EXPECT_DOUBLE_EQ(invoices.rows[0][2].toDouble(), 0);

  // Partners: S2 ended at 0 and has nothing left; S1 and K1 carry theirs.
  const auto partners = db().query(
      "select k_type,k_ghskh,k_yfje,k_sfje,k_ljje,k_djtxt,k_rq from qmx_ysyfk where k_rq<=? order by k_type,k_ghskh",
      {kEnd});
  // ghs sorts before kh, so the supplier S1 comes first and the customer K1 second.
  ASSERT_EQ(partners.rows.size(), 2u);
  EXPECT_EQ(partners.rows[0][1].toString(), "S1");
  EXPECT_DOUBLE_EQ(partners.rows[0][2].toDouble(), 50);
  EXPECT_EQ(partners.rows[1][1].toString(), "K1");
  EXPECT_DOUBLE_EQ(partners.rows[1][2].toDouble(), 20);
  EXPECT_EQ(partners.rows[1][5].toString(), "数据结算结转");

  // The summary keeps only items with documents or quantities.
  QStringList summary;
  for (const auto& r : db().query("select nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je from qmx_nj order by id").rows)
    summary << QStringList{r[0].toString(), r[1].toString(), r[2].toString(), db::valueText(r[3]),
                           db::valueText(r[4]), db::valueText(r[5])}
                   .join(' ');
  // The first date is the day of closing, the second the cut-off; then come item, document count,
  // quantity and amount. Sales show 2 pieces although the goods ledger has 5 sold in 2020, because
  // the figures come from the documents.
  EXPECT_EQ(summary, (QStringList{"2021-03-01 2020-12-31 采购进货单 1 10 100", "2021-03-01 2020-12-31 商品销售单 1 2 50",
                                  "2021-03-01 2020-12-31 顾客退货单 1 1 -15",
                                  "2021-03-01 2020-12-31 库存盘点单 1 8 7", "2021-03-01 2020-12-31 客户借货单 1 3 30",
                                  "2021-03-01 2020-12-31 费用及收入--费用 1 0 12.5"}));
  EXPECT_EQ(count("select count(*) from qmx_tempspxf"), 0);
}

// Works from the document kind descriptions, so header, line and cell tables of each listed kind
// are covered without naming them here.
TEST_F(YearEndTest, EveryGoodsDocumentUpToTheCutOffGoesWithItsLinesAndCellsButLoansStay) {
  // One document before and one after the cut-off per kind, each with a
  // line and, where the kind has them, a cell.
  const auto add = [&](const documents::TDocKind& k, const QString& no, const QString& date) {
    // Table and column names cannot be bound as parameters, so they are put into the text; the
    // number and date are bound. No status is given, so deletion must not depend on one being set.
    db().exec(QString("insert into %1 (%2,%3) values (?,?)").arg(k.header.table, k.header.number, k.header.date),
              {no, date});
    db().exec(QString("insert into %1 (%2,g_sn) values (?,'G1')").arg(k.lines.table, k.lines.number), {no});
    if (!k.sizes.table.isEmpty())
      db().exec(QString("insert into %1 (%2,g_sn) values (?,'G1')").arg(k.sizes.table, k.sizes.number), {no});
  };
  const auto rows = [&](const QString& table, const QString& column, const QString& no) {
    return table.isEmpty() ? 0 : count(QString("select count(*) from %1 where %2=?").arg(table, column), {no});
  };
  // The kinds whose documents go. JH is left out and added in the loops, because its old documents
  // must survive.
  const QStringList cleared = {"CJ", "CT", "RK", "XS", "XT", "CK", "DB", "PD", "BS", "BY", "CF", "KB", "DH"};
  for (const QString& p : cleared + QStringList{"JH"}) {
    // The result is dereferenced unchecked, so each prefix listed must be a known kind.
    const documents::TDocKind& k = *documents::kindByPrefix(p);
    add(k, p + "old", "2020-07-01");
    add(k, p + "new", "2021-01-02");
  }

  yearend::closeYear(db(), options());

  for (const QString& p : cleared + QStringList{"JH"}) {
    SCOPED_TRACE(p.toStdString());
    const documents::TDocKind& k = *documents::kindByPrefix(p);
    const int kept = p == "JH" ? 1 : 0;
    for (const char* age : {"old", "new"}) {
      const QString no = p + age;
      // For CJ this gives CJold 0 and CJnew 1, for JH it gives 1 for both.
      const int expected = QString(age) == "new" ? 1 : kept;
      EXPECT_EQ(rows(k.header.table, k.header.number, no), expected) << age;
      EXPECT_EQ(rows(k.lines.table, k.lines.number, no), expected) << age;
      if (!k.sizes.table.isEmpty()) {
        EXPECT_EQ(rows(k.sizes.table, k.sizes.number, no), expected) << age;
      }
    }
  }
}

// Throws from the afterStep hook at four points and expects every table back as it was. Because
// that holds for "done" as well, the hook must run before the changes become final.
TEST_F(YearEndTest, AFailureHalfWayLeavesTheDatabaseAsItWas) {
  for (const char* step : {"summary", "goods ledger", "cash journal", "done"}) {
    SCOPED_TRACE(step);
    // Taken anew in each round, so a step that did leave changes behind does not make the
    // following rounds fail too.
    const auto before = snapshot(db());
    yearend::Options o = options();
    o.afterStep = [step](const QString& s) {
      if (s == QLatin1String(step)) throw std::runtime_error("injected");
    };
    // This also proves that the step name is really reported; a renamed step would throw nothing
    // and fail here.
    EXPECT_THROW(yearend::closeYear(db(), o), std::runtime_error);
    EXPECT_TRUE(snapshot(db()) == before);
  }
}

// Walks one form through No, Yes, a repeated close and an export. The steps build on each other,
// so their order matters.
TEST_F(YearEndTest, ScreenAsksBacksUpClosesAndExports) {
  TF_Nzjs form;
  form.FormActivate();
  EXPECT_TRUE(form.btnOK->isEnabled());
  // The default is the last day of the previous year, on the first day of a year as on its last.
  EXPECT_EQ(yearend::defaultCutOff(QDate(2021, 1, 1)), "2020-12-31");
  EXPECT_EQ(yearend::defaultCutOff(QDate(2021, 12, 31)), "2020-12-31");
  // Set by hand so that the rest does not hang on the date the form starts with.
  form.dtpDate->setDate(QDate(2020, 12, 31));
  EXPECT_EQ(form.lblHint->text(), "将删除： 2020-12-31 及该日期之前的全部数据！");

  // No to the question changes nothing.
  messages->answer(msg::Answer::No);
  form.btnOKClick();
  EXPECT_EQ(count("select count(*) from qmx_nj"), 0);
  EXPECT_EQ(messages->texts(), QStringList{"数据结算前将备份数据库。\r\n\r\n结算日期【2020-12-31】及之前的所有数据将被删除。"
                                           "\r\n\r\n您确定要进行数据结算吗！"});

  messages->clear();
  messages->answer(msg::Answer::Yes);
  form.btnOKClick();
  const QStringList backups =
      QDir(paths::programFolder()).entryList({QString::fromUtf8("Garmora(数据结算)*.DAT")}, QDir::Files);
  ASSERT_EQ(backups.size(), 1);
  const QString path = QDir(paths::programFolder()).absoluteFilePath(backups.front());
  // The first message is the question, skipped here. The backup must be reported before the end of
  // the closing.
  EXPECT_EQ(messages->texts().mid(1), (QStringList{"备份成功！备份文件保存在：" + path, "结算完成！"}));
  EXPECT_TRUE(form.btnOK->isEnabled());
  EXPECT_EQ(form.grid->recordCount(), 6);
  // Six summary rows with one document each.
  EXPECT_DOUBLE_EQ(form.grid->summaryValue("nj_ds").toDouble(), 6);
  // All six columns are in view, none beyond the grid's right edge.
  form.show();
  const QStringList shown = form.grid->visibleColumns();
  EXPECT_EQ(shown.size(), 6);
  QHeaderView* header = form.grid->header();
  for (const QString& c : shown) {
    const int logical = form.grid->model()->columnIndex(c);
    // Position plus width is the column's right edge in viewport coordinates. This needs the form
    // shown, as the layout is not settled before.
    EXPECT_LE(header->sectionViewportPosition(logical) + header->sectionSize(logical), header->viewport()->width())
        << c.toStdString();
  }
  form.hide();
  form.dtpDate->setDate(QDate(2020, 12, 31));  // showing it started again from the default
  {
    // The copy still holds all three purchases, CJ2020, CJ2020P and CJ2021, which shows that the
    // backup was made before anything was deleted. The block ends the copy's life before the form
    // is used again.
    db::Database copy;
    copy.open(path);
    EXPECT_EQ(copy.scalar("select count(*) from qmx_jhd").toInt(), 3);
  }

  // Again for the same date: asked first; No stops.
  messages->clear();
  messages->answer(msg::Answer::No);
  form.btnOKClick();
  // A single message means that No stops before the usual question and before a second backup.
  EXPECT_EQ(messages->texts(), QStringList{"2020-12-31日期已经结算过了，还要重新结算吗？"});

  messages->clear();
  const QString file = folder->file("summary.xls");
  form.exportTo(file);
  EXPECT_FALSE(QFileInfo::exists(file));
  // The export writes xlsx, so a name ending in .xls gets an x added, and the message names the
  // file really written.
  ASSERT_TRUE(QFileInfo::exists(file + "x"));
  EXPECT_EQ(messages->texts(), QStringList{"导出成功！文件保存在：" + QDir::toNativeSeparators(file + "x")});
}

}  // namespace
