// Printing and export of the purchase receipt: real PDFs from the report
// engine read back as text, the template chosen per print, the style
// chooser, continuous printing, the list report and the workbooks written.
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/documents/docprint.h"
#include "coreui/documents/pendingtab.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/sheet/sheet.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/windowing.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgjh_print.h"
#include "shell/settings/prinsele.h"
#include "tests/report/pdftools.h"
#include "tests/support/fixture.h"

namespace {

// What reached the operator from one print or preview.
struct Output {
  // Set by which hook caught the report: showReport records true, printReport false.
  bool preview = false;
  QString file;     // the template the report was read from, "" = built-in
  // Kept exactly as the report variable holds it, quotes included, so a comparison has to put
  // single quotes around the number.
  QString djh;      // the number the report was filled for
  // One entry per placed object, taken after the expressions were evaluated, so an entry is the
  // whole text of one box, not a line or a word.
  QStringList drawn;  // every text placed on the pages
  // Whether Q_GoodsPrin was open while the report was being rendered. The tests compare this with
  // its state after the print, when it must be closed again.
  bool linesOpen = false;
  // The printer's running() at the moment of output, which is true for documents of a continuous
  // run.
  bool running = false;
};

// Fixture that opens the purchase window on a small set of master data and replaces the places
// where printing would leave the program: preview, printer, printer dialog, file dialog and modal
// chooser. Each replacement records what arrived or returns a prepared answer, so a test sets the
// answers, calls the form's printer and then reads outputs and the counters.
class CgjhPrint : public testsupport::ProgramFolderTest {
 protected:
  // The order matters: the base prepares the environment, then settings, master rows and templates
  // are put in place, and the form is built and activated after them so that it starts from this
  // data.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    state::curOperatorName = "张三";
    settings::canSeeCost = true;
    settings::cName = "好衣坊";
    db().exec("insert into qmx_ghsxx (ghs_sn,ghs_name,ghs_lxr,ghs_tele,ghs_address) values "
              "('200001','华南布行','王经理','020-1234','广州中山路1号')");
    db().exec("insert into qmx_ckxx (ck_sn,ck_name) values ('200001','二号仓')");
    db().exec("insert into qmx_user (u_sn,u_name,u_cg,u_jy) values ('200001','李四',1,0)");
    db().exec("insert into qmx_color (color_sn,color_name) values ('01','红')");
    db().exec("insert into qmx_cm (cm_sn,cm_name) values ('M','M'),('L','L')");
    db().exec("insert into qmx_goods (g_sn,g_name,dw_name,g_sptm,g_pjjj,g_scjj,g_jj,g_kc,g_gdcbj,g_cgpl) values "
              "('G1','衬衫','件','6900001',5,6,7,0,0,0)");
    db().exec("insert into qmx_tm (tm_tm,g_sn,color_sn,cm_sn) values ('6900001','G1','01','M'),"
              "('6900002','G1','01','L')");
    // The templates are copied from the source tree, so the tests render the real layouts. A
    // failed copy is fatal here, and the test body is then not run.
    for (const char* f : {"cgjh.fr3", "cgjh2.fr3", "cgjh3.fr3"})
      ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/" + f,
                              folder->file(QString("report/") + f)));
    settings::csShdj = "0";
    settings::csCgje = "1";  // the paid amount stays what is typed: 0
    form = std::make_unique<TF_Cgjh>();
    form->FormActivate();
    form->warehouseBox()->setCode("200001");
    form->handlerBox()->setCode("200001");
    form->setPartner("200001", "华南布行");
    // The replaceable hooks belong to TemplatePrinter, not to the type the form hands out, hence
    // the cast. The pointer is not owned and refers to the printer the form has now; after
    // setPrinter it must not be used.
    printer = dynamic_cast<docprint::TemplatePrinter*>(form->printer());
    ASSERT_NE(printer, nullptr);
    // Builds a hook for either direction. The inner lambda keeps its own copy of preview, so both
    // hooks can share this code and still be told apart in the result.
    auto capture = [this](bool preview) {
      return [this, preview](report::Report& r) {
        Output o;
        o.preview = preview;
        // Reduced to the bare file name so tests need not know the temporary folder; an empty name
        // stays empty and marks the built-in layout.
        o.file = r.fileName().isEmpty() ? QString() : QFileInfo(r.fileName()).fileName();
        o.djh = r.variable("djh");
        for (const report::PreparedPage& page : r.prepare().pages)
          for (const report::PlacedObject& p : page.objects) o.drawn << p.object.text;
        // Read inside the hook because the dataset and the running flag hold these values only
        // while the print is under way.
        o.linesOpen = dm().dataset("Q_GoodsPrin").isActive();
        o.running = printer->running();
        // The PDF is numbered before push_back, so its number equals the index the output is about
        // to get: with outputs empty the file is 0.pdf and belongs to outputs[0].
        if (pdfWanted) r.exportPdf(folder->file(QString("tmp/%1.pdf").arg(outputs.size())));
        outputs.push_back(o);
      };
    };
    printer->showReport = capture(true);
    // Reports success to the caller; a run of several documents stops at the first one that could
    // not be printed.
    printer->printReport = [this, capture](report::Report& r) {
      capture(false)(r);
      return true;
    };
    printer->askPrinter = [this] {
      ++dialogs;
      return dialogAnswer;
    };
    // Returns whatever the test put in exportPath; an empty string stands for a cancelled file
    // dialog.
    printer->askExportPath = [this] {
      ++pathAsks;
      return exportPath;
    };
    // Runs in place of a modal loop, so no test waits for a click. The cast to a reference throws
    // for any window other than the chooser, which makes an unexpected dialog fail the test. The
    // count goes up even when no option is clicked.
    windowing::setModalRunner([this](QWidget& w) {
      auto& chooser = dynamic_cast<TF_PrinSele&>(w);
      chooser.activate();
      if (pick >= 0) chooser.optionClick(pick);
      ++choosers;
    });
  }
  // The runner captured this fixture, so it is taken out first. The form goes before the base
  // tears down its environment, and the global operator name and settings are reset so they don't
  // leak into the next test.
  void TearDown() override {
    windowing::setModalRunner(nullptr);
    form.reset();
    state::curOperatorName.clear();
    settings::resetDefaults();
    ProgramFolderTest::TearDown();
  }
  // Puts the code in the box and calls the key handler directly, so no key event or focus is
  // needed. In these tests one scan adds one piece of the goods.
  void scan(const QString& code) {
    form->barcodeBox()->setText(code);
    form->tSptmKeyDown(code);
  }
  // A stored pending receipt with one line of two cells at 12.5.
  void storedReceipt(const QString& no, const QString& date, double payable, double paid,
                     const QString& checker = {}) {
    // A checker decides three columns together: with one, the status is 1 and the check date
    // equals the receipt date; without one, the status is 0 and both checker and check date are
    // empty. The payable amount is stored as given and is not derived from the line below.
    db().exec("insert into qmx_jhd (j_sn,ghs_sn,ck_sn,u_sn,j_jhrq,j_yfje,j_sfje,j_status,j_checker,j_chkrq,"
              "a_name,j_sn2,j_note) values (?,'200001','200001','200001',?,?,?,?,?,?,'张三','YS-9','按时到货')",
              {no, date, payable, paid, checker.isEmpty() ? 0 : 1, checker, checker.isEmpty() ? "" : date});
    // The new id is needed at once, because the line and its size cells are tied together by it.
    const int id = db().query("insert into qmx_jhsp (j_sn,g_sn,jh_dj,jh_taxdj,jh_sl,jh_zje,a_name) "
                              "values (?,'G1',12.5,12.5,3,37.5,'张三') returning id",
                              {no})
                       .value(0, "id")
                       .toInt();
    db().exec("update qmx_jhsp set tid=? where id=?", {id, id});
    // Two pieces in M and one in L make the 3 stored on the line, and 3 × 12.5 gives its 37.5.
    db().exec("insert into qmx_jhspmx (gl_djh,g_sn,color_sn,cm_sn,t_sl,tid,a_name) values "
              "(?,'G1','01','M',2,?,'张三'),(?,'G1','01','L',1,?,'张三')",
              {no, id, no, id});
  }
  // Takes the same index as outputs, and finds a file only if pdfWanted was set before that print.
  QString pdfText(int index) { return pdftools::text(folder->file(QString("tmp/%1.pdf").arg(index))); }
  // Compares the whole note, so an entry with any further text in it would not be counted.
  int logCount(const QString& sentence) {
    return db().scalar("select count(*) from qmx_log where log_note = ?", {sentence}).toInt();
  }
  // Matches the complete text of one box, spaces included. To look for a part of a text, the tests
  // join drawn and search the result.
  static bool drew(const Output& o, const QString& text) { return o.drawn.contains(text); }

  std::unique_ptr<TF_Cgjh> form;
  docprint::TemplatePrinter* printer = nullptr;
  std::vector<Output> outputs;
  // Off by default, since most checks can read drawn without writing a PDF.
  bool pdfWanted = false;
  bool dialogAnswer = true;
  int dialogs = 0, choosers = 0, pathAsks = 0;
  int pick = -1;  // the chooser's option the operator clicks; -1 none
  QString exportPath;
};

