/*
 * Imports document lines from a workbook in two pages. Opening a file has its rows checked and
 * stored in the database under the operator's name; the second page reads them back by that name
 * and shows them, and the import has the document store move them into the document. The database
 * rows carry the data between the steps, while counts_ tells whether a workbook was read at all.
 * setOpener has to run before each showing, because the import uses the number, date and warehouse
 * it leaves here.
 */
#include "coreui/documents/sided/workbookimport.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/oplog.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"
#include "posting/store/documentstore.h"

namespace {

// The first caption is empty because column 0 holds only the status icon. The other seven stand in
// the order of kColumns, shifted by one: kColumns[4], "ts_dj", appears under caption 5, "单价".
// Change both lists together.
const QStringList kCaptions = {QString(), QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                               QStringLiteral("单位"), QStringLiteral("款型说明"), QStringLiteral("单价"),
                               QStringLiteral("数量"), QStringLiteral("提示信息")};
const char* const kColumns[] = {"g_sn", "g_name", "dw_name", "gg_name", "ts_dj", "ts_sl", "ts_note"};

// The status symbols: correct, importable with problems, refused.
QIcon statusIcon(int flag) {
  // Flags other than 0 and 1 all get the refused icon, so an unexpected value never looks
  // importable.
  QStyle* s = QApplication::style();
  if (flag == 0) return s->standardIcon(QStyle::SP_DialogApplyButton);
  if (flag == 1) return s->standardIcon(QStyle::SP_MessageBoxWarning);
  return s->standardIcon(QStyle::SP_DialogCancelButton);
}

QLabel* heading(const QString& text) {
  auto* l = new QLabel(text);
  QFont f = l->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 2);
  l->setFont(f);
  return l;
}

// Takes its picture from statusIcon, so the legend cannot drift from the icons in the grid.
QWidget* legendEntry(int flag, const QString& text) {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 12, 0);
  auto* icon = new QLabel;
  icon->setPixmap(statusIcon(flag).pixmap(16, 16));
  row->addWidget(icon);
  row->addWidget(new QLabel(text));
  return w;
}

// A panel's right-aligned buttons; the last one, "取消(Esc)", closes.
std::vector<QPushButton*> buttonRow(QDialog* dialog, QBoxLayout* into, const QStringList& texts) {
  // The cancel button is connected here and left out of the result, so callers index only the
  // buttons they named, in the order of texts.
  auto* row = new QHBoxLayout;
  row->addStretch();
  std::vector<QPushButton*> out;
  for (const QString& t : texts) {
    out.push_back(new QPushButton(t));
    row->addWidget(out.back());
  }
  auto* exit = new QPushButton(QStringLiteral("取消(Esc)"));
  row->addWidget(exit);
  QObject::connect(exit, &QPushButton::clicked, dialog, &QDialog::reject);
  into->addLayout(row);
  return out;
}

}  // namespace

