// The sales query's whole-sale return into the customer return window, its
// cancel of every listed document under failures, and the document list
// exported unseen for the daily mail.
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "finance/ledgers/settledialog.h"
#include "platform/grid/numberedit.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/sheet/sheet.h"
#include "platform/ui/basedialog.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "posting/audit/cancelaudit.h"
#include "core/documents/documents.h"
#include "posting/store/documentstore.h"
#include "sales/xscx.h"
#include "sales/xsth.h"
#include "sales/xsth_whole.h"
#include "tests/posting/posting_crash.h"
#include "tests/posting/sales_fixture.h"
#include "tests/support/crash.h"
#include "tests/support/fixture.h"
#include "tests/support/ledger_check.h"

namespace {

// An audited sale of 3 G1 at 9 (cost 5, retail 12; red M 2, red L 1) and
// an audited return of one, on the receipt's shop.
class XscxActions : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    state::curOperatorName = "小王";
    state::curRoleSn = state::kAdminRole;
    db().exec("insert into qmx_color (color_sn,color_name) values ('01','红')");
    db().exec("insert into qmx_cm (cm_sn,cm_name) values ('M','M'),('L','L')");
    db().exec("update qmx_user set u_xs=1");
    settings::csShdj = "0";
    settings::csXsje = "0";
    settings::canSeeCost = true;
    settings::canSeeSalePrice = true;
    SaleHeader h;
    h.date = "2026-03-06";
    h.paid = 20;
    sale("XS2603060001", {{"G1", 3, 9, 5, {{"01", "M", 2}, {"01", "L", 1}}}}, h);
    db().exec("update qmx_lsxssp set ls_lsj=12, ls_bz='袖口' where gl_djh='XS2603060001'");
    auditSale("XS2603060001");
    SaleHeader back;
    back.date = "2026-03-07";
    customerReturn("XT2603070001", {{"G1", 1, 9, 5, {{"01", "M", 1}}}}, 9, back);
    auditReturn("XT2603070001");
    windowing::setModalRunner([this](QWidget& w) {
      const QString name = QString::fromLatin1(w.metaObject()->className());
      shown << name;
      if (auto* f = qobject_cast<BaseDialog*>(&w)) f->activate();
      if (name == "TF_Xsdjcx") {
        auto& q = static_cast<TF_Xsdjcx&>(w);
        q.setDates(QDate(2026, 3, 1), QDate(2026, 3, 31));
        q.search();
      }
      if (scripts.contains(name)) scripts[name](w);
    });
  }
  void TearDown() override {
    forms::destroyAll();
    windowing::setModalRunner(nullptr);
    state::resetLogin();
    state::resetHandOver();
    settings::resetDefaults();
    SalesTest::TearDown();
  }
  TF_Xsdjcx& query() {
    auto& q = forms::get<TF_Xsdjcx>();
    q.activate();
    q.setDates(QDate(2026, 3, 1), QDate(2026, 3, 31));
    q.search();
    return q;
  }
  static void pick(TF_Xsdjcx& q, const QString& no) {
    for (int r : q.mainRowsInViewOrder(TF_Xsdjcx::Documents))
      if (q.mainText(TF_Xsdjcx::Documents, r, "gl_djh") == no) q.mainGrid(TF_Xsdjcx::Documents)->setCurrentRow(r);
    ASSERT_EQ(q.currentDocNo(), no);
  }
  // "整单退货" on `no` of the query as the return window's F7 opens it.
  void returnWholeFromF7(TF_Xsth& form, const QString& no) {
    scripts["TF_Xsdjcx"] = [no](QWidget& w) {
      auto& q = static_cast<TF_Xsdjcx&>(w);
      pick(q, no);
      q.btnZdthClick();
    };
    form.wholeSaleReturn();
  }

  QStringList shown;
  QHash<QString, std::function<void(QWidget&)>> scripts;
};