// Nothing is entered in the window for this document, so what is printed has to come from the
// database. The payable 37.5 must appear both in figures and in Chinese capitals, 叁拾柒元伍角, and the
// paid 0 as 零元整.
TEST_F(CgjhPrint, AStoredReceiptPrintsFromItsStoredValues) {
  storedReceipt("CJ26030210001", "2026-03-02", 37.5, 0, "王五");
  pdfWanted = true;
  form->printer()->viewStored("CJ26030210001");
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_TRUE(outputs[0].preview);
  EXPECT_TRUE(outputs[0].linesOpen);
  // The lines were open during the report and must be closed once the call returns.
  EXPECT_FALSE(dm().dataset("Q_GoodsPrin").isActive());
  const QString text = pdfText(0);
  for (const char* expected : {"单号：CJ26030210001", "供货商：华南布行", "联系人：王经理", "地址：广州中山路1号",
                               "合计数量：3", "合计金额：37.50", "应付叁拾柒元伍角", "实付零元整", "备注：按时到货",
                               "审核：王五 2026-03-02", "衬衫"})
    EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
  EXPECT_EQ(logCount("打印采购进货单"), 1);
}

// No receipt row exists yet, so number, date, note and amounts can come only from the window. Two
// scans at 5 give a quantity of 2 and a payable of 10.00, in capitals 壹拾元整.
TEST_F(CgjhPrint, TheEntryTabPrintsTheWindowsValuesBeforeTheSave) {
  scan("6900001");
  scan("6900002");
  form->noteBox()->setText("加急");
  form->dateBox()->setDate(QDate(2026, 3, 5));
  // Read after the date was set, because the number carries it: 2026-03-05 gives the start
  // CJ260305.
  const QString no = form->docNo();
  ASSERT_TRUE(no.startsWith("CJ260305"));
  pdfWanted = true;
  form->printer()->printEntry(true);
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(dialogs, 0);  // a preview asks for no printer
  const QString text = pdfText(0);
  for (const QString& expected :
       {"单号：" + no, QString("供货商：华南布行"), QString("电话：020-1234"), QString("日期：2026-03-05"),
        QString("仓库：二号仓"), QString("经办人：李四"), QString("应付：10.00"), QString("大写：应付壹拾元整"),
        QString("实付零元整"), QString("备注：加急"), QString("合计数量：2")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
  // Not audited: nobody after the checker's caption, no date, no discount.
  EXPECT_TRUE(drew(outputs[0], "制单：张三    审核： ")) << outputs[0].drawn.join('|').toStdString();
  EXPECT_TRUE(drew(outputs[0], "应付：10.00    实付：0.00    优惠："));
  EXPECT_FALSE(dm().dataset("Q_GoodsPrin").isActive());
  // The entry tab keeps its document.
  EXPECT_EQ(form->docNo(), no);
  EXPECT_EQ(docprint::shownRowCount(form->entryGrid()), 2);
}

TEST_F(CgjhPrint, TextsPrintAsTheyStandWhateverQuotesAndBracketsTheyHold) {
  // The boxes drop quotes as they are typed, but names and addresses read
  // from the master data may hold them: each must print as text, never be
  // read as part of the template's expressions.
  storedReceipt("CJ26030210001", "2026-03-02", 37.5, 0);
  // Each text would go wrong in its own way if it were pasted into an expression: a bracketed name
  // would be replaced, a quote would end the literal early, a doubled quote could shrink to one,
  // the SUM would be calculated, and a single quote would leave the literal open.
  const QString texts[] = {"It's [ghsName]", "a'+ghsName+'b", "''", "[SUM(frxDBDataset1.\"t_sl\")]", "'"};
  for (const QString& t : texts) {
    outputs.clear();
    db().exec("update qmx_ckxx set ck_name = ?", {t});
    db().exec("update qmx_ghsxx set ghs_address = ?", {t});
    db().exec("update qmx_jhd set j_note = ?", {t});
    // The master rows changed under the open form, so it is activated and its header filled again
    // before printing.
    form->FormActivate();
    form->warehouseBox()->setCode("200001");
    form->handlerBox()->setCode("200001");
    form->setPartner("200001", "华南布行");
    scan("6900001");
    form->noteBox()->setText("加急(" + t + ")");
    form->printer()->printEntry(true);
    form->printer()->viewStored("CJ26030210001");
    ASSERT_EQ(outputs.size(), 2u);
    for (const Output& o : outputs) {
      const QString all = o.drawn.join('|');
      // The warehouse shares its box with the handler, so this also shows that the text after the
      // inserted name survives.
      EXPECT_TRUE(all.contains("仓库：" + t + "    经办人：李四")) << t.toStdString() << "\n" << all.toStdString();
      EXPECT_TRUE(drew(o, "地址：" + t)) << t.toStdString() << "\n" << all.toStdString();
    }
    // Compared with what the box holds, not with t, because the box may have dropped quotes; the
    // stored note below must match t in full.
    EXPECT_TRUE(drew(outputs[0], "备注：" + form->noteBox()->text())) << t.toStdString();
    EXPECT_TRUE(drew(outputs[1], "备注：" + t)) << t.toStdString();
  }
}

// Without the chooser the login's file is printed, except that cgjh3.fr3 becomes cgjh2.fr3 when
// costs may not be seen. Option 0 gives cgjh.fr3 with the right and cgjh2.fr3 without it; option 1
// gives cgjh2.fr3. A pick outranks the login's file: cgjh3.fr3 with option 0 prints cgjh.fr3.
TEST_F(CgjhPrint, TheTemplateFollowsTheRightTheLoginAndTheChooser) {
  struct Case {
    const char* what;
    bool canSeeCost;
    const char* loginFile;  // as the login sets it from the right and cs_cs018
    int pick;               // -1: no chooser
    const char* printed;
  } cases[] = {
      {"default", true, "cgjh.fr3", -1, "cgjh.fr3"},
      {"merged sizes", true, "cgjh3.fr3", -1, "cgjh3.fr3"},
      {"no cost, merged sizes", false, "cgjh3.fr3", -1, "cgjh2.fr3"},
      {"no cost, receipt picked", false, "cgjh2.fr3", 0, "cgjh2.fr3"},
      {"receipt without prices picked", true, "cgjh.fr3", 1, "cgjh2.fr3"},
      {"receipt picked over merged sizes", true, "cgjh3.fr3", 0, "cgjh.fr3"},
  };
  storedReceipt("CJ26030210001", "2026-03-02", 37.5, 37.5);
  for (const Case& c : cases) {
    outputs.clear();
    settings::canSeeCost = c.canSeeCost;
    settings::purchaseReportFile = c.loginFile;
    // The chooser is switched on only for cases that pick something, so -1 really tests the path
    // without it.
    settings::csCs011 = c.pick >= 0 ? "1" : "0";
    pick = c.pick;
    form->printer()->viewStored("CJ26030210001");
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].file, c.printed) << c.what;
    // Without the right, nothing of a price reaches the page.
    if (!c.canSeeCost) {
      // Looking for 37.5 in the joined text also catches 37.50, the form in which amounts are
      // printed.
      EXPECT_FALSE(outputs[0].drawn.join('|').contains("37.5")) << c.what;
    }
  }
}