WorkbookImportDialog::WorkbookImportDialog(Config config, QWidget* parent) : BaseDialog(parent), config_(std::move(config)) {
  setWindowTitle(config_.title);
  pickFile = [](QWidget* w) {
    return QFileDialog::getOpenFileName(w, QString(), QString(), QStringLiteral("(*.xlsx);;(*.xls)"));
  };
  resize(760, 520);
  auto* root = new QVBoxLayout(this);
  stack = new QStackedWidget;
  root->addWidget(stack);

  RzPanel1 = new QWidget;
  auto* p1 = new QVBoxLayout(RzPanel1);
  p1->addWidget(heading(QStringLiteral("第一步：准备导入数据")));
  auto* steps = new QLabel(QStringLiteral(
      "1、打开软件提供的Excel模板，第一列填写数量，第二列填写商品条形码，第一行为标题行，不导入；\n"
      "2、保存后点击“打开文件(F2)”选择该文件，检查无误后点击“下一步”；\n"
      "3、在下一步中查看每行的检查结果，点击“导入(F5)”导入可导入的行。"));
  steps->setTextFormat(Qt::PlainText);
  steps->setWordWrap(true);
  p1->addWidget(steps);
  urlExcel = new QLabel(QStringLiteral("<a href=\"template\">软件提供的Excel模板</a>"));
  urlExcel->setObjectName(QStringLiteral("urlExcel"));
  urlExcel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // The link's href is not followed; the handler picks the template by the configured target and
  // opens it from the program folder.
  connect(urlExcel, &QLabel::linkActivated, this, [this] {
    const QString file = cgjhimport::templateFileName(config_.target);
    windowing::openWithShell(paths::inProgram(QStringLiteral("模板文件/") + file));
  });
  p1->addWidget(urlExcel);
  auto* note = new QLabel(QStringLiteral("注：只能导入有条码的信息"));
  note->setStyleSheet(QStringLiteral("color:red"));
  p1->addWidget(note);
  p1->addStretch(1);
  const auto step1 = buttonRow(this, p1, {QStringLiteral("打开文件(F2)"), QStringLiteral("下一步(&N)")});
  btnOpen = step1[0];
  btnNext3 = step1[1];
  stack->addWidget(RzPanel1);

  RzPanel2 = new QWidget;
  auto* p2 = new QVBoxLayout(RzPanel2);
  p2->addWidget(heading(QStringLiteral("选择要导入的 商品")));
  auto* legend = new QHBoxLayout;
  legend->addWidget(legendEntry(0, QStringLiteral("表示数据正确")));
  legend->addWidget(legendEntry(1, QStringLiteral("表示数据存在问题，但可导入")));
  legend->addWidget(legendEntry(2, QStringLiteral("表示不可导入")));
  legend->addWidget(new QLabel(QStringLiteral("“提示信息”列有详细说明")));
  legend->addStretch(1);
  p2->addLayout(legend);
  cxGrid = new QTableWidget(0, int(kCaptions.size()));
  cxGrid->setHorizontalHeaderLabels(kCaptions);
  cxGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  cxGrid->horizontalHeader()->setStretchLastSection(true);
  cxGrid->setColumnWidth(0, 28);
  // Keeps the red heading on the column of the current cell, also when loadGrid sets that cell
  // itself.
  connect(cxGrid, &QTableWidget::currentCellChanged, this, [this](int, int column) { markColumn(column); });
  p2->addWidget(cxGrid, 1);
  const auto step2 = buttonRow(this, p2, {QStringLiteral("上一步(&P)"), QStringLiteral("导入(F5)")});
  btnPrev = step2[0];
  btnImport = step2[1];
  stack->addWidget(RzPanel2);

  ui::connectGuarded(btnOpen, &QPushButton::clicked, this, &WorkbookImportDialog::btnOpenClick);
  ui::connectGuarded(btnNext3, &QPushButton::clicked, this, &WorkbookImportDialog::btnNext3Click);
  ui::connectGuarded(btnPrev, &QPushButton::clicked, this, &WorkbookImportDialog::btnPrevClick);
  ui::connectGuarded(btnImport, &QPushButton::clicked, this, &WorkbookImportDialog::btnImportClick);
}

// Clearing the written number matters when the dialog is used again: after a cancelled showing
// writtenDocNo() must be empty, not the number of the import before.
void WorkbookImportDialog::setOpener(const QString& docNo, const QString& date, const QString& warehouseSn) {
  docNo_ = docNo;
  date_ = date;
  warehouseSn_ = warehouseSn;
  writtenDocNo_.clear();
}

// Returns to page one with nothing counted and Next disabled, so a workbook has to be opened again
// before page two can be reached. writtenDocNo_ is left alone, since the caller reads it after an
// import has run through here.
void WorkbookImportDialog::resetCounters() {
  counts_ = {};
  stack->setCurrentWidget(RzPanel1);
  btnNext3->setEnabled(false);
}

void WorkbookImportDialog::FormActivate() { resetCounters(); }

void WorkbookImportDialog::btnPrevClick() { resetCounters(); }

