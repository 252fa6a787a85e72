// The date dialogs of pending sales and returns and the generic one,
// through their real widgets: the number shown for a date, what a save
// moves, what it refuses, and the sales window's pending tab around them.
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "coreui/documents/pendingtab.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/usererror.h"
#include "platform/grid/gridview.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/windowing.h"
#include "posting/store/docdate.h"
#include "coreui/documents/modidate.h"
#include "sales/modidatexs.h"
#include "sales/spxs.h"
#include "sales/spxs_pending.h"
#include "tests/posting/sales_fixture.h"
#include "tests/support/crash.h"

namespace {

// The default operator is the one SetUp logs in. Tests pass another name when they need lines that
// belong to somebody else.
receipt_rows::Header dated(const QString& date, const QString& operatorName = "小王", double invoiced = 0) {
  receipt_rows::Header h;
  h.date = date;
  h.operatorName = operatorName;
  h.invoiced = invoiced;
  return h;
}

// Dates are offsets from the current day, so the expectations hold whenever the suite runs.
// day(-1) is yesterday in the form the tables store.
QString day(int offset) { return QDate::currentDate().addDays(offset).toString("yyyy-MM-dd"); }
// Builds a number as prefix, six-digit date and a five-digit serial counted from 10001. On
// 2026-12-16, docNumber("XS", -1, 2) gives XS26121510002.
QString docNumber(const char* prefix, int offset, int serial) {
  return prefix + QDate::currentDate().addDays(offset).toString("yyMMdd") + QString::number(10000 + serial);
}

class ModiDateXs : public SalesTest {
 protected:
  // The base SetUp comes first because the statements below need its database. Setting u_xs on
  // every user puts the salesperson in the dialog's list; the freight test clears it again to get
  // an unlisted one.
  void SetUp() override {
    SalesTest::SetUp();
    state::curOperatorName = "小王";
    state::curRoleSn = state::kAdminRole;
    db().exec("insert into qmx_ckxx (ck_sn,ck_name) values ('100002','二号仓')");
    db().exec("update qmx_user set u_xs=1");
    settings::csKp = "1";
  }
  // The state and settings values are globals that outlive the fixture, so whatever a test changed
  // is put back here before the next one starts.
  void TearDown() override {
    state::resetHandOver();
    state::curOperatorName.clear();
    state::curRoleSn.clear();
    settings::resetDefaults();
    SalesTest::TearDown();
  }
  // One line of G1, quantity 2, held in a single cell of colour 01 and size M. The cell quantity
  // equals the line quantity, and a move has to carry both rows.
  qint64 pendingSale(const QString& no, SaleHeader h = {}) {
    return sale(no, {{"G1", 2, 100, 5, {{"01", "M", 2}}}}, h);
  }
  // The document is set before activation, since FormActivate is what loads it. The dialog is
  // never shown modally, so tests can work its widgets directly and reopen it as often as they
  // like.
  void open(const QString& no, qint64 id, const QString& entryNo = {}) {
    dialog.setDocument(no, id, entryNo);
    dialog.FormActivate();
  }

