/*
 * Runs the contract entry dialog and the save function behind it against a test database and
 * program folder. A dialog test builds a HandOver carrying the mode and the partner kind, calls
 * FormActivate to load the form, works the widgets and then checks qmx_htgl and the code handed
 * back. The HandOver must come before FormActivate, which takes its mode from that state. The file
 * test skips the dialog and calls saveContract with a fixed time, so the stored names can be
 * foretold.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "core/state/state.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"
#include "masterdata/contracts/rules/contractstore.h"
#include "masterdata/contracts/htgl_sele.h"
#include "platform/grid/gridview.h"
#include "platform/ui/forms.h"
#include "tests/masterdata_contracts/contractsfixture.h"

namespace {


class SeleTest : public ContractsTest {
 protected:
  // Pins the dialog's clock before FormActivate, so that the default date and the ht_rq saved from
  // it (2024-03-05 in the add test) do not depend on the day of the run.
  TF_Htgl_Sele& dialog() {
    TF_Htgl_Sele& d = forms::get<TF_Htgl_Sele>();
    d.today = [] { return kToday; };
    return d;
  }
  QStringList comboTexts(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
  }
  // Saves straight through the rules, giving the dialog tests a contract to open. The date
  // 2024-03-01 differs from kToday, so a form that kept its default date would be noticed.
  QString addContract(const QString& type, const QString& file) {
    contracts::ContractInput in{type, {}, "100002", "面料采购合同", "100002", "2024-03-01", "首批", file};
    return contracts::saveContract(db(), in, "admin").sn;
  }
};

}  // namespace

// Each refused click on OK leaves one fault fewer, so the message shows which check comes first:
// partner, then contract name, then handler. The table stays empty until all three pass.
TEST_F(SeleTest, AddChecksInOrderPicksThePartnerAndHandsTheNewCodeBack) {
  TF_Htgl_Sele& d = dialog();
  state::HandOver h{{state::editMode, "add"}, {state::detailTable, "0"}};
  // The code is not among the values set above, so it has to be registered for h.result to return
  // it after the save.
  h.handBack(state::handOverText);
  d.FormActivate();
  EXPECT_EQ(comboTexts(d.comUser), QStringList({"默认员工", "张经办"}));
  EXPECT_EQ(d.comUser->currentIndex(), 0);
  EXPECT_EQ(d.tdate->date(), kToday);
  EXPECT_TRUE(d.tghsname->text().isEmpty() && d.tpath->text().isEmpty() && d.LFujian->text().isEmpty());

  // Name and partner are both missing here; the partner message shows that this check runs first.
  d.tname->setText("  ");
  d.btnOk->click();
  EXPECT_EQ(messages->last(), "必须选择合同单位！");

  // The picker: forbidden suppliers are left out; name, pinyin, code,
  // telephone and address are searched without regard to case.
  d.btnGhs->click();
  ASSERT_TRUE(d.pickerShown());
  EXPECT_EQ(d.pickerGrid->recordCount(), 2);
  for (const char* key : {"hnml", "8888", "白云", "100002"}) {
    d.tkey->setText(key);
    EXPECT_EQ(d.pickerGrid->recordCount(), 1) << key;
  }
  // Searches the forbidden supplier by its own name, so an empty grid can come only from the
  // exclusion.
  d.tkey->setText("停用");
  EXPECT_EQ(d.pickerGrid->recordCount(), 0);
  // The same key as "hnml" above, now in capitals, has to leave the same single row for confirmKey
  // to take.
  d.tkey->setText("HNML");
  d.confirmKey();  // F5 takes the row while the picker is shown
  EXPECT_FALSE(d.pickerShown());
  EXPECT_EQ(d.tghsname->text(), "华南面料厂");
  EXPECT_EQ(d.partnerSn, "100002");
  EXPECT_EQ(count("select count(*) from qmx_htgl"), 0);

  d.btnOk->click();
  EXPECT_EQ(messages->last(), "合同名称必须填写！");
  // The spaces around the name must be gone in ht_name below, while the inner space and brackets
  // of the note survive.
  d.tname->setText(" 面料采购合同 ");
  // With partner and name now valid, clearing the handler leaves that check as the sole reason for
  // refusal.
  d.comUser->setCurrentIndex(-1);
  d.btnOk->click();
  EXPECT_EQ(messages->last(), "请选择经办人！");
  EXPECT_EQ(count("select count(*) from qmx_htgl"), 0);
  EXPECT_TRUE(d.btnOk->isEnabled());

  // Index 1 is 张经办, whose code 100002 is expected in u_sn; index 0 would give 100001.
  d.comUser->setCurrentIndex(1);
  d.tnote->setPlainText(" 首批 (100件) ");
  d.btnOk->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(h.result(state::handOverText), "100001");
  const db::ResultSet r = db().query("select * from qmx_htgl");
  ASSERT_EQ(r.size(), 1);
  EXPECT_EQ(r.text(0, "ht_sn"), "100001");
  EXPECT_EQ(r.text(0, "ht_name"), "面料采购合同");
  // Initials of the syllables of the trimmed name: 面料采购合同 gives MLCGHT.
  EXPECT_EQ(r.text(0, "ht_jm"), "MLCGHT");
  EXPECT_EQ(r.text(0, "ht_note"), "首批 (100件)");
  EXPECT_EQ(r.text(0, "ht_rq"), "2024-03-05");
  EXPECT_EQ(r.text(0, "ht_type"), "ghs");
  EXPECT_EQ(r.text(0, "u_sn"), "100002");
  EXPECT_EQ(r.text(0, "ghs_sn"), "100002");
  EXPECT_EQ(r.text(0, "a_name"), "admin");
  // Neither a file nor an FTP server: nothing stored, no path.
  EXPECT_EQ(r.text(0, "ht_path") + r.text(0, "ht_fujian") + r.text(0, "ht_fjname"), "");
}

// closeKey has two meanings: with the picker open it hides the picker and leaves the partner
// empty, and with the picker closed it finishes the dialog. The finished signal tells the two
// apart.
TEST_F(SeleTest, PickerKeysActOnThePickerWhileItIsShown) {
  TF_Htgl_Sele& d = dialog();
  state::HandOver h{{state::editMode, "add"}, {state::detailTable, "1"}};
  d.FormActivate();
  bool closed = false;
  QObject::connect(&d, &QDialog::finished, &d, [&closed] { closed = true; });
  d.btnGhs->click();
  d.tkey->setText("dffs");
  EXPECT_EQ(d.pickerGrid->recordCount(), 1);  // customers for type "1"
  d.closeKey();
  EXPECT_FALSE(d.pickerShown());
  EXPECT_TRUE(d.partnerSn.isEmpty());
  EXPECT_FALSE(closed);  // Esc only hid the picker
  d.closeKey();
  EXPECT_TRUE(closed);
  EXPECT_EQ(count("select count(*) from qmx_htgl"), 0);
}

TEST_F(SeleTest, AttachedFilesAreCopiedUnderTimeStampNamesIntoTheTypesFolder) {
  const QByteArray bytes("%PDF-1.4\r\n\x00\x01\xff binary", 22);
  const QString source = sourceFile("采购合同.pdf", bytes);
  // 14:07:09.012 on 2024-03-05 becomes the stored name 20240305140709012, down to the millisecond.
  const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9, 12));
  contracts::ContractInput in{"ghs", {}, "100002", "合同", "100002", "2024-03-05", "", source};
  const QString first = contracts::saveContract(db(), in, "admin", at).sn;
  // The name ending in 012 is taken, so this copy moves on to 013 instead of overwriting the
  // first.
  const QString second = contracts::saveContract(db(), in, "admin", at).sn;  // the same millisecond
  // Type kh stores into khht, where the name ending in 012 is still free; a source without
  // extension also gets a stored name without a dot.
  in.htType = "kh";
  in.sourceFile = sourceFile("扫描件", "no extension");
  const QString third = contracts::saveContract(db(), in, "admin", at).sn;

  const QString ghsFolder = paths::inProgram("ghsht") + "/";
  const db::ResultSet r = db().query("select ht_sn, ht_fujian, ht_fjname, ht_path, ht_type from qmx_htgl order by id");
  ASSERT_EQ(r.size(), 3);
  EXPECT_EQ(r.text(0, "ht_fujian"), "20240305140709012.pdf");
  EXPECT_EQ(r.text(1, "ht_fujian"), "20240305140709013.pdf");
  EXPECT_EQ(r.text(0, "ht_fjname"), "采购合同.pdf");
  EXPECT_EQ(r.text(0, "ht_path"), ghsFolder);
  EXPECT_EQ(readAll(ghsFolder + "20240305140709012.pdf"), bytes);
  EXPECT_EQ(readAll(ghsFolder + "20240305140709013.pdf"), bytes);
  EXPECT_EQ(r.text(2, "ht_fujian"), "20240305140709012");
  EXPECT_EQ(r.text(2, "ht_path"), paths::inProgram("khht") + "/");
  EXPECT_EQ(readAll(paths::inProgram("khht/20240305140709012")), "no extension");
  // The codes run on across both types: the kh contract continues the ghs numbers with 100003.
  EXPECT_EQ(QStringList({first, second, third}), QStringList({"100001", "100002", "100003"}));

  // A file that cannot be read saves nothing.
  in.sourceFile = sourceFile("gone.pdf", "x");
  // Removed after its path went into the input, so the save meets a missing source and must leave
  // the count at 3.
  QFile::remove(in.sourceFile);
  EXPECT_THROW(contracts::saveContract(db(), in, "admin", at), UserError);
  EXPECT_EQ(count("select count(*) from qmx_htgl"), 3);
}

TEST_F(SeleTest, ModiShowsTheContractAndChangesItsFileOnlyWhenANewOneIsChosen) {
  const QString sn = addContract("ghs", sourceFile("原件.pdf", "v1"));
  // The generated name is kept to prove that an edit without a new file leaves ht_fujian alone.
  const QString oldStored = text("select ht_fujian from qmx_htgl where ht_sn=?", {sn});
  TF_Htgl_Sele& d = dialog();
  {
    state::HandOver h{{state::editMode, "modi"}, {state::detailTable, "0"}, {state::handOverText, sn}};
    d.FormActivate();
    EXPECT_EQ(d.tghsname->text(), "华南面料厂");
    EXPECT_EQ(d.partnerSn, "100002");
    EXPECT_EQ(d.comUser->currentText(), "张经办");
    EXPECT_EQ(d.tdate->date(), QDate(2024, 3, 1));
    EXPECT_EQ(d.tname->text(), "面料采购合同");
    EXPECT_EQ(d.tnote->toPlainText(), "首批");
    // The label joins the type's folder with the original file name, not the time stamp name;
    // tpath stays empty because no new file has been chosen.
    EXPECT_EQ(d.LFujian->text(), paths::inProgram("ghsht") + "/原件.pdf");
    EXPECT_TRUE(d.tpath->text().isEmpty());
    d.tname->setText("面料合同二");
    d.comUser->setCurrentIndex(0);
    d.btnOk->click();
    EXPECT_EQ(h.result(state::handOverText), sn);
  }
  db::ResultSet r = db().query("select * from qmx_htgl");
  ASSERT_EQ(r.size(), 1);
  EXPECT_EQ(r.text(0, "ht_name"), "面料合同二");
  // The initials follow the new name: 面料合同二 gives MLHTE.
  EXPECT_EQ(r.text(0, "ht_jm"), "MLHTE");
  EXPECT_EQ(r.text(0, "u_sn"), "100001");
  EXPECT_EQ(r.text(0, "ht_fujian"), oldStored);

  {
    state::HandOver h{{state::editMode, "modi"}, {state::detailTable, "0"}, {state::handOverText, sn}};
    d.FormActivate();
    // Stands in for the file dialog, so btnOpen gets its path without a user.
    d.chooseFile = [this](QWidget*) { return sourceFile("新版.docx", "v2"); };
    d.btnOpen->click();
    d.btnOk->click();
  }
  r = db().query("select * from qmx_htgl");
  EXPECT_EQ(r.text(0, "ht_fjname"), "新版.docx");
  EXPECT_TRUE(r.text(0, "ht_fujian").endsWith(".docx"));
  // ht_path ends with a slash, so folder and stored name join directly.
  EXPECT_EQ(readAll(r.text(0, "ht_path") + r.text(0, "ht_fujian")), "v2");
  EXPECT_EQ(r.text(0, "ht_type"), "ghs");
  // The replaced copy goes with its file.
  EXPECT_EQ(QDir(paths::inProgram("ghsht")).entryList(QDir::Files), QStringList({r.text(0, "ht_fujian")}));
}

// When the dialog is opened from a document, the partner comes from the global code and the names
// from setCaller. The partner fields are locked, and the mode turns into "add" during
// FormActivate.
TEST_F(SeleTest, DocumentModesTakeTheCallersPartnerAndHandlerAndBecomeAdd) {
  struct Case {
    const char* mode;
    const char* type;
    // Points at the global that carries this mode's partner code, so one loop body can set and
    // clear either of them.
    QString* partner;
    const char* partnerName;
    const char* htType;
  };
  const Case cases[] = {{"cgddadd", "0", &state::curSupplierSn, "华南面料厂", "ghs"},
                        {"spddadd", "1", &state::curCustomerSn, "东方服饰", "kh"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TF_Htgl_Sele& d = dialog();
    *c.partner = "100002";
    d.setCaller(c.partnerName, "张经办");
    state::HandOver h{{state::editMode, c.mode}, {state::detailTable, c.type}, {state::handOverText, ""}};
    d.FormActivate();
    EXPECT_FALSE(d.tghsname->isEnabled() || d.btnGhs->isEnabled());
    EXPECT_EQ(d.tghsname->text(), c.partnerName);
    EXPECT_EQ(d.comUser->currentText(), "张经办");
    EXPECT_EQ(state::editMode, "add");
    d.tname->setText("单据合同");
    d.btnOk->click();
    const QString sn = h.result(state::handOverText);
    EXPECT_FALSE(sn.isEmpty());
    // Joins partner, type and handler into one text, for instance "100002" + "ghs" + "100002", to
    // check all three columns at once.
    EXPECT_EQ(text("select ghs_sn || ht_type || u_sn from qmx_htgl where ht_sn=?", {sn}),
              QString("100002") + c.htType + "100002");
    *c.partner = QString();
  }

  // Cancelled: nothing saved, nothing handed back.
  TF_Htgl_Sele& d = dialog();
  state::curSupplierSn = "100002";
  state::HandOver h{{state::editMode, "cgddadd"}, {state::detailTable, "0"}, {state::handOverText, ""}};
  d.FormActivate();
  d.closeKey();
  EXPECT_EQ(h.result(state::handOverText), "");
  // The two rows are those saved by the two cases of the loop; the cancelled dialog adds none.
  EXPECT_EQ(count("select count(*) from qmx_htgl"), 2);
}