void WorkbookImportDialog::btnOpenClick() {
  db::Database& db = dm().db();
  clearTempLines(db, state::curOperatorName);
  const QString path = pickFile ? pickFile(this) : QString();
  if (path.isEmpty()) return;
  DataTable sheet;
  try {
    sheet = cgjhimport::readWorkbook(path);
  } catch (const UserError& e) {
    // An unreadable workbook must not leave the counts of an earlier one behind: with read at 0
    // and Next disabled, neither page two nor the import goes on. Errors other than UserError
    // leave this method.
    counts_ = {};
    btnNext3->setEnabled(false);
    msg::notify(e.text());
    return;
  }
  // A long list takes a moment to check: say so.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The guard puts the cursor back even when the check throws. In that case Next is not enabled
  // here either, as that happens only after the counts have been stored.
  const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  counts_ = cgjhimport::writeCheckRows(db, sheet, state::curOperatorName, settings::isTrue(settings::csZjews),
                                       settings::totalDecimals.toInt(), config_.target);
  btnNext3->setEnabled(true);
}

void WorkbookImportDialog::btnNext3Click() {
  stack->setCurrentWidget(RzPanel2);
  loadGrid();
}

// Fills the grid from the operator's check rows. Dropping to 0 rows first deletes the old items
// and the current cell with them; the table owns the items passed to setItem.
void WorkbookImportDialog::loadGrid() {
  const db::ResultSet rows = cgjhimport::checkRows(dm().db(), state::curOperatorName, config_.target);
  cxGrid->setRowCount(0);
  cxGrid->setRowCount(rows.size());
  for (int r = 0; r < rows.size(); ++r) {
    const int flag = rows.value(r, QStringLiteral("flag")).toInt();
    auto* status = new QTableWidgetItem(statusIcon(flag), QString());
    // The icon alone cannot be read back as a value, so the flag is also kept as the item's data.
    status->setData(Qt::UserRole, flag);
    cxGrid->setItem(r, 0, status);
    for (int c = 0; c < int(std::size(kColumns)); ++c)
      cxGrid->setItem(r, c + 1, new QTableWidgetItem(rows.text(r, QLatin1String(kColumns[c]))));
  }
  cxGrid->resizeColumnsToContents();
  // Column 1 is chosen to skip the icon column. Since the current cell changes, markColumn runs
  // and turns the "商品编号" heading red.
  if (rows.size() > 0) cxGrid->setCurrentCell(0, 1);
}

// Repaints every heading, so the one marked before goes back to the default brush. A column of -1,
// which Qt reports when there is no current cell, matches none and clears the mark.
void WorkbookImportDialog::markColumn(int column) {
  for (int c = 0; c < cxGrid->columnCount(); ++c)
    if (QTableWidgetItem* h = cxGrid->horizontalHeaderItem(c))
      h->setForeground(c == column ? QBrush(Qt::red) : QBrush());
}

void WorkbookImportDialog::btnImportClick() {
  // This test is needed although Next is disabled without a workbook: confirmKey calls this method
  // directly, also from page one.
  if (counts_.read == 0) {
    msg::notify(cgjhimport::kNoData);
    return;
  }
  posting::DocumentStore store = posting::DocumentStore::forPrefix(dm().db(), config_.target.docPrefix);
  const posting::DocumentStore::Imported written =
      store.moveCheckedToWorking(docNo_, date_, [&] {
        // The configuration supplies the settings for this document and warehouse, then the flag
        // column and the importable condition are overwritten from the target. Values that
        // config_.lines puts in those two fields therefore have no effect.
        posting::DocumentStore::CheckedImport how = config_.lines(warehouseSn_, date_);
        how.flagColumn = config_.target.flagColumn();
        how.importable = config_.target.importable();
        return how;
      }());
  writtenDocNo_ = written.docNo;
  // The refused number is derived, not taken from the check: with 10 rows read and 8 lines
  // written, the message gets 10, 8 and 2. If the store throws, none of this runs and the dialog
  // stays open with its counts.
  const int read = counts_.read;
  // A barcode taken away since the check counts with the refused rows.
  msg::notify(cgjhimport::finishedMessage(read, written.lines, read - written.lines));
  // accept() closes through done(), which empties the grid. The reset after it zeroes the counts,
  // so a further import needs a newly opened workbook.
  accept();
  resetCounters();
}

// accept() and reject() both end here, so the grid is emptied however the dialog is closed.
void WorkbookImportDialog::done(int r) {
  cxGrid->setRowCount(0);
  BaseDialog::done(r);
}