  // Constructed together with the fixture, before SetUp has run, so its constructor cannot see the
  // rows and settings prepared there.
  TF_ModiDateXs dialog;
};

TEST_F(ModiDateXs, APendingSaleMovesToYesterdaysNextNumberWithItsLinesCellsAndContract) {
  SaleHeader h;
  h.date = day(0) + " 10:15:00";
  const QString todayNo = docNumber("XS", 0, 1);
  const qint64 id = pendingSale(todayNo, h);
  // Takes serial 10001 of yesterday, so the moved sale has to become 10002.
  pendingSale(docNumber("XS", -1, 1), dated(day(-1)));
  // The contract link is kept on both sides: the sale holds the contract number and the contract
  // holds the sale's number. The second has to follow the move.
  db().exec("update qmx_lsxsd set ht_sn='HT1' where id=?", {id});
  db().exec("insert into qmx_htgl (ht_sn, ghs_sn, gl_djh) values ('HT1', '100001', ?)", {todayNo});
  open(todayNo, id);
  EXPECT_EQ(dialog.gldjh->text(), todayNo);
  EXPECT_EQ(dialog.comKh->code(), "100001");
  EXPECT_EQ(dialog.tfpno->text(), "FP1");

  // Changing the date renumbers at once, before any save, so the shown number can be checked
  // first.
  dialog.dateCg->setDate(QDate::currentDate().addDays(-1));
  EXPECT_EQ(dialog.gldjh->text(), docNumber("XS", -1, 2));
  dialog.btnSaveClick();
  EXPECT_EQ(messages->texts(), QStringList());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const QString moved = docNumber("XS", -1, 2);
  // The sale was stored with a time of 10:15:00. After the save only the day is left.
  EXPECT_EQ(text("select gl_djh || '/' || ls_xsrq from qmx_lsxsd where id=?", {id}), moved + "/" + day(-1));
  EXPECT_EQ(count("select count(*) from qmx_lsxssp where gl_djh=?", {moved}), 1);
  EXPECT_EQ(count("select count(*) from qmx_lsxsspmx where gl_djh=?", {moved}), 1);
  EXPECT_EQ(text("select gl_djh from qmx_htgl where ht_sn='HT1'"), moved);
}

TEST_F(ModiDateXs, SavingWithoutAChangeOrAfterGoingBackKeepsTheNumberAndStoresTheDateAlone) {
  SaleHeader h;
  h.date = day(0) + " 10:15:00";
  const QString no = docNumber("XS", 0, 1);
  const qint64 id = pendingSale(no, h);
  open(no, id);
  dialog.dateCg->setDate(QDate::currentDate().addDays(-3));
  EXPECT_NE(dialog.gldjh->text(), no);
  // Going back to the document's own date must bring back its own number. Looking for the next
  // free one would give 10002, because the sale itself occupies 10001.
  dialog.dateCg->setDate(QDate::currentDate());
  EXPECT_EQ(dialog.gldjh->text(), no);
  dialog.btnSaveClick();
  EXPECT_EQ(text("select gl_djh || '/' || ls_xsrq from qmx_lsxsd where id=?", {id}), no + "/" + day(0));
  EXPECT_EQ(count("select count(*) from qmx_lsxssp where gl_djh=?", {no}), 1);
}

// With neither freight nor packing the payer stays empty, even with the box ticked. A charge in
// either field is enough to record one: freight 8 unticked stores the other party, packing 3
// ticked stores us.
TEST_F(ModiDateXs, FreightDecidesWhoPaysAndTheStoredSalespersonStaysWhenUnlisted) {
  struct Case {
    const char* freight;
    const char* packing;
    bool wePay;
    const char* payer;
  };
  const Case cases[] = {{"0", "0", true, ""}, {"8", "0", false, "对方付运费"}, {"0", "3", true, "我方付运费"}};
  settings::csKddy = "1";
  const QString no = docNumber("XS", 0, 1);
  const qint64 id = pendingSale(no, dated(day(0)));
  db().exec("update qmx_user set u_xs=0");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payer);
    open(no, id);
    // Nobody is selected in the list, so a save that simply took the combo's code would lose the
    // stored salesperson 100001.
    EXPECT_EQ(dialog.comUser->currentIndex(), -1);
    dialog.tyf->setText(c.freight);
    dialog.tbzf->setText(c.packing);
    dialog.chkYf->setChecked(c.wePay);
    dialog.btnSaveClick();
    EXPECT_EQ(text("select coalesce(ls_yffs,'') || '/' || u_sn from qmx_lsxsd where id=?", {id}),
              QString(c.payer) + "/100001");
  }
}

