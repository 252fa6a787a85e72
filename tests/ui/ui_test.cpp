/*
 * Drives the shared dialog, menu, message box, file opening, input filter, combo and form helpers
 * through Qt and checks what the user would see. Key strokes and menu triggers go in at the
 * widget, and the results are read back from widgets, counters or captured message texts. Each
 * test builds its own widgets, but the message service and the form registry are shared by the
 * whole process, so tests that depend on them set them to a known state first. Dates and callbacks
 * are passed in, so no result depends on the clock.
 */
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/base/messages.h"
#include "platform/ui/basedialog.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/inputfilter.h"
#include "platform/ui/messageboxes.h"
#include "platform/ui/periodmenu.h"
#include "platform/ui/windowing.h"

namespace {

// Counts the calls BaseDialog makes into its hooks. The member initializers create the controls
// before the constructor body runs, so the layout can take them, and through the layout the dialog
// becomes their owner.
class KeyDialog : public BaseDialog {
 public:
  KeyDialog() {
    auto* lay = new QVBoxLayout(this);
    for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(second),
                       static_cast<QWidget*>(note), static_cast<QWidget*>(ok)})
      lay->addWidget(w);
    connect(ok, &QPushButton::clicked, [this] { ++clicks; });
  }
  void confirmKey() override { ++confirms; }
  void searchKey() override { ++searches; }
  // True means the form has used the key and focus stays; false leaves the key to the base class,
  // which moves on to the next field. An empty second field therefore counts as not used.
  bool enterKey(QWidget* field) override {
    if (field != second || second->text().isEmpty()) return false;
    scanned = second->text();
    return true;
  }
  QLineEdit* first = new QLineEdit;
  QLineEdit* second = new QLineEdit;
  QPlainTextEdit* note = new QPlainTextEdit;
  QPushButton* ok = new QPushButton("确定");
  int confirms = 0, searches = 0, clicks = 0;
  QString scanned;
};

TEST(BaseDialog, KeysReachTheFormBeforeItsControls) {
  KeyDialog d;
  d.show();
  // Focus is checked below through QApplication::focusWidget, which needs a window that is really
  // on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  d.activateWindow();
  d.first->setFocus();

  QTest::keyClick(d.first, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), d.second);  // Enter moves on
  QTest::keyClicks(d.second, "6901234");
  QTest::keyClick(d.second, Qt::Key_Enter);
  EXPECT_EQ(d.scanned, "6901234");  // the form took the scanned code
  EXPECT_EQ(QApplication::focusWidget(), d.second);

  // The two keys go to different fields, and each hook must still run exactly once.
  QTest::keyClick(d.first, Qt::Key_F5);
  QTest::keyClick(d.second, Qt::Key_F2);
  EXPECT_EQ(d.confirms, 1);
  EXPECT_EQ(d.searches, 1);

  d.note->setFocus();
  QTest::keyClick(d.note, Qt::Key_Return);
  EXPECT_EQ(d.note->toPlainText(), "\n");  // line breaks stay in notes

  QTest::keyClick(d.first, Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST(PeriodMenu, RangesAndMenuSetTheDates) {
  using period::Period;
  // A day in March of a leap year: the previous month ends on the 29th, and LastSevenDays starts
  // at 15 - 7 = 8 March. LastMonth and PreviousMonth both start on 1 February, but only
  // PreviousMonth stops at the end of that month.
  const QDate today(2024, 3, 15);
  struct Case {
    Period p;
    QDate from, to;
  };
  const Case cases[] = {
      {Period::Today, today, today},
      {Period::Yesterday, QDate(2024, 3, 14), QDate(2024, 3, 14)},
      {Period::DayBefore, QDate(2024, 3, 13), QDate(2024, 3, 13)},
      {Period::LastSevenDays, QDate(2024, 3, 8), today},
      {Period::LastMonth, QDate(2024, 2, 1), today},
      {Period::ThisMonth, QDate(2024, 3, 1), today},  // the month so far
      {Period::PreviousMonth, QDate(2024, 2, 1), QDate(2024, 2, 29)},
      {Period::AllTime, QDate(2000, 1, 1), QDate(9999, 12, 31)},
  };
  for (const Case& c : cases) {
    const period::Range r = period::rangeOf(c.p, today);
    EXPECT_EQ(r.from, c.from) << int(c.p);
    EXPECT_EQ(r.to, c.to) << int(c.p);
  }
  // January reaches back into the previous year.
  EXPECT_EQ(period::rangeOf(Period::PreviousMonth, QDate(2024, 1, 10)).from, QDate(2023, 12, 1));

  QDateEdit from, to;
  int searches = 0;
  // The last callback supplies the fixed day in place of the clock. The menu has no parent, so the
  // test deletes it itself.
  QMenu* menu = period::makeMenu(nullptr, &from, &to, [&] { ++searches; }, [&] { return today; });
  ASSERT_EQ(menu->actions().size(), 8);
  EXPECT_EQ(menu->actions()[7]->text(), "所有时间");
  menu->actions()[7]->trigger();
  EXPECT_EQ(from.date(), QDate(2000, 1, 1));
  EXPECT_EQ(to.date(), QDate(9999, 12, 31));
  menu->actions()[3]->trigger();
  EXPECT_EQ(from.date(), QDate(2024, 3, 8));
  // Both triggers above must have started a search as well as set the dates.
  EXPECT_EQ(searches, 2);
  delete menu;
}

TEST(MessageBoxes, ShownOverTheModalWindowWideEnoughForTheTitle) {
  msg::installMessageBoxes();
  // Without a service, notify opens a real QMessageBox, which is what gets measured here.
  msg::setService(nullptr);
  // A frameless modal window as the lock is, away from the screen's centre.
  QDialog lock(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
  lock.setModal(true);
  lock.setFixedSize(300, 200);
  lock.move(20, 30);
  lock.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &lock);
  EXPECT_EQ(msg::boxParent(), &lock);

  QWidget* parent = nullptr;
  QRect shown;
  int titleWidth = 0;
  // notify blocks until its box closes, so the timer is queued beforehand and fires inside the
  // box's event loop. It copies the measurements out and then accepts the box, without which
  // notify would not return.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    parent = box->parentWidget();
    shown = box->frameGeometry();
    titleWidth = box->fontMetrics().horizontalAdvance(box->windowTitle()) +
                 3 * box->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    box->accept();
  });
  msg::notify("OK");
  EXPECT_EQ(parent, &lock);
  EXPECT_LE((shown.center() - lock.frameGeometry().center()).manhattanLength(), 4);
  EXPECT_GT(shown.width(), titleWidth);
}