TEST_F(XscxActions, FromTheReturnWindowTheSaleComesWithItsCellsAndCostsAndItsSaveMarksTheSale) {
  auto& form = forms::get<TF_Xsth>();
  form.activate();
  returnWholeFromF7(form, "XS2603060001");
  EXPECT_EQ(shown, (QStringList{"TF_Xsdjcx"})) << "the query closes back into the return window";
  const QString no = form.docNo();
  ASSERT_TRUE(no.startsWith("XT")) << no.toStdString();
  const auto lines = db().query("select * from qmx_xsthsp where gl_djh=?", {no});
  ASSERT_EQ(lines.size(), 1);
  QStringList got;
  for (const char* c : {"g_sn", "th_sl", "th_dj", "th_zje", "th_cbj", "th_zcb", "th_lsj", "th_zhje", "th_bz", "a_name"})
    got << lines.text(0, c);
  EXPECT_EQ(got.join('|'), "G1|3|9|27|5|15|12|27|袖口|小王");
  EXPECT_EQ(lines.value(0, "tid"), lines.value(0, "id"));
  EXPECT_EQ(count("select count(*) from qmx_xsthspmx where gl_djh=? and tid=?", {no, lines.value(0, "id")}), 2);
  EXPECT_FALSE(form.partnerBox()->isEnabled());
  EXPECT_FALSE(form.warehouseBox()->isEnabled());
  EXPECT_FALSE(form.settleBox()->isVisibleTo(&form)) << "a return has no settlement choice";
  EXPECT_EQ(form.payableBox()->text(), "27");
  EXPECT_EQ(form.paidBox()->text(), "20");
  EXPECT_EQ(form.dateBox()->date(), QDate::currentDate());

  messages->answer(msg::Answer::Yes);
  form.btnOKClick();
  const auto mark = db().query("select ls_th, ls_fdmc from qmx_lsxsd where gl_djh='XS2603060001'");
  EXPECT_EQ(mark.text(0, "ls_th") + "/" + mark.text(0, "ls_fdmc"), "1/" + no);
  EXPECT_TRUE(state::returnOfSaleNo.isEmpty());

  // Refused: the same sale again, and a return's number.
  messages->clear();
  TF_Xsdjcx& q = query();
  pick(q, "XS2603060001");
  grid::ResultModel* model = q.mainGrid(TF_Xsdjcx::Documents)->model();
  const int row = q.currentMainRow(TF_Xsdjcx::Documents);
  EXPECT_EQ(model->data(model->index(row, model->columnIndex("gtype")), Qt::ForegroundRole).value<QColor>(),
            QColor(Qt::red))
      << "a sale returned whole is drawn red";
  for (const char* refused : {"XS2603060001", "XT2603070001"}) {
    pick(q, refused);
    q.btnZdthClick();
  }
  EXPECT_EQ(messages->texts(), (QStringList{"该单据已经进行过整单退货，不能重复退货！",
                                            "单据XT2603070001不能退货，只有“XS”开头的单据才能退货！"}));
  q.setCurrentView(TF_Xsdjcx::Chart);
  q.btnZdthClick();
  EXPECT_EQ(messages->last(), "整单退货不能在统计图界面完成！");
  EXPECT_EQ(count("select count(*) from qmx_xsthd"), 2);

  // Deleting the pending return releases the sale.
  const qint64 header = db().scalar("select id from qmx_xsthd where gl_djh=?", {no}).toLongLong();
  posting::DocumentStore::forPrefix(db(), "XT").deletePending(header);
  EXPECT_EQ(text("select coalesce(ls_th,0) || '/' || coalesce(ls_fdmc,'') from qmx_lsxsd where gl_djh='XS2603060001'"),
            "0/");
}

TEST_F(XscxActions, FromTheMainWindowTheReturnWindowOpensAndAuditedTheGoodsComeBackAtTheSalesCost) {
  settings::csShdj = "1";
  scripts["TF_Xsth"] = [this](QWidget& w) {
    auto& form = static_cast<TF_Xsth&>(w);
    EXPECT_EQ(state::returnOfSaleNo, "XS2603060001");
    EXPECT_EQ(form.rowCount(), 2) << "one row per colour and size";
    messages->answer(msg::Answer::Yes);
    form.btnOKClick();
  };
  TF_Xsdjcx& q = query();
  pick(q, "XS2603060001");
  q.btnZdthClick();
  ASSERT_EQ(shown, (QStringList{"TF_Xsth"}));
  const QString no = text("select gl_djh from qmx_xsthd where th_status=1 order by id desc limit 1");
  ASSERT_NE(no, "XT2603070001") << messages->texts().join('|').toStdString();
  const auto row = db().query("select gl_sl, gl_cbj, gl_zcb from qmx_goodslist where gl_djh=?", {no});
  ASSERT_EQ(row.size(), 1);
  EXPECT_DOUBLE_EQ(row.number(0, "gl_sl"), -3);
  EXPECT_DOUBLE_EQ(row.number(0, "gl_cbj"), 5);
  EXPECT_DOUBLE_EQ(number("select g_pjjj from qmx_goods where g_sn='G1'"), 5) << "a cost of 0 would lower the average";
  EXPECT_DOUBLE_EQ(number("select t_sl from qmx_tkc where g_sn='G1' and cm_sn='M'"), 6 - 2 + 1 + 2);
  EXPECT_EQ(text("select ls_fdmc from qmx_lsxsd where gl_djh='XS2603060001'"), no);
  testsupport::expectLedgersAgree(db());
}