// No option is clicked here, and the prints still go out. Four single calls open the chooser four
// times; the run of two adds two outputs, making six, but no further chooser.
TEST_F(CgjhPrint, TheChooserAsksBeforeEveryPrintButNeverInAContinuousRun) {
  settings::csCs011 = "1";
  scan("6900001");
  storedReceipt("CJ26030210001", "2026-03-02", 37.5, 37.5);
  storedReceipt("CJ26030210002", "2026-03-02", 37.5, 37.5);
  form->printer()->printEntry(false);
  form->printer()->printEntry(true);
  form->printer()->viewStored("CJ26030210001");
  form->printer()->printStored("CJ26030210001");
  EXPECT_EQ(choosers, 4);
  form->printer()->printAll({"CJ26030210001", "CJ26030210002"});
  EXPECT_EQ(choosers, 4);
  EXPECT_EQ(outputs.size(), 6u);
  EXPECT_TRUE(state::printStyleKind.isEmpty());  // the tag is cleared after the chooser
}

TEST_F(CgjhPrint, PrintingFromTheEntryTabAsksForThePrinterFirst) {
  // An empty entry grid prints nothing and asks nothing.
  form->printer()->printEntry(false);
  form->printer()->printEntry(true);
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(outputs.empty());

  scan("6900001");
  dialogAnswer = false;
  form->printer()->printEntry(false);
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(outputs.empty());
  EXPECT_EQ(logCount("打印采购进货单"), 0);  // cancelled before anything was read

  dialogAnswer = true;
  form->printer()->printEntry(false);
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_FALSE(outputs[0].preview);
  // The number reaches the template as a quoted string literal, so the quotes are part of the
  // expected value.
  EXPECT_EQ(outputs[0].djh, "'" + form->docNo() + "'");
  EXPECT_FALSE(dm().dataset("Q_GoodsPrin").isActive());

  // A stored document prints without any dialog.
  storedReceipt("CJ26030210001", "2026-03-02", 37.5, 37.5);
  form->printer()->printStored("CJ26030210001");
  // One dialog was cancelled and one accepted, both for the entry tab; the stored print adds none.
  EXPECT_EQ(dialogs, 2);
  ASSERT_EQ(outputs.size(), 2u);
  EXPECT_FALSE(outputs[1].preview);
}

