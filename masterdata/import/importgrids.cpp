/*
 * Fills the two tables of an import wizard from its owner's working rows and writes the user's
 * edits straight back. The mapping table pairs each sheet column with a catalogue field, and the
 * preview table shows the staged rows with their outcome. Both keep the database id on the tick
 * item, so an edit in a row finds its record without a new query. Loading and editing raise the
 * same Qt signals, so the code sets loading_ while it changes cells itself and the handlers return
 * early. A grid has to be loaded before its edits can be stored, because load also supplies the
 * database pointer.
 */
#include "masterdata/import/importgrids.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QStyle>

#include "platform/base/paths.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"

namespace importing {
namespace {

QTableWidgetItem* tickItem(bool on) {
  auto* item = new QTableWidgetItem;
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
  item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  return item;
}

QTableWidgetItem* readOnlyItem(const QString& text, const QIcon& icon = {}) {
  auto* item = new QTableWidgetItem(icon, text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

// Any state other than Done or Failed gets the arrow, including the 0 that toInt gives for a null
// id_image.
QIcon stateIcon(int state) {
  QStyle* s = QApplication::style();
  switch (state) {
    case Done: return s->standardIcon(QStyle::SP_DialogApplyButton);
    case Failed: return s->standardIcon(QStyle::SP_MessageBoxCritical);
    default: return s->standardIcon(QStyle::SP_ArrowRight);
  }
}

// Needs at least two captions, since columns 0 and 1 are fixed at 28 pixels for the tick and the
// icon. The last column takes the leftover width.
void setUpGrid(QTableWidget* t, const QStringList& captions) {
  t->setColumnCount(int(captions.size()));
  t->setHorizontalHeaderLabels(captions);
  t->verticalHeader()->setVisible(false);
  t->verticalHeader()->setDefaultSectionSize(22);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  t->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
  t->setColumnWidth(0, 28);
  t->setColumnWidth(1, 28);
  t->horizontalHeader()->setStretchLastSection(true);
}

// Item data role, on column 0 only, that holds the id of the working row.
constexpr int kIdRole = Qt::UserRole + 1;

}  // namespace

MappingGrid::MappingGrid(QWidget* parent) : QTableWidget(parent) {
  setUpGrid(this, {QString(), QString(), QStringLiteral("Excel文件的字段"), QStringLiteral("数据库的字段")});
  setColumnWidth(2, 220);
  connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    ui::guard(window(), [&] { tickChanged(item); });
  });
}

void MappingGrid::clearRows() {
  loading_ = true;
  setRowCount(0);
  loading_ = false;
}

// Keeps a pointer to db for later edits, so the database object must outlive the use of this grid.
void MappingGrid::load(db::Database& db, Target target, const QString& owner) {
  db_ = &db;
  catalogue_.clear();
  const auto cat = db.query(QStringLiteral("select i_fieldid, i_fieldname from qmx_import where i_tablename=? order by id"),
                            {targetTable(target)});
  for (int i = 0; i < cat.size(); ++i) catalogue_.append({cat.text(i, "i_fieldid"), cat.text(i, "i_fieldname")});
  const auto rs = db.query(QStringLiteral("select id, i_fieldid, i_excelfield, i_sele from qmx_importchk "
                                          "where coalesce(a_name,'')=? order by id"),
                           {owner});
  // setItem raises itemChanged, so without the flag filling the grid would write every row back.
  loading_ = true;
  setRowCount(0);
  setRowCount(rs.size());
  const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
  for (int r = 0; r < rs.size(); ++r) {
    auto* tick = tickItem(rs.value(r, "i_sele").toLongLong() != 0);
    tick->setData(kIdRole, rs.value(r, "id").toLongLong());
    setItem(r, 0, tick);
    setItem(r, 1, readOnlyItem(QString(), icon));
    setItem(r, 2, readOnlyItem(rs.text(r, "i_excelfield")));
    auto* combo = new QComboBox;
    // Index 0 is the blank choice meaning no field; tickChanged and setField rely on it being
    // first.
    combo->addItem(QString(), QString());
    for (const auto& [id, name] : catalogue_) combo->addItem(name, id);
    const int at = combo->findData(rs.text(r, "i_fieldid"));
    // findData gives -1 for a field id that is not in the catalogue, and the row then shows the
    // blank choice.
    combo->setCurrentIndex(at < 0 ? 0 : at);
    combo->setEnabled(tick->checkState() == Qt::Checked);
    // Connected after the initial index is set. The handler looks its row up by widget when the
    // signal comes, instead of keeping a row number.
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] {
      if (loading_) return;
      for (int row = 0; row < rowCount(); ++row)
        if (cellWidget(row, 3) == combo) ui::guard(window(), [&] { post(row); });
    });
    setCellWidget(r, 3, combo);
  }
  loading_ = false;
}