TEST_F(ModiDateXs, AWarehouseWithoutOneOfTheGoodsRefusesEvenWhenOnlyTheInvoiceChanged) {
  const QString no = docNumber("XS", 0, 1);
  const qint64 id = pendingSale(no, dated(day(0)));
  // Without stock rows the warehouse no longer holds G1. The check runs on every save, so an edit
  // of the invoice number alone is refused too, with the same message about changing warehouse.
  db().exec("delete from qmx_kcsp");
  open(no, id);
  dialog.tfpno->setText("FP9");
  dialog.btnSaveClick();
  EXPECT_EQ(messages->texts(), QStringList{"当前仓库中不存在商品：“G1”，不能更换仓库！"});
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(text("select ls_fpno from qmx_lsxsd where id=?", {id}), "FP1");
}

TEST_F(ModiDateXs, ASaleShortInTheChosenWarehouseIsRefusedAndTheDialogStaysOpen) {
  settings::csKc = "0";
  const QString no = docNumber("XS", 0, 1);
  const qint64 id = sale(no, {{"G1", 9, 100, 5, {{"01", "M", 9}}}}, dated(day(0)));
  open(no, id);
  dialog.dateCg->setDate(QDate::currentDate().addDays(-1));
  dialog.btnSaveClick();
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  // The date was changed before the refused save, so the old number here shows that the
  // renumbering was not stored either.
  EXPECT_EQ(text("select gl_djh from qmx_lsxsd where id=?", {id}), no);
}

TEST_F(ModiDateXs, AReturnMovesWithItsInvoiceNegatedAndNoFreight) {
  settings::csKddy = "1";
  const QString no = docNumber("XT", 0, 1);
  customerReturn(no, {{"G1", 1, 100, 5, {{"01", "M", 1}}}}, 0, dated(day(0), "小王", 30));
  const qint64 id = db().scalar("select id from qmx_xsthd").toLongLong();
  open(no, id);
  EXPECT_EQ(dialog.tfpje->text(), "30");
  // isVisibleTo asks whether the field would appear if the dialog were shown. Plain isVisible
  // would be false for every field of a dialog that is never shown.
  EXPECT_FALSE(dialog.tyf->isVisibleTo(&dialog));
  dialog.dateCg->setDate(QDate::currentDate().addDays(-2));
  dialog.tfpje->setText("40");
  dialog.btnSaveClick();
  const QString moved = docNumber("XT", -2, 1);
  EXPECT_EQ(text("select gl_djh from qmx_xsthd where id=?", {id}), moved);
  // The dialog shows and takes the invoiced amount of a return as positive; the table keeps it
  // negative, so 40 typed is stored as -40.
  EXPECT_DOUBLE_EQ(number("select th_fpje from qmx_xsthd where id=?", {id}), -40);
  EXPECT_EQ(count("select count(*) from qmx_xsthspmx where gl_djh=?", {moved}), 1);
}

TEST_F(ModiDateXs, TheMoveLeavesAnAuditedDocumentOfTheSameNumberAlone) {
  const QString no = docNumber("XS", 0, 1);
  pendingSale(no, dated(day(0), "老李"));
  // The update has no condition, so it must run before the second sale is inserted. Afterwards an
  // audited and a pending sale share one number, and only the operator name tells their lines
  // apart.
  db().exec("update qmx_lsxsd set ls_status=1");
  const qint64 id = pendingSale(no, dated(day(0)));
  open(no, id);
  dialog.dateCg->setDate(QDate::currentDate().addDays(-1));
  dialog.btnSaveClick();
  EXPECT_EQ(count("select count(*) from qmx_lsxssp where gl_djh=? and a_name='老李'", {no}), 1);
  EXPECT_EQ(count("select count(*) from qmx_lsxsd where gl_djh=? and ls_status=1", {no}), 1);
  EXPECT_EQ(count("select count(*) from qmx_lsxssp where gl_djh=? and a_name='小王'", {docNumber("XS", -1, 1)}), 1);
}

