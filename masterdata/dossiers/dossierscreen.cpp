/*
 * Shows one chosen entry with its documents, their lines, a note and a log, driven by a Config and
 * by hooks that supply the statements. A choice in the picker sets code_ and loads the documents,
 * the current document loads its lines, and opening the second tab loads note and log. The picker
 * filters the open list in memory into shown_, whose rows must match the grid's. The four datasets
 * live in the shared data module, are opened on activation or on demand, and are closed in done().
 */
#include "masterdata/dossiers/dossierscreen.h"

#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "core/state/state.h"
#include "coreui/datasetmodel.h"
#include "coreui/formats.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/report/report.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"
#include "platform/ui/windowing.h"
#include "posting/print/documentprint.h"
#include "shell/prinsele.h"

namespace {

// Puts a model over the dataset into a new grid, so that reopening the dataset refills the grid.
// The model is a child of the grid and goes with it.
grid::GridView* datasetGrid(QWidget* parent, db::Dataset& ds, const std::vector<DossierScreen::Column>& columns) {
  auto* g = new grid::GridView(parent);
  auto* model = new DatasetModel(ds, g);
  g->setModel(model);
  QStringList names;
  for (const auto& c : columns) {
    g->setCaption(c.name, c.caption);
    names << c.name;
  }
  g->showColumns(names);
  // Statements bring key columns along; only the listed ones show.
  QObject::connect(model, &QAbstractItemModel::modelReset, g, [g, model, names] {
    for (const QString& c : model->columnNames())
      if (!names.contains(c, Qt::CaseInsensitive)) g->setColumnVisible(c, false);
  });
  g->setFooterVisible(true);
  return g;
}

QPushButton* button(const QString& text, QWidget* parent) { return new QPushButton(text, parent); }

}  // namespace