TEST(Windowing, SaysWhenTheDesktopCannotOpenAFile) {
  msg::ScriptedMessages messages;
  QTemporaryDir dir;
  // Never created, so the first call must report a file that cannot be found.
  const QString missing = dir.filePath("readme.htm");
  windowing::openWithShell(missing);
  const QString present = dir.filePath("商品导入模板.xlsx");
  QFile f(present);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // The offscreen platform has no desktop to open files with.
  windowing::openWithShell(present);
  EXPECT_EQ(messages.texts(), (QStringList{"找不到文件：" + QDir::toNativeSeparators(missing),
                                           "无法打开：" + QDir::toNativeSeparators(present) +
                                               "\r\n\r\n请确认本机有打开此类文件的程序。"}));
}

TEST(InputFilter, DropsTheListedCharacters) {
  EXPECT_EQ(inputfilter::dropped("a!b\"c%d&e'f,g=h?i@j[k]l\\m^n"), "abcdefghijklmn");
  EXPECT_EQ(inputfilter::dropped("牛仔裤*#-+()/"), "牛仔裤*#-+()/");
  QLineEdit edit;
  inputfilter::install(&edit);
  QTest::keyClicks(&edit, "a'b=c");
  // insert brings in text without key events, so filtering key presses alone would let the
  // question mark through.
  edit.insert("恤?");  // as a paste
  EXPECT_EQ(edit.text(), "abc恤");
}

TEST(CodeCombo, CarriesCodes) {
  CodeCombo c;
  c.setItems({{"所有仓库", {"-1"}}, {"总仓", {"100001"}}});
  // Nothing was selected explicitly: the first item is current after setItems.
  EXPECT_EQ(c.code(), "-1");
  EXPECT_TRUE(c.setCode("100001"));
  EXPECT_EQ(c.currentText(), "总仓");
  EXPECT_FALSE(c.setCode("999999"));
}

struct CountedForm : QWidget {
  CountedForm() { ++made; }
  static inline int made = 0;
};

TEST(Forms, OneInstanceUntilDestroyed) {
  // Counted from here, so that the test also holds when repeated or shuffled.
  forms::destroyAll();
  // The counter outlives the forms, so it is reset only after they are destroyed; a surviving form
  // would be handed out again and leave the count at 0.
  CountedForm::made = 0;
  CountedForm& a = forms::get<CountedForm>();
  CountedForm& b = forms::get<CountedForm>();
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(CountedForm::made, 1);
  EXPECT_TRUE(forms::exists<CountedForm>());
  forms::destroyAll();
  EXPECT_FALSE(forms::exists<CountedForm>());
  forms::get<CountedForm>();
  EXPECT_EQ(CountedForm::made, 2);
  forms::destroyAll();
}

}  // namespace