TEST_F(CgjhPrint, ContinuousPrintingPrintsEveryListedDocumentInListOrder) {
  const QString question = "您的操作将打印当前查询中的所有单据，\r\n\r\n将直接打印不做预览，确认打印吗？";
  PendingTab* tab = form->pendingTab();
  // The search finds nothing, so the button must return before asking its question.
  tab->btnSearch2Click();
  tab->btn_LxdyClick();
  EXPECT_TRUE(messages->entries().isEmpty());
  EXPECT_TRUE(outputs.empty());

  // Listed by date: the numbers come out in another order than stored.
  storedReceipt("CJ26030410001", "2026-03-04", 37.5, 37.5);
  storedReceipt("CJ26030210001", "2026-03-02", 37.5, 37.5);
  storedReceipt("CJ26030310001", "2026-03-03", 37.5, 37.5);
  const QStringList listed = {"CJ26030210001", "CJ26030310001", "CJ26030410001"};
  // The list shows the result of the last search, so the receipts stored since then need a new
  // one.
  tab->btnSearch2Click();
  // The answer is queued before the click, because the question is asked and answered inside that
  // call.
  messages->answer(msg::Answer::No);
  tab->btn_LxdyClick();
  EXPECT_EQ(messages->texts(), QStringList{question});
  EXPECT_TRUE(outputs.empty());

  messages->clear();
  messages->answer(msg::Answer::Yes);
  tab->btn_LxdyClick();
  EXPECT_EQ(messages->texts(), QStringList{question});  // asked once
  ASSERT_EQ(outputs.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(outputs[size_t(i)].preview);
    // True during each document and false once the run has ended, as checked after the loop.
    EXPECT_TRUE(outputs[size_t(i)].running);
    EXPECT_TRUE(outputs[size_t(i)].linesOpen);
    EXPECT_TRUE(drew(outputs[size_t(i)], "单号：" + listed[i])) << i;
  }
  EXPECT_FALSE(printer->running());
  EXPECT_FALSE(dm().dataset("Q_GoodsPrin").isActive());
  // One entry per printed document; the refused run before it left none.
  EXPECT_EQ(logCount("打印采购进货单"), 3);
}

