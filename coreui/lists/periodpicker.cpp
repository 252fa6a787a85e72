/*
 * Puts together the widgets of a document picker in layouts the caller supplies, and hands them
 * back through reference parameters or return values. The dates have to be made before the period
 * button, which takes both date pointers by value. The fixed object names let code find the
 * widgets by name.
 */
#include "coreui/lists/periodpicker.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include "platform/grid/gridview.h"
#include "platform/ui/datebox.h"
#include "platform/ui/inputfilter.h"
#include "platform/ui/periodmenu.h"

namespace lists {

void addPickerDates(QBoxLayout* row, QWidget* owner, const QString& caption, QDateEdit*& from, QDateEdit*& to) {
  // Fills from and to, which are used right after; what they held before is not read.
  ui::addDateRange(row, owner, from, to, caption);
  from->setObjectName("tdate1");
  to->setObjectName("tdate2");
}

QToolButton* addPeriodButton(QBoxLayout* row, QWidget* owner, QDateEdit* from, QDateEdit* to,
                             std::function<void()> search, std::function<QDate()> today) {
  auto* b = new QToolButton(owner);
  b->setText(QStringLiteral("▼"));
  // A single press opens the menu, with no separate click action.
  b->setPopupMode(QToolButton::InstantPopup);
  b->setMenu(period::makeKeyedMenu(owner, from, to, std::move(search), std::move(today)));
  row->addWidget(b);
  return b;
}

QLineEdit* addPickerKey(QBoxLayout* row, QWidget* owner, const QString& caption) {
  auto* key = new QLineEdit(owner);
  key->setObjectName("tkey");
  key->setMaxLength(32);
  inputfilter::install(key);
  row->addWidget(new QLabel(caption, owner));
  // Stretch 1 gives the key the width left over, while the label keeps its own.
  row->addWidget(key, 1);
  return key;
}

namespace {

grid::GridView* pickerGrid(QWidget* owner, const char* name) {
  auto* g = new grid::GridView(owner);
  g->setObjectName(QString::fromLatin1(name));
  g->setFooterVisible(true);
  // Stops editing started by the user; the model can still be changed from code.
  g->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return g;
}

}  // namespace

void addPickerGrids(QBoxLayout* column, QWidget* owner, int documentsStretch, int linesStretch,
                    grid::GridView*& documents, QLabel*& detail, grid::GridView*& lines) {
  documents = pickerGrid(owner, "cxGrid1");
  column->addWidget(documents, documentsStretch);
  detail = new QLabel(owner);
  detail->setObjectName("lblDetail");
  // Added without a stretch, so the grids share the spare height: stretches 3 and 2 give them
  // about three fifths and two fifths.
  column->addWidget(detail);
  lines = pickerGrid(owner, "cxGrid2");
  column->addWidget(lines, linesStretch);
}

}  // namespace lists