TEST_F(XscxActions, UnderStockOutsASaleNotDeliveredInFullIsRefused) {
  settings::csSpck = "1";
  db().exec("update qmx_lsxssp set ls_cksl=2 where gl_djh='XS2603060001'");
  TF_Xsdjcx& q = query();
  pick(q, "XS2603060001");
  q.btnZdthClick();
  EXPECT_TRUE(messages->last().startsWith("销售单XS2603060001尚未全部出库，不能整单退货！")) << messages->last().toStdString();
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_EQ(count("select count(*) from qmx_xsthsp where gl_djh<>'XT2603070001'"), 0);

  db().exec("update qmx_lsxssp set ls_cksl=3 where gl_djh='XS2603060001'");
  EXPECT_TRUE(copySaleIntoReturn(db(), "XS2603060001", "XT26031010001", "2026-03-10", true).startsWith("XT"));
}

// The copy's rows by value: a failed run on the server used up line ids,
// and the cells name their line by id.
QStringList copiedRows(db::Database& d) {
  QStringList out;
  for (const auto& r : d.query("SELECT l.gl_djh, l.g_sn, l.th_sl, l.th_cbj, l.th_zcb, l.th_lsj, l.th_zhje, "
                               "CASE WHEN l.tid=l.id THEN 1 ELSE 0 END, (SELECT count(*) FROM qmx_xsthspmx m "
                               "WHERE m.tid=l.id AND m.gl_djh=l.gl_djh) FROM qmx_xsthsp l ORDER BY l.gl_djh, l.g_sn")
                          .rows) {
    QStringList values;
    for (const QVariant& v : r) values << v.toString();
    out << values.join('|');
  }
  out << d.scalar("SELECT count(*) FROM qmx_xsthspmx").toString();
  return out;
}

TEST_F(XscxActions, TheCopyIsWholeOrAbsentWhicheverStatementFailsAndWhereverKilled) {
  const crash::Operation op = [](db::Database& d) {
    copySaleIntoReturn(d, "XS2603060001", "XT26031010001", "2026-03-10", false);
  };
  QStringList others = db().tables();
  for (const char* t : {"qmx_xsthsp", "qmx_xsthspmx"}) others.removeAll(t);
  const crash::Snapshot unchanged = crash::snapshot(db(), others);
  const QStringList before = copiedRows(db());
  QStringList after;
  {
    db::ScopedTransaction tx(db());
    op(db());
    after = copiedRows(db());
  }
  ASSERT_NE(before, after);
  const crash::Invariant check = [=](db::Database& d, const crash::Run& run) {
    EXPECT_EQ(crash::snapshot(d, others), unchanged) << run.number;
    const QStringList now = copiedRows(d);
    if (run.finished) {
      EXPECT_EQ(now, after) << run.number;
    } else {
      EXPECT_TRUE(now == before || now == after) << run.number << ": " << now.join(" / ").toStdString();
    }
  };
  // One transaction: a failed run leaves the database as it started.
  EXPECT_GT(crash::failEachStatement(db(), op, check), 5);
  // The kill runs start from the database as it is: without the copy.
  db().exec("DELETE FROM qmx_xsthspmx WHERE gl_djh='XT26031010001'");
  db().exec("DELETE FROM qmx_xsthsp WHERE gl_djh='XT26031010001'");
  crash::killAtRandom(db(), op, check, db().engine() == db::Engine::Postgres ? 12 : 30);
}

// "全部取消": each document's cancel is one transaction, so after any
// failure the listed documents are cancelled up to some point, in order.
TEST_F(XscxActions, CancellingEveryListedDocumentStopsBetweenDocumentsWhicheverStatementFailsOrWhereverKilled) {
  // A return before its sale, as the list shows them newest first.
  const QStringList listed{"XT2603070001", "XS2603060001"};
  const auto cancelFirst = [this, listed](int n) -> crash::Operation {
    return [this, listed, n](db::Database& d) {
      posting::CancelOptions o;
      o.batch = true;
      o.checkRights = false;
      // As a second "全部取消" after a failure: only what is still audited.
      for (int i = 0; i < n; ++i) {
        const bool sale = listed[i].startsWith("XS");
        const QString audited = sale ? "select ls_status from qmx_lsxsd where gl_djh=?"
                                     : "select th_status from qmx_xsthd where gl_djh=?";
        if (d.scalar(audited, {listed[i]}).toInt() != 1) continue;
        EXPECT_TRUE(posting::cancelAudit(d, *documents::kindByPrefix(listed[i].left(2)), listed[i], ctx, o)) << listed[i].toStdString();
      }
    };
  };
  QStringList every = db().tables();
  every.removeAll("qmx_log");
  std::vector<crash::Snapshot> whole;
  for (int n = 0; n <= listed.size(); ++n) whole.push_back(crash::outcomeOf(db(), cancelFirst(n), every));
  // Each run compares only the tables some cancel changes: every table on
  // each run would take minutes on the server.
  QStringList tables;
  for (const QString& t : every)
    for (const crash::Snapshot& s : whole)
      if (s.at(t) != whole.front().at(t) && !tables.contains(t)) tables << t;
  ASSERT_TRUE(tables.contains("qmx_goodslist") && tables.contains("qmx_lsxsd") && tables.contains("qmx_xsthd"));
  std::vector<crash::Snapshot> states;
  for (const crash::Snapshot& s : whole) {
    crash::Snapshot kept;
    for (const QString& t : tables) kept[t] = s.at(t);
    states.push_back(std::move(kept));
  }
  const crash::Invariant inOrder = [states, tables](db::Database& d, const crash::Run& run) {
    const crash::Snapshot now = crash::snapshot(d, tables);
    const auto at = std::find(states.begin(), states.end(), now);
    EXPECT_NE(at, states.end()) << "a document half cancelled, run " << run.number;
    if (run.finished) {
      EXPECT_EQ(now, states.back()) << run.number;
    }
    testsupport::expectLedgersAgree(d);
  };
  const crash::Operation all = cancelFirst(int(listed.size()));
  // On the server every run from the start would rebuild the database
  // (a second or so each): there the failures go on where the last run
  // left off, as a retry does.
  const bool server = db().engine() == db::Engine::Postgres;
  EXPECT_GT(crash::failEachStatement(db(), all, inOrder, server ? crash::Restart::WhereLeft : crash::Restart::FromStart),
            server ? 5 : 20);
  // Each kill on the server rebuilds the database too: fewer of them there.
  crash::killAtRandom(db(), all, inOrder, server ? 12 : 30);
}