TEST_F(CgjhPrint, WithoutAPrinterTheOperatorHearsThatNothingWasPrinted) {
  // With a printer installed the documents would really be printed and the expected message would
  // not come.
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a printer is installed here";
  storedReceipt("CJ26030210001", "2026-03-02", 37.5, 37.5);
  storedReceipt("CJ26030210002", "2026-03-02", 37.5, 37.5);
  // The hooks from SetUp were set on the earlier printer, so this new one prints for real.
  form->setPrinter(makeCgjhPrinter(*form));  // the real printing, not the test's
  form->printer()->printStored("CJ26030210001");
  EXPECT_EQ(messages->texts(), QStringList{"没有可用的打印机！"});
  // A run stops at the first document it cannot print.
  messages->clear();
  // Two documents but a single message: had the run gone on, the text would be listed twice.
  form->printer()->printAll({"CJ26030210001", "CJ26030210002"});
  EXPECT_EQ(messages->texts(), QStringList{"没有可用的打印机！"});
  EXPECT_FALSE(dm().dataset("Q_GoodsPrin").isActive());
}

TEST_F(CgjhPrint, AMissingTemplateKeepsTheLayoutTheReportHas) {
  storedReceipt("CJ26030210001", "2026-03-02", 37.5, 0);
  // Removes the templates before the first print, so no layout has been read yet that could be
  // kept.
  QDir(folder->file("report")).removeRecursively();
  // At first use: the window's own layout.
  form->printer()->viewStored("CJ26030210001");
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_TRUE(outputs[0].file.isEmpty());
  for (const char* expected : {"采购进货单", "单号：CJ26030210001", "仓库名称：二号仓", "购货\n单位", "华南布行", "合计",
                               "3", "37.50", "应付金额：叁拾柒元伍角    实付金额：零元整", "操作员：张三    收货人："})
    EXPECT_TRUE(drew(outputs[0], expected)) << expected << "\n" << outputs[0].drawn.join('|').toStdString();

  // After a template was read, its layout stays when the file goes.
  QDir().mkpath(folder->file("report"));
  ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/cgjh.fr3", folder->file("report/cgjh.fr3")));
  form->printer()->viewStored("CJ26030210001");
  QFile::remove(folder->file("report/cgjh.fr3"));
  form->printer()->viewStored("CJ26030210001");
  ASSERT_EQ(outputs.size(), 3u);
  // This caption and amount in one box belong to the template; the built-in layout draws 合计 and
  // 37.50 as separate boxes. Finding it shows that the layout read earlier is still in use.
  EXPECT_TRUE(drew(outputs[2], "合计金额：37.50"));
  EXPECT_TRUE(drew(outputs[2], "单号：CJ26030210001"));
  EXPECT_TRUE(messages->entries().isEmpty());
}