// config_ is set before the body runs, which matters because docs(), lines() and log() look up
// their datasets by its names while the grids are built.
DossierScreen::DossierScreen(const Config& config, QWidget* parent) : BaseDialog(parent), config_(config) {
  setObjectName(config.objectName);
  setWindowTitle(config.caption);
  resize(1180, 700);
  // Both are function members and not direct calls, so the preview and the style dialog can be
  // replaced from outside.
  showReport = [this](report::Report& r) { r.showPreview(this); };
  choosePrintStyle = [](const QString& kind) {
    // Held in a named variable so that the handed-over kind lasts until the modal dialog has
    // returned.
    state::HandOver h{{state::printStyleKind, kind}};
    windowing::runModal(forms::get<TF_PrinSele>());
  };

  auto* box = new QVBoxLayout(this);
  topBar_ = new QHBoxLayout;
  topBar_->addWidget(new QLabel(config.searchLabel, this));
  tkey = new QLineEdit(this);
  tkey->setObjectName(QStringLiteral("tkey"));
  inputfilter::install(tkey);
  topBar_->addWidget(tkey, 1);
  box->addLayout(topBar_);
  btnSearch = addTopButton(QStringLiteral("查询"), [this] { btnSearchClick(); });
  // textEdited fires for typing only. With textChanged, the clear() in FormActivate could open the
  // picker on every activation.
  connect(tkey, &QLineEdit::textEdited, this, [this] { ui::guard(this, [&] { tkeyChange(); }); });

  // The picker drops down under the search box.
  picker = new QFrame(this);
  picker->setFrameShape(QFrame::StyledPanel);
  auto* pbox = new QVBoxLayout(picker);
  pickerGrid = new grid::GridView(picker);
  for (const auto& c : config.pickerColumns) pickerGrid->setCaption(c.name, c.caption);
  pbox->addWidget(pickerGrid);
  auto* prow = new QHBoxLayout;
  prow->addStretch();
  QPushButton* ok = button(QStringLiteral("确定(F5)"), picker);
  QPushButton* cancel = button(QStringLiteral("退出(Esc)"), picker);
  prow->addWidget(ok);
  prow->addWidget(cancel);
  pbox->addLayout(prow);
  ui::connectGuarded(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(cancel, &QPushButton::clicked, this, [this] { hidePicker(); });
  connect(pickerGrid->view(), &QTableView::doubleClicked, this, [this] { ui::guard(this, [&] { btnOKClick(); }); });
  // The tabs below take the spare height, so the picker needs a minimum of its own to stay usable.
  picker->setMinimumHeight(220);
  picker->hide();
  // The picker is part of the layout: showing it pushes the boxes below down, hiding it gives the
  // room back.
  box->addWidget(picker);

  auto* infoBox = new QGroupBox(config.infoGroup, this);
  auto* form = new QGridLayout(infoBox);
  // Four caption and value pairs per row: entry 5 goes to row 1, its caption in column 2 and its
  // value in column 3. Only the value columns stretch.
  for (int i = 0; i < config.infoCaptions.size(); ++i) {
    auto* value = new QLabel(infoBox);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addWidget(new QLabel(config.infoCaptions[i], infoBox), i / 4, (i % 4) * 2);
    form->addWidget(value, i / 4, (i % 4) * 2 + 1);
    form->setColumnStretch((i % 4) * 2 + 1, 1);
    // The order here is the index that setInfo() and infoText() take, so it follows infoCaptions.
    info_.push_back(value);
  }
  box->addWidget(infoBox);

  cxPage = new QTabWidget(this);
  box->addWidget(cxPage, 1);
  auto* tab1 = new QWidget(cxPage);
  auto* t1 = new QHBoxLayout(tab1);
  auto* docsBox = new QGroupBox(config.docsGroup, tab1);
  auto* dl = new QVBoxLayout(docsBox);
  // The last column comes from the configuration; the other names are fixed, so every documents
  // statement has to deliver them.
  docsGrid = datasetGrid(docsBox, docs(),
                         {{"djh", QStringLiteral("单据号")},
                          {"ck_name", QStringLiteral("仓库名称")},
                          {"yfje", QStringLiteral("应付金额")},
                          {"sfje", QStringLiteral("实付金额")},
                          {"u_name", QStringLiteral("经办人")},
                          {config.typeColumn, config.typeCaption}});
  docsGrid->setSummary(QStringLiteral("yfje"), grid::Summary::Sum);
  docsGrid->setSummary(QStringLiteral("sfje"), grid::Summary::Sum);
  docsGrid->setAutoWidth(true);
  dl->addWidget(docsGrid);
  t1->addWidget(docsBox, 6);
  auto* linesBox = new QGroupBox(QStringLiteral("详细内容"), tab1);
  auto* ll = new QVBoxLayout(linesBox);
  linesGrid = datasetGrid(linesBox, lines(),
                          {{"g_sn", QStringLiteral("商品编号")},
                           {"g_name", QStringLiteral("商品名称")},
                           {"dw_name", QStringLiteral("单位")},
                           {"dj", QStringLiteral("单价")},
                           {"sl", QStringLiteral("数量")},
                           {"je", QStringLiteral("金额")},
                           {"tax", QStringLiteral("税率")},
                           {"taxdj", QStringLiteral("含税单价")},
                           {"taxje", QStringLiteral("税额")},
                           {"zje", QStringLiteral("总金额")}});
  // This format is fixed and set once, while applyFormats() sets those of amounts and quantities
  // again at each activation.
  linesGrid->setColumnFormat(QStringLiteral("tax"), QStringLiteral("0.0000;-0.0000"));
  for (const char* c : {"zje", "sl", "je", "taxje"}) linesGrid->setSummary(QString::fromLatin1(c), grid::Summary::Sum);
  ll->addWidget(linesGrid);
  t1->addWidget(linesBox, 5);
  cxPage->addTab(tab1, config.docsTab);

  auto* tab2 = new QWidget(cxPage);
  auto* t2 = new QHBoxLayout(tab2);
  auto* noteBox = new QGroupBox(QStringLiteral("备注"), tab2);
  auto* nl = new QVBoxLayout(noteBox);
  tnote = new QPlainTextEdit(noteBox);
  nl->addWidget(tnote);
  btnSave = button(QStringLiteral("保存"), noteBox);
  nl->addWidget(btnSave, 0, Qt::AlignRight);
  t2->addWidget(noteBox, 1);
  // The title depends on the exact tab caption: "备注/日志" gives "日志", any other wording gives
  // "联系记录".
  auto* logBox = new QGroupBox(config.noteTab == QStringLiteral("备注/日志") ? QStringLiteral("日志")
                                                                             : QStringLiteral("联系记录"),
                               tab2);
  auto* lgl = new QVBoxLayout(logBox);
  logGrid = datasetGrid(logBox, log(), config.logColumns);
  logGrid->setCountCaption(config.logCountCaption);
  logGrid->setAutoWidth(true);
  lgl->addWidget(logGrid);
  auto* lrow = new QHBoxLayout;
  lrow->addStretch();
  btnAdd = button(QStringLiteral("增加"), logBox);
  btnModi = button(QStringLiteral("修改"), logBox);
  btnDele = button(QStringLiteral("删除"), logBox);
  for (QPushButton* b : {btnAdd, btnModi, btnDele}) lrow->addWidget(b);
  lgl->addLayout(lrow);
  t2->addWidget(logBox, 2);
  cxPage->addTab(tab2, config.noteTab);

  ui::connectGuarded(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
  ui::connectGuarded(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  ui::connectGuarded(btnModi, &QPushButton::clicked, this, [this] { btnModiClick(); });
  ui::connectGuarded(btnDele, &QPushButton::clicked, this, [this] { btnDeleClick(); });
  // Note and log are read only when their tab is opened, so choosing an entry costs no queries for
  // them. Index 1 is that tab, so the order of the addTab() calls matters.
  connect(cxPage, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == 1 && !activating_) ui::guard(this, [&] { showNoteTab(); });
  });

  // A click or a move with the arrow and page keys shows the lines.
  QTableView* dv = docsGrid->view();
  connect(dv, &QTableView::clicked, this, [this] { ui::guard(this, [&] { showLines(); }); });
  // clicked covers the mouse only; keyboard moves arrive through eventFilter().
  dv->installEventFilter(this);
  connect(dv, &QTableView::doubleClicked, this, [this] { ui::guard(this, [&] { btnChaKanClick(); }); });
  dv->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* menu = new QMenu(this);
  menu->addAction(QStringLiteral("查看单据(&Z)"), this, [this] { ui::guard(this, [&] { btnChaKanClick(); }); });
  // A scroll area reports the position relative to its viewport, so it is mapped from there and
  // not from the view.
  connect(dv, &QWidget::customContextMenuRequested, this,
          [menu, dv](const QPoint& pos) { menu->popup(dv->viewport()->mapToGlobal(pos)); });
}

// Buttons line up to the right of the search box in the order of the calls, and each action runs
// guarded.
QPushButton* DossierScreen::addTopButton(const QString& text, const std::function<void()>& action) {
  QPushButton* b = button(text, this);
  topBar_->addWidget(b);
  ui::connectGuarded(b, &QPushButton::clicked, this, action);
  return b;
}

// The four accessors look the dataset up by name on each call and own nothing; the data module
// holds the datasets.
db::Dataset& DossierScreen::docs() const { return dm().dataset(config_.docsDataset); }
db::Dataset& DossierScreen::lines() const { return dm().dataset(config_.linesDataset); }
db::Dataset& DossierScreen::log() const { return dm().dataset(config_.logDataset); }
db::Dataset& DossierScreen::list() const { return dm().dataset(config_.pickerDataset); }

void DossierScreen::setInfo(int index, const QString& text) { info_.at(index)->setText(text); }
QString DossierScreen::infoText(int index) const { return info_.at(index)->text(); }

// Adds up the documents currently loaded, so it follows the last loadDocuments(); without
// documents the sum is 0.
QString DossierScreen::docsSum(const QString& column) const {
  double sum = 0;
  const db::ResultSet& rs = docs().result();
  for (int i = 0; i < docs().recordCount(); ++i) sum += rs.number(i, column);
  return db::valueText(sum);
}

void DossierScreen::showEvent(QShowEvent* event) {
  BaseDialog::showEvent(event);
  ui::guard(this, [&] { FormActivate(); });
}

// Starts afresh at each showing: empties the fields, opens the list, and takes its first entry as
// if the user had picked it.
void DossierScreen::FormActivate() {
  activating_ = true;
  cxPage->setCurrentIndex(0);
  activating_ = false;
  tkey->clear();
  for (QLabel* l : info_) l->clear();
  tnote->clear();
  // With an empty code, saving the note and adding a log entry do nothing until an entry is
  // chosen.
  code_.clear();
  applyFormats();
  setColumns();
  openList();
  // A copy of the list's rows, which tkeyChange() narrows while the dataset itself stays complete.
  shown_ = list().result();
  pickerGrid->model()->setTable(shown_.columns, shown_.rows);
  QStringList names;
  for (const auto& c : config_.pickerColumns) names << c.name;
  pickerGrid->showColumns(names);
  if (!shown_.empty()) {
    pickerGrid->setCurrentRow(0);
    btnOKClick();
  } else {
    // With nothing to choose, the grids must not go on showing what was loaded before.
    docs().close();
    lines().close();
  }
}

// The columns are named in two sets because not every amount has a total: dj and taxdj are unit
// prices, so they get a column format but no footer.
void DossierScreen::applyFormats() {
  for (const char* c : {"yfje", "sfje"}) {
    formats::setAmountColumnFormat(*docsGrid, QString::fromLatin1(c));
    formats::setTotalFooterFormat(*docsGrid, QString::fromLatin1(c));
  }
  for (const char* c : {"dj", "zje", "taxdj", "je", "taxje"}) formats::setAmountColumnFormat(*linesGrid, QString::fromLatin1(c));
  for (const char* c : {"zje", "je", "taxje"}) formats::setTotalFooterFormat(*linesGrid, QString::fromLatin1(c));
  formats::setQtyColumnFormat(*linesGrid, QStringLiteral("sl"));
  formats::setQtyFooterFormat(*linesGrid, QStringLiteral("sl"));
}

// Filters without a query. An empty key keeps every row; otherwise one filter column containing
// the key is enough, in upper or lower case.
void DossierScreen::tkeyChange() {
  const QString key = sanitizeTextKeepStar(tkey->text().trimmed());
  const db::ResultSet& all = list().result();
  // Rebuilt from the full list each time, so deleting a character brings rows back. btnOKClick()
  // uses the grid's row number as an index into this table, so both must hold the same rows in the
  // same order.
  shown_ = DataTable{all.columns, {}};
  for (int i = 0; i < list().recordCount(); ++i) {
    bool hit = key.isEmpty();
    for (const QString& c : config_.filterColumns)
      if (!hit && all.text(i, c).contains(key, Qt::CaseInsensitive)) hit = true;
    if (hit) shown_.rows.push_back(all.rows[i]);
  }
  pickerGrid->model()->setTable(shown_.columns, shown_.rows);
  if (!shown_.empty()) pickerGrid->setCurrentRow(0);
  // Shown even without a hit, so the user sees that the list is empty.
  picker->show();
}

// The list may have been closed; it is then opened again and filtered by the text already in the
// box.
void DossierScreen::btnSearchClick() {
  if (!list().isActive()) {
    openList();
    tkeyChange();
  }
  picker->show();
}

bool DossierScreen::pickerVisible() const { return !picker->isHidden(); }
void DossierScreen::hidePicker() { picker->hide(); }

// The row is checked against shown_, so confirming an empty picker changes nothing and leaves it
// open.
void DossierScreen::btnOKClick() {
  const int row = pickerGrid->currentRow();
  if (row < 0 || row >= shown_.size()) return;
  activating_ = true;
  // The note is loaded only on a change of tab. Staying on the second tab would leave the former
  // entry's note on screen, and saving would write it under the new code.
  cxPage->setCurrentIndex(0);
  activating_ = false;
  // The code must be set before loadDocuments(), which builds its statement from it.
  code_ = takeChoice(shown_, row);
  hidePicker();
  loadDocuments();
}

// Opens the entry's documents and, if there are any, the lines of the first one.
void DossierScreen::loadDocuments() {
  const db::Statement s = documentsOf(code_);
  dm().openQuery(docs(), s.sql, s.params);
  // Closed first, so an entry without documents does not keep the lines of the one before.
  lines().close();
  if (docs().recordCount() > 0) {
    docsGrid->setCurrentRow(0);
    // Setting the current row from code is neither a click nor a key, so the lines have to be
    // loaded here.
    showLines();
    docsGrid->view()->setFocus();
  }
  // Runs last and also when there are no documents, so the hook can rely on docsSum() for the new
  // entry.
  documentsLoaded();
}

void DossierScreen::showLines() {
  const int row = docsGrid->currentRow();
  // The grid's row serves as the dataset's row; the check covers an empty or closed dataset.
  if (row < 0 || row >= docs().recordCount()) return;
  const db::Statement s = linesOf(docs().text(row, QStringLiteral("djh")));
  dm().openQuery(lines(), s.sql, s.params);
}

bool DossierScreen::eventFilter(QObject* watched, QEvent* event) {
  // Acts on the release, because on the press the view has not yet moved to the new row and the
  // old document's lines would load.
  if (docsGrid && watched == docsGrid->view() && event->type() == QEvent::KeyRelease) {
    const int k = static_cast<QKeyEvent*>(event)->key();
    if (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown)
      ui::guard(this, [&] { showLines(); });
  }
  // The event is passed on in every case, so the view keeps its own key handling.
  return BaseDialog::eventFilter(watched, event);
}

// Opens the document under the cursor as a report, from the double click or the context menu, and
// only while the first tab is in front.
void DossierScreen::btnChaKanClick() {
  if (cxPage->currentIndex() != 0) return;
  const int row = docsGrid->currentRow();
  if (row < 0 || row >= docs().recordCount()) return;
  const QString docNo = docs().text(row, QStringLiteral("djh"));
  const std::optional<dossiers::Preview> p = dossiers::previewOf(docNo, config_.previewPrefixes);
  // No preview for this number among the configured prefixes: the request is dropped without a
  // message.
  if (!p) return;
  // An empty chooserKind goes straight to the report; otherwise the style dialog runs before
  // previewTemplate() is called.
  if (!p->chooserKind.isEmpty()) choosePrintStyle(p->chooserKind);
  posting::showDocument(dossiers::previewTemplate(*p), docNo, p->kind, showReport);
}

// Reads both parts for the current code_ at each opening of the tab, so they match the entry
// chosen last.
void DossierScreen::showNoteTab() {
  tnote->setPlainText(noteOf(code_));
  reloadLog();
}

// Also used after each add, change and deletion; the cursor goes back to the first row, not to the
// entry just edited.
void DossierScreen::reloadLog() {
  const db::Statement s = logOf(code_);
  dm().openQuery(log(), s.sql, s.params);
  if (log().recordCount() > 0) logGrid->setCurrentRow(0);
}

void DossierScreen::btnSaveClick() {
  // Without a chosen entry there is no code to store the note under.
  if (code_.isEmpty()) return;
  saveNote(code_, tnote->toPlainText());
}

void DossierScreen::btnAddClick() {
  if (code_.isEmpty()) return;
  addLog();
  reloadLog();
}

void DossierScreen::btnModiClick() {
  // The hook receives the row number within the log dataset, valid only until reloadLog() opens it
  // again.
  const int row = logGrid->currentRow();
  if (log().recordCount() == 0 || row < 0) return;
  modifyLog(row);
  reloadLog();
}

void DossierScreen::btnDeleClick() {
  const int row = logGrid->currentRow();
  if (log().recordCount() == 0 || row < 0) return;
  if (!msg::ask(deleteQuestion())) return;
  // The id is read from the dataset here, after the question is answered and before the reload
  // replaces the rows.
  deleteLog(log().value(row, QStringLiteral("id")).toInt());
  reloadLog();
}

// The key confirms the picker only; with the picker closed it does nothing, as this screen has
// nothing to accept.
void DossierScreen::confirmKey() {
  if (pickerVisible()) btnOKClick();
}

// The first press closes an open picker, the next one the screen.
void DossierScreen::closeKey() {
  if (pickerVisible()) hidePicker();
  else reject();
}

// Accepting, rejecting and closing the window all end here, so the shared datasets are closed on
// each of these ways. The next activation opens the list again.
void DossierScreen::done(int r) {
  for (const QString& name : {config_.pickerDataset, config_.docsDataset, config_.linesDataset, config_.logDataset})
    dm().dataset(name).close();
  BaseDialog::done(r);
}