TEST_F(ModiDateXs, AMoveIsWholeOrAbsentWhicheverStatementFailsOrWhereverKilled) {
  const QString no = docNumber("XS", 0, 1);
  const qint64 id = pendingSale(no, dated(day(0)));
  db().exec("update qmx_lsxsd set ht_sn='HT1' where id=?", {id});
  db().exec("insert into qmx_htgl (ht_sn, ghs_sn, gl_djh) values ('HT1', '100001', ?)", {no});
  posting::DateChange c;
  c.headerId = id;
  c.proposedNo = docNumber("XS", -1, 1);
  c.supplierSn = "100001";
  c.warehouseSn = "100001";
  const auto& kind = *documents::kindByPrefix("XS");
  // Captures c by reference, so each run uses whatever date and number c holds at that moment.
  const crash::Operation op = [&](db::Database& d) { posting::changeDocumentDate(d, kind, c); };
  c.newDate = day(-1);
  crash::killAtRandom(db(), op, crash::wholeOrAbsent(db(), op), 30);
  // Points the same operation at a second target, two days back, so the statement failures are
  // tried on a move of their own.
  c.newDate = day(-2);
  c.proposedNo = docNumber("XS", -2, 1);
  EXPECT_GT(crash::failEachStatement(db(), op, crash::wholeOrAbsent(db(), op)), 3);
}

// The sales window's pending tab opens the dialog on its selected sale.
class SpxsRedate : public ModiDateXs {
 protected:
  // The form is created here rather than as a plain member, so that the database, the login and
  // the date permission are in place before its constructor runs.
  void SetUp() override {
    ModiDateXs::SetUp();
    settings::canChangeDocDate = true;
    form = std::make_unique<TF_Spxs>();
    form->FormActivate();
  }
  // The form is destroyed before the base fixture takes down what it works on, and the modal
  // runner is cleared so that it cannot reach a later test.
  void TearDown() override {
    windowing::setModalRunner(nullptr);
    form.reset();
    ModiDateXs::TearDown();
  }
  std::unique_ptr<TF_Spxs> form;
};

TEST_F(SpxsRedate, AnEmptyEntryTabNeverTakesTheLinesOfASaleRedatedToItsNumber) {
  const QString yesterdayNo = docNumber("XS", -1, 1);
  pendingSale(yesterdayNo, dated(day(-1)));
  const QString entryNo = form->docNo();
  // Yesterday's sale does not count towards today's serials, so the entry tab holds 10001 while no
  // line is stored under it. Judged by the tables alone, that number looks free.
  ASSERT_EQ(entryNo, docNumber("XS", 0, 1));
  // Runs in place of the modal loop when the pending tab opens its dialog. The cast is unchecked
  // and relies on that dialog being TF_ModiDateXs.
  windowing::setModalRunner([](QWidget& d) {
    auto& dialog = static_cast<TF_ModiDateXs&>(d);
    dialog.dateCg->setDate(QDate::currentDate());
    dialog.btnSaveClick();
  });
  // The search fills the list first, because the date button works on the selected sale.
  form->pendingTab()->btnSearch2Click();
  form->pendingTab()->btn_DateClick();
  const QString moved = text("select gl_djh from qmx_lsxsd");
  EXPECT_NE(moved, entryNo) << "the entry tab's number is not free for the move";
  EXPECT_EQ(count("select count(*) from qmx_lsxssp where gl_djh=?", {moved}), 1);

  // The entry tab's next lines stay its own, and its save keeps them apart.
  posting::LineInput line;
  line.goodsSn = "G1";
  line.amounts.qty = 1;
  line.cells = {{"01", "M", 1}};
  form->store().addLine(form->docNo(), day(0), line);
  EXPECT_EQ(count("select count(*) from qmx_lsxssp where gl_djh=?", {moved}), 1);
  EXPECT_EQ(count("select count(*) from qmx_lsxssp where gl_djh=?", {form->docNo()}), 1);
}

class ModiDate : public SalesTest {
 protected:
  void TearDown() override {
    state::resetHandOver();
    SalesTest::TearDown();
  }
  // This dialog gets only a number and a date, no row id. It proposes a number and signals the
  // save through state::handoverTag; the move itself is left to the opener.
  void open(const QString& no, const QString& date) {
    dialog.setDocument(no, date);
    dialog.FormActivate();
  }
  TF_ModiDate dialog;
};

