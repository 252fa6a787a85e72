// Faults an operator meets in every window: the wheel over a number box,
// where a dialog opens, a column caption cut short.
#include <QApplication>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "platform/grid/gridview.h"
#include "platform/ui/basedialog.h"
#include "platform/ui/wheelguard.h"

namespace {

void turnWheelOver(QWidget* w) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &wheel);
}

TEST(WindowFaults, NumberBoxesTakeTheWheelOnlyWhenFocused) {
  ui::installWheelGuard(*qApp);
  ui::installWheelGuard(*qApp);  // once is enough; twice does no harm
  QScrollArea form;
  auto* inside = new QWidget;
  auto* lay = new QVBoxLayout(inside);
  auto* price = new QDoubleSpinBox;
  price->setRange(-100, 100);
  price->setValue(5);
  auto* count = new QSpinBox;
  count->setValue(5);
  auto* other = new QSpinBox;
  for (QWidget* w : {static_cast<QWidget*>(price), static_cast<QWidget*>(count), static_cast<QWidget*>(other)})
    lay->addWidget(w);
  form.setWidget(inside);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  other->setFocus();
  for (QAbstractSpinBox* box : {static_cast<QAbstractSpinBox*>(price), static_cast<QAbstractSpinBox*>(count)}) {
    EXPECT_EQ(box->focusPolicy(), Qt::StrongFocus) << "the wheel would focus it";
    turnWheelOver(box);
  }
  EXPECT_EQ(price->value(), 5);
  EXPECT_EQ(count->value(), 5);
  price->setFocus();
  ASSERT_TRUE(price->hasFocus());
  turnWheelOver(price);
  EXPECT_EQ(price->value(), 6) << "a focused box still takes the wheel";
}

TEST(WindowFaults, ADialogOpensCentredOnItsOpenerAtEveryOpening) {
  QWidget opener;
  opener.setGeometry(60, 40, 700, 500);
  opener.show();
  BaseDialog d(&opener);
  d.resize(300, 200);
  auto openOnce = [&] {
    d.show();
    const QRect r = d.geometry();
    d.hide();
    return r;
  };
  const QRect first = openOnce();
  EXPECT_EQ(first.center(), opener.geometry().center());
  EXPECT_EQ(first.size(), QSize(300, 200));
  EXPECT_EQ(openOnce(), first);
  EXPECT_EQ(openOnce(), first);
  // Dragged away meanwhile: the next opening is centred again.
  d.show();
  d.move(5, 5);
  d.hide();
  EXPECT_EQ(openOnce().center(), first.center());
  // The opener moved: the dialog follows it.
  opener.move(160, 90);
  EXPECT_EQ(openOnce().center(), opener.geometry().center());
  // An opener that places the dialog itself (a picker under a button) keeps
  // that place for that opening.
  d.move(20, 30);
  d.show();
  EXPECT_EQ(d.pos(), QPoint(20, 30));
  d.hide();
  EXPECT_EQ(openOnce().center(), opener.geometry().center());
}

TEST(WindowFaults, AGridColumnShowsItsWholeCaptionUnlessSizedOtherwise) {
  grid::GridView g;
  g.resize(600, 300);
  g.setCaption("color_name", "当前颜色组所含颜色");
  g.setCaption("color_sn", "颜色编码");
  g.setCaption("note", "备注");
  g.setColumnWidth("note", 30);  // as the operator or a saved layout left it
  g.model()->setTable({"color_name", "color_sn", "note"}, {{"红", "01", ""}});
  g.show();
  QHeaderView* h = g.header();
  const QFontMetrics fm = h->fontMetrics();
  EXPECT_GT(h->sectionSize(0), fm.horizontalAdvance("当前颜色组所含颜色"));
  EXPECT_GT(h->sectionSize(1), fm.horizontalAdvance("颜色编码"));
  EXPECT_EQ(h->sectionSize(2), 30);
  // New rows keep what the grid chose.
  const int width = h->sectionSize(0);
  g.model()->setTable({"color_name", "color_sn", "note"}, {{"蓝", "02", ""}});
  EXPECT_EQ(h->sectionSize(0), width);
}

}  // namespace