// The sums are 1234.5 + 37.5 = 1,272.00 payable and 1000 + 0.25 = 1,000.25 paid, so both the
// adding and the thousands separator are checked.
TEST_F(CgjhPrint, ThePendingListPrintsWithItsSums) {
  storedReceipt("CJ26030210001", "2026-03-02", 1234.5, 1000);
  storedReceipt("CJ26030210002", "2026-03-03", 37.5, 0.25);
  form->pendingTab()->btnSearch2Click();
  form->pendingTab()->btn_PrinClick();
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_TRUE(outputs[0].preview);
  const QString all = outputs[0].drawn.join('|');
  for (const char* expected : {"采购审核单据清单", "单据号", "原始单号", "CJ26030210002", "华南布行", "YS-9", "合计",
                               "1,272.00", "1,000.25"})
    EXPECT_TRUE(outputs[0].drawn.contains(expected)) << expected << "\n" << all.toStdString();
  // Only the date is compared, in the joined text, since the time of day depends on when the test
  // runs.
  EXPECT_TRUE(all.contains("打印时间：" + QDate::currentDate().toString("yyyy-MM-dd"))) << all.toStdString();

  // The report through the engine's PDF, read back.
  const report::Report r =
      docprint::listReport("采购审核单据清单", {{"单据号", "j_sn"}, {"应付金额", "j_yfje", 1, report::HAlign::Right, "#,##0.00"}},
                           {"j_yfje"}, db().query("select j_sn, j_yfje from qmx_jhd"), QDateTime(QDate(2026, 3, 4), QTime(9, 30)));
  r.exportPdf(folder->file("tmp/list.pdf"));
  const QString text = pdftools::text(folder->file("tmp/list.pdf"));
  EXPECT_TRUE(text.contains("打印时间：2026-03-04 09:30:00")) << text.toStdString();
  EXPECT_TRUE(text.contains("1,272.00")) << text.toStdString();
}