TEST_F(ModiDate, ProposesTheNextNumberOfTheKindsLinesForTheChosenDate) {
  // A line without any header is enough to occupy yesterday's 10003, so the next transfer is
  // 10004. The kinds with no lines that day start at 10001 whatever serial was shown, and the
  // unknown prefix ZZ keeps its number.
  db().exec("insert into qmx_dbsp (gl_djh, g_sn, db_sl, a_name) values (?, 'G1', 1, '小王')",
            {docNumber("DB", -1, 3)});
  struct Case {
    QString shown;
    QString proposed;
  };
  const Case cases[] = {{docNumber("DB", 0, 1), docNumber("DB", -1, 4)},
                        {docNumber("JH", 0, 2), docNumber("JH", -1, 1)},
                        {docNumber("CJ", 0, 2), docNumber("CJ", -1, 1)},
                        {"ZZ26121610001", "ZZ26121610001"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown.toStdString());
    open(c.shown, day(0));
    dialog.dateCg->setDate(QDate::currentDate().addDays(-1));
    EXPECT_EQ(dialog.gldjh->text(), c.proposed);
  }
}

TEST_F(ModiDate, NoToAFutureDateRestoresBothAndSaveHandsBackOne) {
  const QString no = docNumber("BS", 0, 1);
  open(no, day(0));
  dialog.dateCg->setDate(QDate::currentDate().addDays(-2));
  // The answer is queued beforehand because the question comes up inside the setDate call that
  // follows.
  messages->answer(msg::Answer::No);
  dialog.dateCg->setDate(QDate::currentDate().addDays(3));
  // Refusing returns to the date the dialog was opened with, not to the one chosen just before,
  // two days back.
  EXPECT_EQ(dialog.chosenDate(), day(0));
  EXPECT_EQ(dialog.gldjh->text(), no);
  EXPECT_TRUE(messages->texts().value(0).startsWith("您选择的日期：" + day(3)));
  EXPECT_TRUE(state::handoverTag.isEmpty());
  dialog.btnSaveClick();
  EXPECT_EQ(state::handoverTag, "1");
  EXPECT_EQ(dialog.gldjh->text(), no);
}

TEST_F(ModiDate, TheOpenersMoveTakesNeitherItsEntryNumberNorAnotherDocumentsRows) {
  const QString pendingNo = docNumber("DB", -1, 1);
  db().exec("insert into qmx_dbsp (gl_djh, g_sn, db_sl, a_name) values (?, 'G1', 1, '小王')", {pendingNo});
  const qint64 id = db().scalar("insert into qmx_kcdbd (gl_djh, db_dbrq, db_status, a_name, ck_out, ck_in) "
                                "values (?, ?, 0, '小王', '100001', '100001') returning id",
                                {pendingNo, day(-1)})
                        .toLongLong();
  const QString entryNo = docNumber("DB", 0, 1);
  posting::Redate r;
  r.headerId = id;
  r.newDate = day(0);
  r.proposedNo = entryNo;
  // No row is stored under the entry number, so only avoidNo can rule it out. The proposal 10001
  // is passed over and the document gets 10002.
  r.avoidNo = entryNo;
  const posting::RedateResult res = posting::moveToDate(db(), *documents::kindByPrefix("DB"), r);
  EXPECT_EQ(res.docNo, docNumber("DB", 0, 2));
  EXPECT_EQ(text("select gl_djh || '/' || db_dbrq from qmx_kcdbd"), res.docNo + "/" + day(0));
  EXPECT_EQ(text("select gl_djh from qmx_dbsp"), res.docNo);
  // Once the status is no longer pending, the same request must throw instead of moving the
  // transfer again.
  db().exec("update qmx_kcdbd set db_status=1");
  EXPECT_THROW(posting::moveToDate(db(), *documents::kindByPrefix("DB"), r), UserError);
}

}  // namespace