void MappingGrid::tickChanged(QTableWidgetItem* item) {
  if (loading_ || item->column() != 0) return;
  const int row = item->row();
  auto* combo = qobject_cast<QComboBox*>(cellWidget(row, 3));
  const bool on = item->checkState() == Qt::Checked;
  // Clearing the combo would raise its own signal and post the row once more; with the flag set,
  // tick and field go out together in the single post below.
  loading_ = true;
  if (!on) combo->setCurrentIndex(0);
  combo->setEnabled(on);
  loading_ = false;
  post(row);
  if (on) {
    setCurrentCell(row, 3);
    combo->setFocus();
  }
}

// Writes tick and field as the cells show them now, so callers must change the widgets first.
void MappingGrid::post(int row) {
  if (!db_) return;
  setMapping(*db_, item(row, 0)->data(kIdRole).toLongLong(), tickedAt(row), fieldOf(row));
}

// Goes through itemChanged like a user's click, so a real change is also stored.
void MappingGrid::setTicked(int row, bool on) { item(row, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked); }

// An unknown id selects the blank choice. Choosing the index already current raises no signal, so
// nothing is written.
void MappingGrid::setField(int row, const QString& fieldId) {
  auto* combo = qobject_cast<QComboBox*>(cellWidget(row, 3));
  combo->setCurrentIndex(std::max(0, combo->findData(fieldId)));
}

QString MappingGrid::fieldOf(int row) const {
  auto* combo = qobject_cast<QComboBox*>(cellWidget(row, 3));
  return combo ? combo->currentData().toString() : QString();
}

bool MappingGrid::tickedAt(int row) const { return item(row, 0)->checkState() == Qt::Checked; }

PreviewGrid::PreviewGrid(const QString& caption, QWidget* parent) : QTableWidget(parent) {
  setUpGrid(this, {QString(), QString(), caption, QStringLiteral("导入状态")});
  setColumnWidth(2, 360);
  connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    ui::guard(window(), [&] { tickChanged(item); });
  });
}

void PreviewGrid::clearRows() {
  loading_ = true;
  setRowCount(0);
  loading_ = false;
}

// Reads the staged rows afresh, so outcomes written by an import run appear only after another
// load.
void PreviewGrid::load(db::Database& db, const QString& owner) {
  db_ = &db;
  const auto rs = db.query(QStringLiteral("select id, id_exceldata, id_sele, id_image, id_status from qmx_importdata "
                                          "where coalesce(a_name,'')=? order by id"),
                           {owner});
  loading_ = true;
  // Holds back repainting until all rows are in, which matters for long lists.
  setUpdatesEnabled(false);
  setRowCount(0);
  setRowCount(rs.size());
  // One icon per state: looking them up per row slows a long list down.
  const QIcon icons[] = {stateIcon(Pending), stateIcon(Done), stateIcon(Failed)};
  const auto iconOf = [&icons](int state) -> const QIcon& {
    // Maps states to array positions: Pending 1 to 0, Done 2 to 1, Failed 3 to 2, and any other
    // value to 0.
    return icons[state == Done ? 1 : state == Failed ? 2 : 0];
  };
  for (int r = 0; r < rs.size(); ++r) {
    auto* tick = tickItem(rs.value(r, "id_sele").toLongLong() != 0);
    tick->setData(kIdRole, rs.value(r, "id").toLongLong());
    setItem(r, 0, tick);
    setItem(r, 1, readOnlyItem(QString(), iconOf(rs.value(r, "id_image").toInt())));
    setItem(r, 2, readOnlyItem(rs.text(r, "id_exceldata")));
    setItem(r, 3, readOnlyItem(rs.text(r, "id_status")));
  }
  setUpdatesEnabled(true);
  loading_ = false;
}

// Only column 0 carries an id, so changes in other columns must not get past this test.
void PreviewGrid::tickChanged(QTableWidgetItem* item) {
  if (loading_ || item->column() != 0 || !db_) return;
  importing::selectRow(*db_, item->data(kIdRole).toLongLong(), item->checkState() == Qt::Checked);
}

void PreviewGrid::setTicked(int row, bool on) { item(row, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked); }

QString PreviewGrid::statusAt(int row) const { return item(row, 3) ? item(row, 3)->text() : QString(); }

QString templatePath(Target target) { return paths::inProgram(QStringLiteral("模板文件/") + templateFileName(target)); }

QLabel* heading(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  // Scales the label's own font, so 10 points become 12.
  f.setPointSizeF(f.pointSizeF() * 1.2);
  l->setFont(f);
  return l;
}

QLabel* templateLink(Target target, QWidget* parent) {
  // The href is only a marker: it makes the label emit linkActivated, and the handler works out
  // the real path from the target on each click.
  auto* link = new QLabel(QStringLiteral("<a href=\"template\">软件提供的Excel模板</a>"), parent);
  link->setObjectName(QStringLiteral("urlExcel"));
  link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  QObject::connect(link, &QLabel::linkActivated, link, [target] { windowing::openWithShell(templatePath(target)); });
  return link;
}

}  // namespace importing
