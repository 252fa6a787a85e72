/*
 * Shows a picker with two tabs, the editable remark texts and notes taken from purchase receipts,
 * and hands the selected text back to the caller. choose() checks the opener's tag and runs the
 * picker; activation fills both lists, and the visible tab decides which one chosenText reads.
 * Adding and modifying go through the separate edit dialog, which reads this form's current row.
 */
#include "shell/designer/djbz.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "coreui/datasetmodel.h"
#include "platform/ui/forms.h"
#include "shell/designer/djbz_add.h"
#include "platform/ui/windowing.h"

TF_Djbz::TF_Djbz(QWidget* parent) : ListScreen("TF_Djbz", QStringLiteral("单据备注信息设置"), "Q_Djbz", parent) {
  setColumns({{"dj_sn", QStringLiteral("编号")}, {"dj_name", QStringLiteral("内容")}});
  addButton(QStringLiteral("新增"), [this] { btnAddClick(); });
  addButton(QStringLiteral("修改"), [this] { btnModiClick(); });
  addButton(QStringLiteral("删除"), [this] { btnDelClick(); });
  addButton(QStringLiteral("确定"), [this] { btnOKClick(); });
  addButton(QStringLiteral("取消"), [this] { closeKey(); });
  setDoubleClick([this] { btnOKClick(); });

  // The list grid moves into the first tab; the history is the second.
  tabs = new QTabWidget(this);
  // Taken out of the dialog's layout first, so that the tab page alone manages the grid's
  // geometry.
  layout()->removeWidget(grid());
  tabs->addTab(grid(), QStringLiteral("单据常用备注信息"));
  gridHistory = new grid::GridView(this);
  gridHistory->setModel(new DatasetModel(dm().dataset("Q_DjbzLs"), gridHistory));
  gridHistory->setCaption("j_note", QStringLiteral("内容"));
  gridHistory->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gridHistory->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridHistory->view()->verticalHeader()->show();
  gridHistory->view()->verticalHeader()->setFixedWidth(40);
  gridHistory->view()->setStyleSheet("QHeaderView::section:vertical:checked { color: red; }");
  connect(gridHistory->view(), &QAbstractItemView::doubleClicked, this, [this] { btnOKClick(); });
  tabs->addTab(gridHistory, QStringLiteral("单据备注录入历史"));
  // The cast is unchecked and relies on the base class having installed a QVBoxLayout.
  static_cast<QVBoxLayout*>(layout())->addWidget(tabs, 1);
  setDeleteRule({.keyField = "id",
                 .question = QStringLiteral("您确定要删除当前备注信息吗！"),
                 .remove = [](db::Database& db, const QString& id) {
                   db.exec("delete from qmx_djbz where id=?", {id.toLongLong()});
                 }});
}

bool TF_Djbz::knownOpener(const QString& tag) {
  static const QStringList tags = {"jh", "th", "xs", "xsth", "cgrk", "spck"};
  return tags.contains(tag);
}

// An unknown tag returns before the form is fetched, so nothing is shown for it.
std::optional<QString> TF_Djbz::choose() {
  if (!knownOpener(state::openerTag)) return std::nullopt;
  return forms::get<TF_Djbz>().runPicker();
}

void TF_Djbz::FormActivate() {
  tabs->setCurrentIndex(0);
  openList("select * from qmx_djbz order by id");
  db::Dataset& history = dm().dataset("Q_DjbzLs");
  history.setSQL("select j_note from qmx_jhd where j_note<>'' order by id limit 10");
  history.open();
}

void TF_Djbz::btnAddClick() {
  // btnFlag is set before the dialog runs because its FormActivate and save both branch on it.
  TF_Djbz_Add& d = forms::get<TF_Djbz_Add>();
  d.btnFlag = "1";
  windowing::runModal(d);
}

void TF_Djbz::btnModiClick() {
  if (!hasRows()) return;
  TF_Djbz_Add& d = forms::get<TF_Djbz_Add>();
  d.btnFlag = "2";
  windowing::runModal(d);
}

void TF_Djbz::btnDelClick() { deleteCurrent(); }

// The visible tab alone decides the source; a history tab without a current row gives an empty
// string.
QString TF_Djbz::chosenText() const {
  if (tabs->currentIndex() == 0) return currentText("dj_name");
  const int row = gridHistory->currentRow();
  return row < 0 ? QString() : db::valueText(gridHistory->model()->value(row, "j_note"));
}

void TF_Djbz::btnOKClick() { pick(chosenText()); }

// accept() and reject() both end in done(), so the history dataset is closed on either way out.
void TF_Djbz::done(int r) {
  dm().dataset("Q_DjbzLs").close();
  ListScreen::done(r);
}
