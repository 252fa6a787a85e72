/*
 * Fills the dialog for adding or modifying one contract and passes the typed values to
 * contracts::saveContract. Showing it runs FormActivate, which reads state::editMode and
 * state::detailTable to choose the partner table and to load a stored contract or start blank. The
 * partner is picked in a frame laid over the form and filtered in memory. A pick sets both the
 * visible name and partnerSn, and only partnerSn is saved. setCaller must run before the dialog is
 * shown, since activation reads its values. The code of a new contract goes back through
 * state::handOverText.
 */
#include "masterdata/contracts/htgl_sele.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "coreui/lists/listscreen.h"
#include "masterdata/contracts/rules/contractstore.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/ui/comboitems.h"
#include "platform/ui/guard.h"

namespace {
// The picker covers the form below the partner row while it is shown.
constexpr int kPickerMargin = 8;
}  // namespace

TF_Htgl_Sele::TF_Htgl_Sele(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Htgl_Sele");
  setWindowTitle(QStringLiteral("合同设置"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);

  tghsname = new QLineEdit(this);
  // Read-only, so that typing cannot make the visible name differ from partnerSn, which is what
  // gets saved.
  tghsname->setReadOnly(true);
  btnGhs = new QPushButton(QStringLiteral("合同单位"), this);
  auto* partnerRow = new QHBoxLayout;
  partnerRow->addWidget(tghsname, 1);
  partnerRow->addWidget(btnGhs);
  form->addRow(QStringLiteral("合同单位："), partnerRow);
  tname = new QLineEdit(this);
  // saveContract cuts the sanitised name to the same 50 characters; keep the two limits equal.
  tname->setMaxLength(50);
  form->addRow(QStringLiteral("合同名称："), tname);
  comUser = new QComboBox(this);
  comUser->setEditable(false);
  form->addRow(QStringLiteral("经办人："), comUser);
  tdate = new QDateEdit(this);
  tdate->setDisplayFormat("yyyy-MM-dd");
  tdate->setCalendarPopup(true);
  form->addRow(QStringLiteral("合同日期："), tdate);
  // Holds only a file newly chosen in this opening; empty means that no file is to be attached on
  // saving.
  tpath = new QLineEdit(this);
  tpath->setReadOnly(true);
  btnOpen = new QPushButton(QStringLiteral("..."), this);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(tpath, 1);
  fileRow->addWidget(btnOpen);
  form->addRow(QStringLiteral("合同附件："), fileRow);
  // The attachment already recorded is shown here and not in tpath, so confirming a modification
  // does not attach it a second time.
  LFujian = new QLabel(this);
  form->addRow(QString(), LFujian);
  tnote = new QPlainTextEdit(this);
  tnote->setMinimumHeight(90);
  form->addRow(QStringLiteral("合同内容："), tnote);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnOk = new QPushButton(QStringLiteral("确定(F5)"), this);
  auto* btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
  buttons->addWidget(btnOk);
  buttons->addWidget(btnExit);
  layout->addLayout(buttons);

  // The partner picker, laid over the form's lower part on demand.
  picker = new QFrame(this);
  // The frame is in no layout: placePicker() alone gives it its position and size.
  picker->setFrameShape(QFrame::StyledPanel);
  auto* pl = new QVBoxLayout(picker);
  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(new QLabel(QStringLiteral("查找单位(F2)："), picker));
  tkey = new QLineEdit(picker);
  tkey->setPlaceholderText(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
  searchRow->addWidget(tkey, 1);
  pl->addLayout(searchRow);
  pickerGrid = new grid::GridView(picker);
  pickerGrid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pickerGrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
  pl->addWidget(pickerGrid, 1);
  auto* pickerButtons = new QHBoxLayout;
  pickerButtons->addStretch(1);
  auto* btnPick = new QPushButton(QStringLiteral("确定(F5)"), picker);
  auto* btnPickExit = new QPushButton(QStringLiteral("退出(Esc)"), picker);
  pickerButtons->addWidget(btnPick);
  pickerButtons->addWidget(btnPickExit);
  pl->addLayout(pickerButtons);
  // A child frame paints no background by default, and the form's fields would show through it.
  picker->setAutoFillBackground(true);
  picker->hide();
  resize(560, 420);

  chooseFile = [](QWidget* owner) { return QFileDialog::getOpenFileName(owner, QStringLiteral("选择合同附件")); };
  ui::connectGuarded(btnOk, &QPushButton::clicked, this, &TF_Htgl_Sele::btnOkClick);
  connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
  ui::connectGuarded(btnOpen, &QPushButton::clicked, this, &TF_Htgl_Sele::btnOpenClick);
  ui::connectGuarded(btnGhs, &QPushButton::clicked, this, &TF_Htgl_Sele::showPicker);
  // textChanged also fires when code changes the text, so the clear() in FormActivate can run the
  // filter once over the partners of the previous opening.
  ui::connectGuarded(tkey, &QLineEdit::textChanged, this, &TF_Htgl_Sele::filterPicker);
  ui::connectGuarded(btnPick, &QPushButton::clicked, this, &TF_Htgl_Sele::pickPartner);
  ui::connectGuarded(pickerGrid->view(), &QAbstractItemView::doubleClicked, this, &TF_Htgl_Sele::pickPartner);
  connect(btnPickExit, &QPushButton::clicked, this, &TF_Htgl_Sele::hidePicker);
}

// Only stores the values; FormActivate puts them into the form, and only in the two document
// modes.
void TF_Htgl_Sele::setCaller(const QString& partnerName, const QString& handlerName) {
  callerPartnerName_ = partnerName;
  callerHandlerName_ = handlerName;
}

// The activation queries the database and may throw, and an exception must not leave a Qt event
// handler, hence the guard.
void TF_Htgl_Sele::showEvent(QShowEvent* e) {
  BaseDialog::showEvent(e);
  ui::guard(this, [this] { FormActivate(); });
}

// Anything but "1" counts as a supplier contract, the same default as in contracts::contractType.
QString TF_Htgl_Sele::typeIndex() const { return state::detailTable == "1" ? QStringLiteral("1") : QStringLiteral("0"); }

// Resets what an earlier opening left behind, then takes one of three ways: load the contract
// ("modi"), start one for the calling document ("cgddadd", "spddadd"), or start an empty one.
void TF_Htgl_Sele::FormActivate() {
  db::Database& db = dm().db();
  // Cleared before anything is loaded: if the contract is not found, the code stays empty and
  // saveContract refuses to save.
  partnerSn.clear();
  tkey->clear();
  hidePicker();
  // The document modes disable the partner controls, so they are enabled again for an opening in
  // another mode.
  tghsname->setEnabled(true);
  btnGhs->setEnabled(true);
  btnOk->setEnabled(true);
  fillUserCombo(comUser, QString(), QString());
  const bool customers = typeIndex() == "1";
  // The customer columns are renamed to the supplier ones, so the captions, the filter and
  // pickPartner() work with one set of names for both tables.
  partners_ = customers ? db.query(
                              "select kh_sn as ghs_sn, kh_name as ghs_name, kh_lxr as ghs_lxr, kh_tele as ghs_tele, "
                              "kh_address as ghs_address, kh_jm as ghs_jm from qmx_khxx where kh_forbid=0 order by id")
                        : db.query(
                              "select ghs_sn, ghs_name, ghs_lxr, ghs_tele, ghs_address, ghs_jm from qmx_ghsxx "
                              "where ghs_forbid=0 order by id");
  // Called directly because clearing an already empty search box emits no signal, and the grid
  // would keep its old rows.
  filterPicker();
  pickerGrid->setCaption("ghs_sn", QStringLiteral("编号"));
  pickerGrid->setCaption("ghs_name", QStringLiteral("单位名称"));
  pickerGrid->setCaption("ghs_lxr", QStringLiteral("联系人"));
  pickerGrid->setCaption("ghs_tele", QStringLiteral("联系电话"));
  pickerGrid->setCaption("ghs_address", QStringLiteral("联系地址"));
  pickerGrid->showColumns({"ghs_sn", "ghs_name", "ghs_lxr", "ghs_tele", "ghs_address"});

  tpath->clear();
  if (state::editMode == "modi") {
    // With detailTable "1" the join reads qmx_khxx p on p.kh_sn=h.ghs_sn. Left joins keep the
    // contract loadable when its partner or handler row is gone, and a forbidden partner still
    // shows, as only the picker filters on that flag.
    const QString partnerTable = customers ? "qmx_khxx" : "qmx_ghsxx";
    const QString partnerKey = customers ? "kh_sn" : "ghs_sn";
    const QString partnerName = customers ? "kh_name" : "ghs_name";
    // Names from the program's own constants only.
    const db::ResultSet r = db.query(
        "select h.*, u.u_name, p." + partnerName + " as partner_name from qmx_htgl h left join qmx_user u on "
        "u.u_sn=h.u_sn left join " + partnerTable + " p on p." + partnerKey + "=h.ghs_sn where h.ht_sn=? and "
        "h.ht_type=? order by h.id limit 1",
        {state::handOverText, contracts::contractType(typeIndex())});
    if (r.empty()) {
      tghsname->clear();
      tname->clear();
      tnote->clear();
      LFujian->clear();
      return;
    }
    tghsname->setText(r.text(0, "partner_name"));
    partnerSn = r.text(0, "ghs_sn");
    // findText gives -1 for a name that is not in the list. The box then has no selection, and
    // saving asks for a handler.
    comUser->setCurrentIndex(comUser->findText(r.text(0, "u_name")));
    tdate->setDate(QDate::fromString(r.text(0, "ht_rq"), "yyyy-MM-dd"));
    tname->setText(r.text(0, "ht_name"));
    tnote->setPlainText(r.text(0, "ht_note"));
    // Shows the recorded path with the file's original name; the copy itself is stored under
    // ht_fujian.
    LFujian->setText(r.text(0, "ht_path") + r.text(0, "ht_fjname"));
    return;
  }
  tdate->setDate(today());
  tname->clear();
  tnote->clear();
  LFujian->clear();
  if (state::editMode == "cgddadd" || state::editMode == "spddadd") {
    // The calling document fixes the partner: its code comes from the shared state, its name from
    // setCaller().
    tghsname->setEnabled(false);
    btnGhs->setEnabled(false);
    partnerSn = state::editMode == "cgddadd" ? state::curSupplierSn : state::curCustomerSn;
    tghsname->setText(callerPartnerName_);
    comUser->setCurrentIndex(comUser->findText(callerHandlerName_));
    // The document mode is used up here. A caller wanting it for another opening has to set it
    // again.
    state::editMode = QStringLiteral("add");
    return;
  }
  tghsname->clear();
  comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
}

// A cancelled file dialog returns an empty string and leaves the earlier choice standing. The file
// is not copied until the contract is saved.
void TF_Htgl_Sele::btnOpenClick() {
  const QString file = chooseFile(this);
  if (!file.isEmpty()) tpath->setText(file);
}

// Placed anew on each showing, because resizeEvent() skips a hidden picker and the dialog may have
// changed size meanwhile.
void TF_Htgl_Sele::showPicker() {
  placePicker();
  picker->show();
  picker->raise();
  tkey->setFocus();
}

// Asks for the picker's own hidden flag; isVisible() would also be false whenever the dialog
// itself is not on screen.
bool TF_Htgl_Sele::pickerShown() const { return !picker->isHidden(); }

void TF_Htgl_Sele::hidePicker() { picker->hide(); }

// Covers everything below the partner name box. With the box's bottom edge at y 33 in a 560 by 420
// dialog, top is 41 and the picker becomes 544 wide and 371 high.
void TF_Htgl_Sele::placePicker() {
  const int top = tghsname->mapTo(this, QPoint(0, tghsname->height())).y() + kPickerMargin;
  picker->setGeometry(kPickerMargin, top, width() - 2 * kPickerMargin, height() - top - kPickerMargin);
}

void TF_Htgl_Sele::resizeEvent(QResizeEvent* e) {
  BaseDialog::resizeEvent(e);
  if (pickerShown()) placePicker();
}

// Copies the matching rows and leaves partners_ whole, so shortening the search text brings rows
// back without a query.
void TF_Htgl_Sele::filterPicker() {
  const QString text = tkey->text().trimmed();
  std::vector<QVariantList> rows;
  for (int i = 0; i < partners_.size(); ++i)
    if (lists::rowContains(partners_, i, {"ghs_name", "ghs_jm", "ghs_sn", "ghs_tele", "ghs_address"}, text))
      rows.push_back(partners_.rows[size_t(i)]);
  pickerGrid->model()->setTable(partners_.columns, std::move(rows));
  // With the first hit current, the confirm key can take it straight from the search box.
  if (pickerGrid->recordCount() > 0) pickerGrid->setCurrentRow(0);
}

// Reads from the grid's model and not from partners_, as filtering shifts the row numbers: row 7
// of partners_ may be row 0 here. Without a current row the picker stays open.
void TF_Htgl_Sele::pickPartner() {
  const int r = pickerGrid->currentRow();
  if (r < 0) return;
  tghsname->setText(pickerGrid->model()->value(r, pickerGrid->model()->columnIndex("ghs_name")).toString());
  partnerSn = pickerGrid->model()->value(r, pickerGrid->model()->columnIndex("ghs_sn")).toString();
  hidePicker();
}

// One key serves two layers: the picker when it is open, otherwise the whole dialog.
void TF_Htgl_Sele::confirmKey() {
  if (pickerShown())
    ui::guard(this, [this] { pickPartner(); });
  else
    ui::guard(this, [this] { btnOkClick(); });
}

// With the picker open the first press closes only that, so the typed contract is not lost.
void TF_Htgl_Sele::closeKey() {
  if (pickerShown())
    hidePicker();
  else
    reject();
}

void TF_Htgl_Sele::searchKey() {
  if (pickerShown()) tkey->setFocus();
}

// Gathers the fields without checking them; saveContract makes the checks and throws before it
// writes anything.
void TF_Htgl_Sele::btnOkClick() {
  contracts::ContractInput in;
  in.htType = contracts::contractType(typeIndex());
  // An empty code makes saveContract insert a new contract, a filled one makes it update that
  // contract.
  in.sn = state::editMode == "modi" ? state::handOverText : QString();
  in.partnerSn = partnerSn;
  in.name = tname->text();
  in.employeeSn = comUser->currentIndex() >= 0 ? comboCode(comUser) : QString();
  in.date = tdate->date().toString("yyyy-MM-dd");
  in.note = tnote->toPlainText();
  in.sourceFile = tpath->text();
  btnOk->setEnabled(false);
  // An upload blocks the window; the cursor says so (the guard takes it back on a failure).
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const contracts::SaveOutcome out = contracts::saveContract(dm().db(), in, state::curOperatorName);
  QApplication::restoreOverrideCursor();
  // When modifying, handOverText already holds this code.
  if (in.sn.isEmpty()) state::handOverText = out.sn;
  // The contract is already committed when an upload fails, so the operator is told and the dialog
  // still closes as accepted.
  if (out.uploadFailed) msg::notify(contracts::ftpFailureText(out.tlsRefused));
  btnOk->setEnabled(true);
  accept();
}
