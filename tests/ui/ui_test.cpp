#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/ui/basedialog.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/inputfilter.h"
#include "platform/ui/periodmenu.h"

namespace {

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
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  d.activateWindow();
  d.first->setFocus();

  QTest::keyClick(d.first, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), d.second);  // Enter moves on
  QTest::keyClicks(d.second, "6901234");
  QTest::keyClick(d.second, Qt::Key_Enter);
  EXPECT_EQ(d.scanned, "6901234");  // the form took the scanned code
  EXPECT_EQ(QApplication::focusWidget(), d.second);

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

// A form is filled on every showing; a failing activation is shown as its
// message and leaves the form open instead of escaping the event loop.
TEST(BaseDialog, ActivatesOnEveryShowingGuarded) {
  msg::ScriptedMessages messages;
  struct Form : BaseDialog {
    void FormActivate() override {
      ++activations;
      if (failing) throw UserError(QStringLiteral("没有可用的仓库！"));
    }
    int activations = 0;
    bool failing = false;
  } form;
  form.show();
  form.hide();
  form.show();
  EXPECT_EQ(form.activations, 2);
  EXPECT_TRUE(messages.texts().isEmpty());
  form.hide();
  form.failing = true;
  form.show();
  EXPECT_EQ(form.activations, 3);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(messages.texts(), QStringList{"没有可用的仓库！"});
  EXPECT_FALSE(form.activate());
}

TEST(PeriodMenu, RangesAndMenuSetTheDates) {
  using period::Period;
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
      {Period::ThisMonth, QDate(2024, 3, 1), QDate(2024, 3, 31)},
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
  QMenu* menu = period::makeMenu(nullptr, &from, &to, [&] { ++searches; }, [&] { return today; });
  ASSERT_EQ(menu->actions().size(), 8);
  EXPECT_EQ(menu->actions()[7]->text(), "所有时间");
  menu->actions()[7]->trigger();
  EXPECT_EQ(from.date(), QDate(2000, 1, 1));
  EXPECT_EQ(to.date(), QDate(9999, 12, 31));
  menu->actions()[3]->trigger();
  EXPECT_EQ(from.date(), QDate(2024, 3, 8));
  EXPECT_EQ(searches, 2);
  delete menu;
}

TEST(InputFilter, DropsTheListedCharacters) {
  EXPECT_EQ(inputfilter::dropped("a!b\"c%d&e'f,g=h?i@j[k]l\\m^n"), "abcdefghijklmn");
  EXPECT_EQ(inputfilter::dropped("牛仔裤*#-+()/"), "牛仔裤*#-+()/");
  QLineEdit edit;
  inputfilter::install(&edit);
  QTest::keyClicks(&edit, "a'b=c");
  edit.insert("恤?");  // as a paste
  EXPECT_EQ(edit.text(), "abc恤");
}

TEST(CodeCombo, CarriesCodes) {
  CodeCombo c;
  c.setItems({{"所有仓库", {"-1"}}, {"总仓", {"100001"}}});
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