TEST_F(XscxActions, TheMailExportsTheDocumentsOfItsDayFromTheFormUnseen) {
  TF_Xsdjcx unseen;
  unseen.setKindFilter("xt");
  const QString path = folder->file("销售退货单据表.xls");
  unseen.exportDocumentsOf(QDate(2026, 3, 6), QDate(2026, 3, 7), path);
  EXPECT_FALSE(unseen.isVisible());
  EXPECT_EQ(unseen.kindFilter(), "xt") << "the operator's filter stays";
  const sheet::Table t = sheet::readSheet(path, sheet::Format::OpenXml);
  EXPECT_EQ(t.columns.mid(0, 8), (QStringList{"单据号", "开单日期", "客户名称", "仓库名称", "应收金额", "实收金额",
                                             "欠款金额", "回款金额"}));
  EXPECT_EQ(t.columns.size(), 20);
  // Newest first, a footer row last.
  ASSERT_GE(t.size(), 2);
  EXPECT_EQ(t.text(0, "单据号"), "XT2603070001");
  EXPECT_EQ(t.text(1, "单据号"), "XS2603060001");
  EXPECT_EQ(t.text(1, "欠款金额"), "7");
  EXPECT_EQ(t.text(1, "单据类型"), "商品销售");
}

TEST_F(XscxActions, AReceiptIsOfferedOnlyForAnOwingDocumentOfTheList) {
  TF_Xsdjcx& q = query();
  struct Case {
    const char* no;
    const char* paid;  // header's paid amount
    bool owing;
  };
  // The sale: due 27; the return: due -9. The receipt dialog proposes the
  // open amount in the document's sign, as from the receivables screen.
  double proposed = 0;
  scripts["TF_Yskgl_Sk"] = [&proposed](QWidget& w) { proposed = static_cast<SettleDialog&>(w).tje->value(); };
  for (const Case& c : {Case{"XS2603060001", "20", true}, Case{"XS2603060001", "27", false},
                        Case{"XT2603070001", "-4", true}, Case{"XT2603070001", "-9", false}}) {
    db().exec("UPDATE qmx_lsxsd SET ls_sfje=? WHERE gl_djh=?", {QString(c.paid).toDouble(), c.no});
    db().exec("UPDATE qmx_xsthd SET th_sfje=? WHERE gl_djh=?", {QString(c.paid).toDouble(), c.no});
    q.search();
    pick(q, c.no);
    messages->clear();
    state::curGoodsSn.clear();
    // An owing document opens the receipt dialog on its number (closed
    // again unsaved here).
    EXPECT_FALSE(q.btnSkClick()) << c.no << " " << c.paid;
    EXPECT_EQ(state::curGoodsSn == c.no, c.owing) << c.no << " " << c.paid;
    if (c.owing) {
      EXPECT_DOUBLE_EQ(proposed, finance::readSettleDoc(db(), finance::ledgerSide(true), c.no).open()) << c.no;
    }
    EXPECT_EQ(messages->texts(), c.owing ? QStringList{} : QStringList{"该单据不需要收款！"}) << c.no;
  }
  q.setCurrentView(TF_Xsdjcx::Detail);
  EXPECT_FALSE(q.btnSkClick());
  EXPECT_EQ(messages->last(), "收款只能在“单据表”进行！");
}

}  // namespace
