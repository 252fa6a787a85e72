/*
 * Leads the operator through a two-page import of counted quantities. Page one picks a workbook
 * and reads it into read_ and the operator's staged rows; page two shows those rows as queried
 * back from the database, and the import then passes read_ on with the count's number, date and
 * warehouse. setTarget has to come before a file is opened, because the read needs the warehouse.
 * FormActivate puts the dialog back on page one and drops what was read.
 */
#include "stock/pd/kcpd_import.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/guard.h"

TF_Kcpd_Import::TF_Kcpd_Import(QWidget* parent) : BaseDialog(parent) {
  setWindowTitle(QStringLiteral("盘点数据导入"));
  resize(1000, 520);
  // Whatever replaces this chooser must return an empty path for a cancelled choice, because
  // btnOpenClick stops quietly on one.
  pickFile = [](QWidget* w) {
    return QFileDialog::getOpenFileName(w, QString(), QString(), QStringLiteral("(*.xlsx);;(*.xls)"));
  };
  openTemplate = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
  auto* root = new QVBoxLayout(this);
  pages = new QStackedWidget;
  root->addWidget(pages);

  auto* first = new QWidget;
  auto* p1 = new QVBoxLayout(first);
  p1->addWidget(new QLabel(QStringLiteral("第一步：准备导入数据")));
  auto* whRow = new QHBoxLayout;
  whRow->addWidget(new QLabel(QStringLiteral("盘点仓库：")));
  ckname = new QLabel;
  whRow->addWidget(ckname, 1);
  p1->addLayout(whRow);
  p1->addWidget(new QLabel(QStringLiteral("注：只能导入有条码并且在仓库中存在明细的商品信息")));
  p1->addWidget(new QLabel(QStringLiteral("在库存明细中不存在的商品将直接忽略")));
  auto* link = new QLabel(QStringLiteral("<a href=\"#\">软件提供的Excel模板</a>"));
  connect(link, &QLabel::linkActivated, this, &TF_Kcpd_Import::urlExcelClick);
  p1->addWidget(link);
  p1->addStretch();
  auto* b1 = new QHBoxLayout;
  b1->addStretch();
  auto* open = new QPushButton(QStringLiteral("打开文件(F2)"));
  btnNext3 = new QPushButton(QStringLiteral("下一步(&N)"));
  auto* exit3 = new QPushButton(QStringLiteral("取消(Esc)"));
  for (QPushButton* b : {open, btnNext3, exit3}) b1->addWidget(b);
  p1->addLayout(b1);
  pages->addWidget(first);

  auto* second = new QWidget;
  auto* p2 = new QVBoxLayout(second);
  p2->addWidget(new QLabel(QStringLiteral("选择要导入的 数据")));
  staged = new grid::GridView(second);
  staged->setModel(new grid::ResultModel(staged));
  // The import works from read_ and not from the grid, so a change typed here would never reach
  // the count.
  staged->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  p2->addWidget(staged, 1);
  p2->addWidget(new QLabel(QStringLiteral("0 表示数据正确    1 表示数据存在问题，但可导入    2 表示不可导入    "
                                          "“提示信息”列有详细说明")));
  auto* b2 = new QHBoxLayout;
  b2->addStretch();
  auto* prev = new QPushButton(QStringLiteral("上一步(&P)"));
  btnImport = new QPushButton(QStringLiteral("导入(F5)"));
  auto* exit4 = new QPushButton(QStringLiteral("取消(Esc)"));
  for (QPushButton* b : {prev, btnImport, exit4}) b2->addWidget(b);
  p2->addLayout(b2);
  pages->addWidget(second);

  connect(open, &QPushButton::clicked, this, &TF_Kcpd_Import::btnOpenClick);
  connect(btnNext3, &QPushButton::clicked, this, &TF_Kcpd_Import::btnNext3Click);
  connect(btnImport, &QPushButton::clicked, this, &TF_Kcpd_Import::btnImportClick);
  // Going back is the full reset: the file has to be opened again before the next page can be
  // reached.
  connect(prev, &QPushButton::clicked, this, &TF_Kcpd_Import::FormActivate);
  connect(exit3, &QPushButton::clicked, this, &QDialog::reject);
  connect(exit4, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Kcpd_Import::setTarget(const QString& docNo, const QString& date, const QString& warehouseSn,
                               const QString& warehouseName) {
  docNo_ = docNo;
  date_ = date;
  warehouseSn_ = warehouseSn;
  ckname->setText(warehouseName);
}

// Also clears written_, so writtenDocNo() cannot return the number of an earlier import when the
// dialog is used again.
void TF_Kcpd_Import::FormActivate() {
  pages->setCurrentIndex(0);
  read_ = {};
  written_.clear();
  btnNext3->setEnabled(false);
}

void TF_Kcpd_Import::btnOpenClick() {
  if (warehouseSn_.isEmpty()) {
    msg::notify(stock::kNoCountWarehouse);
    return;
  }
  const QString path = pickFile(this);
  if (path.isEmpty()) return;
  // The rows are staged under curOperatorName, the name btnNext3Click queries by, so the two must
  // stay the same. The next step opens only once the guard reports success.
  if (!ui::guard(this,
                 [&] { read_ = stock::readCountWorkbook(dm().db(), path, warehouseSn_, state::curOperatorName); }))
    return;
  btnNext3->setEnabled(true);
}

void TF_Kcpd_Import::btnNext3Click() {
  // The N key calls this method directly, so the button's enabled state has to be tested here too.
  if (!btnNext3->isEnabled()) return;
  const db::ResultSet rs = stock::stagedCounts(dm().db(), state::curOperatorName);
  staged->model()->setTable(rs.columns, rs.rows);
  // One list feeds both the captions and showColumns, so a column added here gets its heading and
  // its place together.
  const std::pair<const char*, const char*> columns[] = {
      {"标记", "ghs_sn"},   {"商品编号", "g_sn"}, {"商品名称", "g_name"}, {"单位", "dw_name"},
      {"款型说明", "gg_name"}, {"单价", "ts_dj"}, {"数量", "ts_sl"},     {"提示信息", "ts_note"}};
  QStringList shown;
  for (const auto& [caption, column] : columns) {
    staged->setCaption(QString::fromLatin1(column), QString::fromUtf8(caption));
    shown << QString::fromLatin1(column);
  }
  staged->showColumns(shown);
  pages->setCurrentIndex(1);
}

// If importCounts throws, the lines after it do not run: read_ keeps its rows, written_ stays as
// it was and the dialog remains open for another try.
void TF_Kcpd_Import::btnImportClick() {
  const bool ok = ui::guard(this, [&] {
    const stock::CountImport done =
        stock::importCounts(dm().db(), read_, docNo_, date_, warehouseSn_, state::curOperatorName);
    // The number comes from the import's result and not from docNo_, so the opener should ask
    // writtenDocNo() where the lines went.
    written_ = done.docNo;
    read_ = {};
    msg::notify(done.message);
  });
  if (!ok) return;
  accept();
}

void TF_Kcpd_Import::urlExcelClick() { openTemplate(QDir(paths::programFolder()).filePath(stock::kCountTemplate)); }

// Plain N and P work without Alt, unlike the buttons' mnemonics; with a modifier held the key goes
// to the base dialog.
void TF_Kcpd_Import::keyPressEvent(QKeyEvent* e) {
  if (e->modifiers() == Qt::NoModifier) {
    if (e->key() == Qt::Key_N) return btnNext3Click();
    if (e->key() == Qt::Key_P) return FormActivate();
  }
  BaseDialog::keyPressEvent(e);
}
