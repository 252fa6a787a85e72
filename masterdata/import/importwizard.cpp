/*
 * Carries an import through its two shared steps. openWorkbook() keeps the sheet and writes the
 * mapping rows, btnNext3Click() reads the same path again and stages its rows, and
 * btnImportClick() imports the ticked ones together with staged_. The grids show what lies in the
 * database under owner(), so each step writes there first and then loads its grid. The steps build
 * on one another in that order, and resetFieldStep() takes a wizard back to the first.
 */
#include "masterdata/import/importwizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QCoreApplication>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "masterdata/import/importgrids.h"
#include "platform/base/messages.h"
#include "platform/ui/guard.h"

namespace {

// Reading a long workbook and listing its rows takes seconds: say so.
struct BusyCursor {
  // Qt stacks override cursors, so each set needs exactly one restore. The destructor gives it
  // even when reading the workbook throws.
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  // A copy would restore the cursor a second time.
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// The button is made without a parent; it gets one when its row is added to the panel's layout.
QPushButton* addButton(QHBoxLayout* row, const QString& text) {
  auto* b = new QPushButton(text);
  row->addWidget(b);
  return b;
}

}  // namespace

ImportWizard::ImportWizard(importing::Target target, const Texts& texts, QWidget* parent)
    : BaseDialog(parent), target_(target), texts_(texts) {
  // A cancelled file dialog returns an empty string, which btnOpenClick() takes as nothing chosen.
  pickFile = [](QWidget* w) {
    return QFileDialog::getOpenFileName(w, QString(), QString(), QStringLiteral("(*.xlsx);;(*.xls)"));
  };
  resize(760, 560);
  auto* root = new QVBoxLayout(this);
  stack = new QStackedWidget;
  root->addWidget(stack);

  RzPanel3 = new QWidget;
  RzPanel3->setObjectName("RzPanel3");
  auto* p3 = new QVBoxLayout(RzPanel3);
  lblFields = importing::heading(texts.fieldsCaption, RzPanel3);
  p3->addWidget(lblFields);
  if (!texts.fieldsNote.isEmpty()) p3->addWidget(new QLabel(texts.fieldsNote));
  if (target != importing::Target::Goods) p3->addWidget(importing::templateLink(target, RzPanel3));
  cxGridView = new importing::MappingGrid;
  p3->addWidget(cxGridView, 1);
  fieldOptions = new QWidget;
  auto* fieldRow = new QHBoxLayout(fieldOptions);
  fieldRow->setContentsMargins(0, 0, 0, 0);
  p3->addWidget(fieldOptions);
  auto* buttons3 = new QHBoxLayout;
  buttons3->addStretch();
  btnOpen = addButton(buttons3, QStringLiteral("打开文件"));
  // For other targets btnPrev3 stays null. Its click is not connected here: the wizard that has a
  // panel before the field step connects it.
  if (target == importing::Target::Goods || target == importing::Target::Members)
    btnPrev3 = addButton(buttons3, QStringLiteral("上一步"));
  btnNext3 = addButton(buttons3, QStringLiteral("下一步"));
  auto* btnExit3 = addButton(buttons3, QStringLiteral("取消"));
  p3->addLayout(buttons3);
  if (target == importing::Target::Goods) p3->addWidget(new QLabel(kCostNote));
  stack->addWidget(RzPanel3);

  RzPanel4 = new QWidget;
  RzPanel4->setObjectName("RzPanel4");
  auto* p4 = new QVBoxLayout(RzPanel4);
  lblRows = importing::heading(texts.rowsCaption, RzPanel4);
  p4->addWidget(lblRows);
  if (!texts.rowsNote.isEmpty()) p4->addWidget(new QLabel(texts.rowsNote));
  cxGrid4View = new importing::PreviewGrid(texts.previewColumn);
  p4->addWidget(cxGrid4View, 1);
  rowOptions = new QWidget;
  auto* optionRow = new QHBoxLayout(rowOptions);
  optionRow->setContentsMargins(0, 0, 0, 0);
  chkAll = new QCheckBox(QStringLiteral("全选"));
  chkAll->setChecked(true);
  optionRow->addWidget(chkAll);
  p4->addWidget(rowOptions);
  auto* buttons4 = new QHBoxLayout;
  buttons4->addStretch();
  btnPrev4 = addButton(buttons4, QStringLiteral("上一步"));
  btnImport = addButton(buttons4, QStringLiteral("导入"));
  auto* btnExit4 = addButton(buttons4, QStringLiteral("取消"));
  p4->addLayout(buttons4);
  if (target == importing::Target::Goods) p4->addWidget(new QLabel(kCostNote));
  stack->addWidget(RzPanel4);

  ui::connectGuarded(btnOpen, &QPushButton::clicked, this, &ImportWizard::btnOpenClick);
  ui::connectGuarded(btnNext3, &QPushButton::clicked, this, &ImportWizard::btnNext3Click);
  ui::connectGuarded(btnPrev4, &QPushButton::clicked, this, &ImportWizard::btnPrev4Click);
  ui::connectGuarded(btnImport, &QPushButton::clicked, this, &ImportWizard::btnImportClick);
  ui::connectGuarded(chkAll, &QCheckBox::clicked, this, &ImportWizard::chkAllClick);
  for (auto* b : {btnExit3, btnExit4}) connect(b, &QPushButton::clicked, this, &QDialog::reject);
}

// Read from the widgets at each call. Staging and importing both call it, so a tick changed
// between the two steps counts for the import only.
importing::Options ImportWizard::options() const {
  importing::Options o;
  o.selectAll = chkAll->isChecked();
  o.operatorName = state::curOperatorName;
  o.owner = owner();
  return o;
}

// sheet_ keeps the last workbook, so the disabled button is what holds back the row step until
// openWorkbook() has run again.
void ImportWizard::resetFieldStep() {
  importing::clearMapping(dm().db(), owner());
  cxGridView->clearRows();
  cxGrid4View->clearRows();
  lblFields->setText(texts_.fieldsCaption);
  btnNext3->setEnabled(false);
}

void ImportWizard::btnOpenClick() {
  const QString path = pickFile ? pickFile(this) : QString();
  if (!path.isEmpty()) openWorkbook(path);
}

// The sheet is assigned only after a complete read, so a workbook that fails to read leaves the
// earlier sheet, caption and mapping in place. The mapping rows are written before the grid loads
// because the grid shows those rows.
void ImportWizard::openWorkbook(const QString& path) {
  const BusyCursor busy;
  sheet_ = importing::readWorkbook(path);
  lblFields->setText(QStringLiteral("请选择要导入的字段（共%1个字段）").arg(sheet_.table.columns.size()));
  importing::loadMapping(dm().db(), target_, sheet_.table.columns, owner());
  cxGridView->load(dm().db(), target_, owner());
  btnNext3->setEnabled(true);
}

void ImportWizard::btnNext3Click() {
  const BusyCursor busy;
  // The rows as the workbook holds them now; the import pairs with these.
  importing::Sheet now = importing::readWorkbook(sheet_.path);
  // staged_ and the staged rows must come from the same read, or the import would pair ticks with
  // other workbook rows. sheet_ is left alone, since the mapping was made from its columns.
  staged_ = now.table;
  const int count = importing::stageRows(dm().db(), target_, staged_, options());
  stack->setCurrentWidget(RzPanel4);
  // The text before the count already opens the bracket: for customers and 30 staged rows the
  // caption becomes "选择要导入的 客户资料（共30条记录）".
  lblRows->setText(texts_.rowsStaged + QString::number(count) + QStringLiteral("条记录）"));
  cxGrid4View->load(dm().db(), owner());
  btnImport->setEnabled(chkAll->isChecked());
}

// Only the panel changes. The mapping stays as corrected, and going forward again reads and stages
// the workbook anew.
void ImportWizard::btnPrev4Click() { stack->setCurrentWidget(RzPanel3); }

void ImportWizard::chkAllClick() {
  // The ticks are changed in the database, so the grid has to be loaded again to show them.
  importing::selectAllRows(dm().db(), chkAll->isChecked(), owner());
  cxGrid4View->load(dm().db(), owner());
  btnImport->setEnabled(chkAll->isChecked());
}

void ImportWizard::btnImportClick() {
  importing::Summary s;
  // A long list: the window shows how far the run is and can stop it
  // between committed rows, never in the middle of one.
  QProgressDialog progress(QStringLiteral("正在导入，请稍候..."), QStringLiteral("取消"), 0, 0, this);
  progress.setWindowTitle(windowTitle());
  // The progress callback handles events in the middle of the run; window modality keeps clicks
  // away from the wizard meanwhile.
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  // With these two on, reaching the maximum would reset and hide the window while importRows() may
  // still be at work.
  progress.setAutoReset(false);
  progress.setAutoClose(false);
  importing::Options o = options();
  // The range starts as 0 to 0 because the total is known only from the first call. Events are
  // handled before the cancel flag is read, since the run holds the GUI thread and a click on "取消"
  // arrives only then. Returning false asks the run to stop.
  o.progress = [&progress](int walked, int total) {
    progress.setMaximum(total);
    progress.setValue(walked);
    QCoreApplication::processEvents();
    return !progress.wasCanceled();
  };
  // Disabled so that events handled during the run cannot start a second one; both the normal and
  // the failing path enable it again.
  btnImport->setEnabled(false);
  try {
    s = importing::importRows(dm().db(), target_, staged_, o);
    btnImport->setEnabled(true);
  } catch (...) {
    btnImport->setEnabled(true);
    // Rows finished before the failure stay imported; show them.
    cxGrid4View->load(dm().db(), owner());
    afterImport();
    throw;
  }
  progress.close();
  // Adds up over the runs of one showing: 5 rows and then 3 give 8.
  importedTotal_ += s.imported;
  cxGrid4View->load(dm().db(), owner());
  afterImport();
  msg::notify(s.message());
  if (closeAfterImport_) accept();
}

void ImportWizard::afterImport() {
  // Any target not named here falls through to the supplier list.
  const QString list = target_ == importing::Target::Goods       ? QStringLiteral("Q_Goods")
                       : target_ == importing::Target::Customers ? QStringLiteral("Q_Khxx")
                       : target_ == importing::Target::Members   ? QStringLiteral("Q_Hyxx")
                                                                  : QStringLiteral("Q_Ghsxx");
  db::Dataset& q = dm().dataset(list);
  if (q.isActive()) q.refresh();
}

// The tag is made once per wizard object, so the key stays the same over all steps while the
// operator does. Staging, ticking, importing and clearing must all use this key to meet the same
// rows.
QString ImportWizard::owner() const { return importing::workingOwner(state::curOperatorName, tag_); }

// accept() and reject() both end here, so a finished and a cancelled showing are cleared alike.
// The base call comes last because it ends the dialog.
void ImportWizard::done(int r) {
  // The working rows serve this window only; leave none behind.
  ui::guard(this, [this] { importing::clearWorkingRows(dm().db(), owner()); });
  cxGridView->clearRows();
  cxGrid4View->clearRows();
  BaseDialog::done(r);
}

void ImportWizard::closeEvent(QCloseEvent* e) {
  cxGridView->clearRows();
  cxGrid4View->clearRows();
  BaseDialog::closeEvent(e);
}
