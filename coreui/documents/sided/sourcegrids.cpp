#include "coreui/documents/sided/sourcegrids.h"

#include <QDateEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

#include "coreui/formats.h"
#include "platform/grid/gridview.h"
#include "platform/ui/periodmenu.h"

namespace sourcegrids {

grid::GridView* listGrid(const std::vector<std::pair<QString, QString>>& columns, const QStringList& sums) {
  auto* g = new grid::GridView;
  QStringList shown;
  for (const auto& [caption, column] : columns) {
    g->setCaption(column, caption);
    shown << column;
  }
  g->showColumns(shown);
  g->setFooterVisible(true);
  for (const QString& s : sums) g->setSummary(s, grid::Summary::Sum);
  g->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->view()->setSelectionMode(QAbstractItemView::SingleSelection);
  g->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return g;
}

void applyFormats(grid::GridView& grid, const QStringList& quantities, const QStringList& amounts) {
  const formats::Decimals d = formats::currentDecimals();
  for (const QString& c : quantities) {
    formats::setQtyColumnFormat(grid, c, d);
    formats::setQtyFooterFormat(grid, c, d);
  }
  for (const QString& c : amounts) {
    formats::setAmountColumnFormat(grid, c, d);
    formats::setTotalFooterFormat(grid, c, d);
  }
}

QDateEdit* dateBox() {
  auto* d = new QDateEdit;
  d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  d->setCalendarPopup(true);
  return d;
}

QToolButton* periodButton(QWidget* parent, QDateEdit* from, QDateEdit* to, std::function<void()> search) {
  auto* b = new QToolButton;
  b->setText(QStringLiteral("▼"));
  QMenu* menu = period::makeMenu(parent, from, to, std::move(search));
  // The menu opens 26 pixels below the button.
  QObject::connect(b, &QToolButton::clicked, parent, [b, menu] { menu->popup(b->mapToGlobal(QPoint(0, 26))); });
  return b;
}

}  // namespace sourcegrids