TEST_F(CgjhPrint, TheEntryGridExportsToAWorkbookAsShown) {
  scan("6900001");
  scan("6900002");
  exportPath = folder->file("tmp/进货单.xls");
  form->printer()->exportEntry();
  // The name asked for ends in .xls, but the workbook is written as .xlsx, and the message must
  // name the file actually written.
  const QString written = folder->file("tmp/进货单.xlsx");
  EXPECT_EQ(messages->last(), msg::writtenText(written));
  const sheet::Table t = sheet::readSheet(written);
  const grid::GridView* g = form->entryGrid();
  // Hidden columns are left out of the workbook, and the rest keep the order and captions of the
  // grid. The count is asserted first because the loop indexes both sides.
  ASSERT_EQ(int(t.columns.size()), int(g->visibleColumns().size()));
  for (int c = 0; c < int(t.columns.size()); ++c)
    EXPECT_EQ(t.columns[c], g->model()->caption(g->model()->columnIndex(g->visibleColumns()[c])));
  ASSERT_GE(t.size(), 2);  // the lines, and the footer when the grid shows one
  EXPECT_EQ(t.text(0, "商品编号"), "G1");
  EXPECT_EQ(t.text(1, "尺码"), "L");
  // The goods row holds 5, 6 and 7 in g_pjjj, g_scjj and g_jj, so a price of 5 shows that the
  // first was used.
  EXPECT_DOUBLE_EQ(t.number(0, "单价"), 5);
  // The amount must be a numeric cell, not text that merely looks like a number.
  EXPECT_TRUE(sheet::isNumber(t.value(0, "总金额")));

  // Cancelling the file dialog writes nothing and says nothing.
  exportPath.clear();
  messages->clear();
  form->printer()->exportEntry();
  // One request per export: the cancelled call did ask for a path and then stopped.
  EXPECT_EQ(pathAsks, 2);
  EXPECT_TRUE(messages->entries().isEmpty());
}

}  // namespace
